/*
 * Exercises the mail dialog from its sender edits and memo to the finished message, without real
 * mail. The fixture loads a default design and installs a recording transport, so a send ends as
 * an entry in its list; tests then compare that entry, the design files in the work folder and the
 * messages shown to the user. The dialog reads user.dat when it opens and writes it when it
 * closes, so files meant to influence a dialog are put in place before it is built. The last test
 * takes the recorder out again and lets a shell script receive the MIME text.
 */
#include <QApplication>
#include <QByteArray>
#include <QDate>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <sstream>

#include "design/DefaultDesign.h"
#include "desktop/UserData.h"
#include "desktop/forms/SendMailDialog.h"
#include "platform/Mail.h"
#include "support/DesignState.h"
#include "support/SparseFile.h"

namespace corvane {
namespace {

using testing::DesignStateTest;

// Reads in binary so that line ends are compared byte for byte. A file that cannot be opened gives
// an empty string, not an error.
std::string ReadAll(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Stands in for the mail program: keeps every message, answers as told.
class RecordingTransport final : public MailTransport {
public:
    bool Send(const MailMessage& message) override
    {
        // Recorded before the answer is given, so a refused message is kept as well.
        sent.push_back(message);
        return accept;
    }
    std::vector<MailMessage> sent;
    bool accept = true;
};

// The order counts: the bug report test expects attachment i to carry extension i and position i.
const char* const DesignExtensions[] = {".spc", ".net", ".dim", ".ana", ".tem"};

class MailDialog : public DesignStateTest {
protected:
    void SetUp() override
    {
        // The base fixture goes first and comes down last, so the design and the transport are set
        // inside its lifetime.
        DesignStateTest::SetUp();
        LoadDefaultDesign();
        SetMailTransport(&transport);
    }
    void TearDown() override
    {
        // The registered pointer refers to a member of this fixture and would dangle once the test
        // object is destroyed. Null also brings back the mail program configured in mail.ini.
        SetMailTransport(nullptr);
        DesignStateTest::TearDown();
    }
    static QLineEdit* Edit(TEmail& d, const char* name) { return d.findChild<QLineEdit*>(name); }
    static QStringList MemoLines(TEmail& d)
    {
        // Splitting keeps empty parts, so trailing blank lines of the memo count in the
        // comparisons.
        return d.findChild<QPlainTextEdit*>("Memo1")->toPlainText().split('\n');
    }
    // Address2 stays empty on purpose: the expected bodies then have no line for it, and tests
    // that need one set it themselves.
    static void Fill(TEmail& d)
    {
        const std::pair<const char*, const char*> values[] = {
            {"Company", "Acme Filters"}, {"Name", "Jo Smith"}, {"Address1", "1 Main St"},
            {"Address2", ""},           {"City", "Springfield"}, {"State", "IL"},
            {"Country", "USA"},         {"Telephone", "555-0100"}, {"email", "jo@acme.example"}};
        for (const auto& [name, value] : values)
            Edit(d, name)->setText(value);
    }
    // setChecked emits no clicked signal, so the memo keeps its text until TypeClick is called or
    // the focus leaves the group.
    static void Choose(TEmail& d, const char* radio) { d.findChild<QRadioButton*>(radio)->setChecked(true); }
    // True as soon as one of the five files exists, so a false result proves that none of the set
    // was written.
    bool AnyDesignFileIn(const std::string& base) const
    {
        for (const char* ext : DesignExtensions)
            if (std::filesystem::exists(WorkFile(base + ext)))
                return true;
        return false;
    }

    // GoogleTest builds a new fixture for each test, so the list starts empty and accept starts
    // true.
    RecordingTransport transport;
};

TEST_F(MailDialog, OpensOnQuoteRequestWithTheHintAndDesignTimeTexts)
{
    TEmail dialog;
    EXPECT_EQ(dialog.objectName(), "Email");
    EXPECT_EQ(dialog.windowTitle(), "Email");
    EXPECT_EQ(dialog.SelectedType(), MailQuoteRequest);
    QStringList expected{"Select type and then move cursor to another box.  Data is ",
                         "updated upon leaving a given box."};
    // Two hint lines and nine empty ones make the eleven lines expected of the memo.
    for (int i = 0; i < 9; ++i)
        expected << "";
    EXPECT_EQ(MemoLines(dialog), expected);
    // With no user.dat in the work folder the edits show their design-time texts, which equal
    // their object names.
    EXPECT_EQ(Edit(dialog, "Company")->text(), "Company");
    EXPECT_EQ(Edit(dialog, "email")->text(), "email");
}

TEST_F(MailDialog, TemplatesOfTheThreeKinds)
{
    const QString date = QLocale::system().toString(QDate::currentDate(), QLocale::ShortFormat);
    TEmail dialog;
    struct Case {
        const char* radio;
        QStringList lines;
    };
    const Case cases[] = {
        {"TypeQuote",
         {"Current File Set will be sent\t\t Date: " + date, " ", "Proto Quantity:", "Pre-Production Quantity:",
          "Production Quantity:", "Timing:"}},
        {"TypeBug", {"Current file Set will be sent", "Date: " + date + " \t\t Version: 1.013", " ",
                     "Additional Comments:"}},
        {"TypeComment", {"Version:1.013 \t\t Date: " + date, " ", "Comments:"}},
    };
    // One dialog goes through all three kinds, so a template that was added to the previous text
    // instead of replacing it would fail here.
    for (const Case& c : cases) {
        Choose(dialog, c.radio);
        dialog.TypeClick();
        EXPECT_EQ(MemoLines(dialog), c.lines) << c.radio;
    }
}

// The template follows the kind when the focus leaves "Select Type".
TEST_F(MailDialog, LeavingTheTypeGroupFillsTheTemplate)
{
    TEmail dialog;
    dialog.show();
    // Only a widget in the active window can hold the focus; without this the assertion below
    // fails and no focus change would reach the dialog.
    QApplication::setActiveWindow(&dialog);
    auto* comment = dialog.findChild<QRadioButton*>("TypeComment");
    comment->setChecked(true);
    comment->setFocus();
    ASSERT_TRUE(comment->hasFocus());
    // Checking and focusing the button has not touched the memo yet; the move to Company below is
    // what fills it.
    EXPECT_EQ(MemoLines(dialog).front().toStdString(), "Select type and then move cursor to another box.  Data is ");
    Edit(dialog, "Company")->setFocus();
    EXPECT_EQ(MemoLines(dialog).back(), "Comments:");
    dialog.hide();
}

TEST_F(MailDialog, CommentAttachesNothingAndWritesNoFile)
{
    TEmail dialog;
    Fill(dialog);
    Choose(dialog, "TypeComment");
    dialog.TypeClick();
    EXPECT_TRUE(dialog.SendClick());
    ASSERT_EQ(transport.sent.size(), 1u);
    const MailMessage& m = transport.sent[0];
    EXPECT_EQ(m.subject, "Comment");
    EXPECT_TRUE(m.attachments.empty());
    EXPECT_EQ(m.recipientAddress, MailSettings().commentMailbox);
    EXPECT_EQ(m.originatorAddress, "jo@acme.example");
    EXPECT_FALSE(AnyDesignFileIn("RFQ"));
    EXPECT_FALSE(AnyDesignFileIn("debug"));
    EXPECT_TRUE(ui.Messages().empty());
}

// The mail copy goes under "debug"; the user's base name is kept so a later Save
// writes their own set.
TEST_F(MailDialog, BugReportAttachesTheDebugSetAndKeepsTheBaseName)
{
    CopyText(DesignBaseName, (WorkDir() / "mydesign").string());
    TEmail dialog;
    Fill(dialog);
    Choose(dialog, "TypeBug");
    // Sent twice because a base name left at "debug" by the first send would show up after it or
    // in the second. TypeClick is not called: the subject follows the checked button, not the
    // memo.
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(dialog.SendClick());
        EXPECT_EQ(std::string(DesignBaseName), (WorkDir() / "mydesign").string());
    }
    ASSERT_EQ(transport.sent.size(), 2u);
    const MailMessage& m = transport.sent[1];
    EXPECT_EQ(m.subject, "Bug Report");
    EXPECT_EQ(m.recipientAddress, MailSettings().supportMailbox);
    ASSERT_EQ(m.attachments.size(), 5u);
    for (int i = 0; i < 5; ++i) {
        const std::string name = std::string("debug") + DesignExtensions[i];
        EXPECT_EQ(m.attachments[i].fileName, name);
        EXPECT_EQ(m.attachments[i].position, i);
        EXPECT_EQ(std::filesystem::path(m.attachments[i].path), WorkFile(name));
        EXPECT_TRUE(std::filesystem::exists(WorkFile(name))) << name;
    }
    // The set went out under "debug" only, so nothing may have been written under the user's own
    // name.
    EXPECT_FALSE(AnyDesignFileIn("mydesign"));
    EXPECT_TRUE(ui.Messages().empty());
}

TEST_F(MailDialog, BodyCarriesTheTextAndSenderLines)
{
    TEmail dialog;
    Fill(dialog);
    Choose(dialog, "TypeComment");
    dialog.findChild<QPlainTextEdit*>("Memo1")->setPlainText("Hello\nWorld");
    dialog.SendClick();
    Edit(dialog, "Address2")->setText("Suite 5");
    dialog.SendClick();
    // A lone space counts as empty: the third body must equal the first, with no line for
    // Address2.
    Edit(dialog, "Address2")->setText(" ");
    dialog.SendClick();
    ASSERT_EQ(transport.sent.size(), 3u);
    // The layout is the memo text, a blank line, the sender lines with city, state and country
    // joined on one, and a closing line of six spaces.
    const std::string withoutAddress2 = "Hello\nWorld\n\nAcme Filters\nJo Smith\n1 Main St\n"
                                        "Springfield, IL, USA\n555-0100\njo@acme.example\n      \n";
    EXPECT_EQ(transport.sent[0].body, withoutAddress2);
    EXPECT_EQ(transport.sent[1].body, "Hello\nWorld\n\nAcme Filters\nJo Smith\n1 Main St\nSuite 5\n"
                                      "Springfield, IL, USA\n555-0100\njo@acme.example\n      \n");
    EXPECT_EQ(transport.sent[2].body, withoutAddress2);
}

TEST_F(MailDialog, BodyIsCutAtTheBufferSize)
{
    TEmail dialog;
    Fill(dialog);
    Choose(dialog, "TypeComment");
    dialog.findChild<QPlainTextEdit*>("Memo1")->setPlainText(QString(6000, 'x'));
    dialog.SendClick();
    ASSERT_EQ(transport.sent.size(), 1u);
    // Of 6000 characters 4999 remain. The sender lines come after the memo text, so here they are
    // cut off entirely.
    EXPECT_EQ(transport.sent[0].body, std::string(4999, 'x'));
}

TEST_F(MailDialog, LineBreakInASenderFieldIsRefused)
{
    for (const char* field : {"Name", "email", "City"}) {
        TEmail dialog;
        Fill(dialog);
        Edit(dialog, field)->setText("Jo\nBcc: victim@example.org");
        // Makes sure the edit really kept the line break; had it been dropped, the refusal below
        // would test nothing.
        ASSERT_TRUE(Edit(dialog, field)->text().contains('\n'));
        ui.ClearMessages();
        EXPECT_FALSE(dialog.SendClick());
        EXPECT_EQ(ui.Messages().size(), 1u) << field;
        EXPECT_TRUE(transport.sent.empty());
        // The kind is still the quote request, whose set is named RFQ, so the refusal must come
        // before any design file is written.
        EXPECT_FALSE(AnyDesignFileIn("RFQ"));
        // Closing writes user.dat with the broken field in it, which the line count after the loop
        // relies on.
        dialog.reject();
    }
    // user.dat keeps nine lines even so.
    std::ifstream in(WorkFile("user.dat"));
    int lines = 0;
    for (std::string line; std::getline(in, line);)
        ++lines;
    // The line break is stored as a space, so a field never spreads over two lines and shifts
    // those after it.
    EXPECT_EQ(lines, 9);
}

TEST_F(MailDialog, RefusedMailShowsTheErrorAndKeepsTheWrittenFiles)
{
    transport.accept = false;
    TEmail dialog;
    Fill(dialog);
    // No kind is chosen, so this is a quote request. The dialog still closes as accepted when the
    // transport refuses, and the RFQ set stays on disk.
    dialog.findChild<QPushButton*>("Send")->click();
    ASSERT_EQ(ui.Messages().size(), 1u);
    EXPECT_EQ(ui.Messages()[0].caption, "Error");
    EXPECT_EQ(ui.Messages()[0].text, "Error sending mail");
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    for (const char* ext : DesignExtensions)
        EXPECT_TRUE(std::filesystem::exists(WorkFile(std::string("RFQ") + ext))) << ext;
}

TEST_F(MailDialog, CancelStillSavesTheSenderAndReopeningShowsIt)
{
    {
        TEmail dialog;
        Fill(dialog);
        Edit(dialog, "Address2")->setText("Suite 5");
        dialog.findChild<QPushButton*>("Cancel")->click();
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
    }
    // One field per line in a fixed order, nine in all; the reopened dialog finds each field by
    // its position.
    EXPECT_EQ(ReadAll(WorkFile("user.dat")), "Acme Filters\nJo Smith\n1 Main St\nSuite 5\nSpringfield\nIL\nUSA\n"
                                             "555-0100\njo@acme.example\n");
    TEmail reopened;
    EXPECT_EQ(Edit(reopened, "Company")->text(), "Acme Filters");
    EXPECT_EQ(Edit(reopened, "Address2")->text(), "Suite 5");
    EXPECT_EQ(Edit(reopened, "email")->text(), "jo@acme.example");
    EXPECT_TRUE(transport.sent.empty());
}

TEST_F(MailDialog, MailboxesComeFromMailIni)
{
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // dialog sends.
    std::ofstream(WorkFile("mail.ini")) << "[Mail]\nQuoteMailbox=quotes@maker.example\n";
    TEmail dialog;
    Fill(dialog);
    dialog.SendClick();
    ASSERT_EQ(transport.sent.size(), 1u);
    EXPECT_EQ(transport.sent[0].recipientAddress, "quotes@maker.example");
    EXPECT_EQ(transport.sent[0].subject, "Request for Quote");
}

// A user.dat over the limit is no sender's details: the edits keep their design-time
// texts, and closing writes the file anew.
TEST_F(MailDialog, UserDataOverTheSizeLimitIsLeftUnread)
{
    for (const std::uintmax_t bytes : {testing::JustOverTheFileLimit, testing::OneGigabyte}) {
        SCOPED_TRACE(bytes);
        ui.ClearMessages();
        // Made anew in each pass, because closing the dialog in the previous one replaced the
        // large file with a small one.
        testing::MakeSparseFile(WorkFile("user.dat"), bytes);
        {
            TEmail dialog;
            EXPECT_EQ(ui.LastMessage(), "user.dat is larger than 64 MB and was not read");
            EXPECT_EQ(Edit(dialog, "Company")->text(), "Company");
            EXPECT_EQ(Edit(dialog, "email")->text(), "email");
            dialog.findChild<QPushButton*>("Cancel")->click();
        }
        // What gets saved is whatever the edits show, here the design-time texts.
        EXPECT_TRUE(ReadAll(WorkFile("user.dat")).starts_with("Company\nName\n"));
    }
}

TEST_F(MailDialog, UserDataLinesAreBoundedAndLineEndsDropped)
{
    EXPECT_FALSE(ReadUserData(WorkFile("user.dat")).has_value());
    // Binary mode keeps the "\r\n" as written. The 100 characters are cut to 79, and the rest of
    // that line must not spill into the second field.
    std::ofstream(WorkFile("user.dat"), std::ios::binary) << std::string(100, 'c') << "\r\nJo\r\n";
    const auto read = ReadUserData(WorkFile("user.dat"));
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ((*read)[0], std::string(79, 'c'));
    EXPECT_EQ((*read)[1], "Jo");
    // The file has only two lines; fields without a line read as empty.
    EXPECT_EQ((*read)[8], "");

    UserData data;
    data[0] = std::string(90, 'x');
    data[1] = "two\nlines";
    ASSERT_TRUE(WriteUserData(WorkFile("user.dat"), data));
    // 90 characters become 79, the line break inside the second field becomes a space, and the
    // seven empty fields still get a line each, making nine.
    EXPECT_EQ(ReadAll(WorkFile("user.dat")), std::string(79, 'x') + "\ntwo lines\n\n\n\n\n\n\n\n");
    EXPECT_FALSE(WriteUserData(WorkFile("no-such-folder/user.dat"), data));
}

// Attachments of a MIME message by file name, decoded.
std::map<std::string, std::string> DecodedAttachments(const std::string& mime)
{
    std::map<std::string, std::string> files;
    std::istringstream in(mime);
    std::string line, current, encoded;
    bool inBody = false;
    // Stores the attachment collected so far, if there is one, and resets the state for the next
    // part. Parts without a file name, such as the text, leave nothing behind.
    const auto flush = [&] {
        if (!current.empty())
            files[current] = QByteArray::fromBase64(QByteArray::fromStdString(encoded)).toStdString();
        current.clear();
        encoded.clear();
        inBody = false;
    };
    while (std::getline(in, line)) {
        // A boundary line ends the part before it. Base64 has no '-', so encoded data cannot be
        // taken for one. The last attachment is stored only when the closing boundary arrives, so
        // a message cut short lacks it.
        if (line.rfind("--", 0) == 0) {
            flush();
            continue;
        }
        const std::string key = "Content-Disposition: attachment; filename=\"";
        // The name runs from the end of the key to just before the closing quote, hence the extra
        // 1. Encoded lines are gathered only after the empty line that ends the part's headers.
        if (line.rfind(key, 0) == 0)
            current = line.substr(key.size(), line.size() - key.size() - 1);
        else if (line.empty() && !current.empty())
            inBody = true;
        else if (inBody)
            encoded += line;
    }
    return files;
}

// The whole road: the configured mail program (a stand-in that stores its input)
// receives a MIME message whose attachments are the files just written.
TEST_F(MailDialog, StandInMailProgramReceivesTheQuoteSet)
{
    // Takes out the recorder the fixture installed, so that the program named in mail.ini is run.
    SetMailTransport(nullptr);
    const auto standIn = WorkFile("fake-sendmail");
    // The script copies its standard input to received.eml. The stream must be closed before the
    // script is run, which the temporary ensures.
    std::ofstream(standIn) << "#!/bin/sh\ncat > '" << WorkFile("received.eml").string() << "'\n";
    // Without the execute permission the script could not be started as a program.
    std::filesystem::permissions(standIn, std::filesystem::perms::owner_all);
    std::ofstream(WorkFile("mail.ini")) << "[Mail]\nProgram=" << standIn.string() << "\n";

    TEmail dialog;
    Fill(dialog);
    dialog.findChild<QPushButton*>("Send")->click();
    EXPECT_TRUE(ui.Messages().empty()) << ui.LastMessage();
    const std::string mime = ReadAll(WorkFile("received.eml"));
    EXPECT_NE(mime.find("Subject: Request for Quote\n"), std::string::npos);
    EXPECT_NE(mime.find("To: " + MailSettings().quoteMailbox + "\n"), std::string::npos);
    const auto files = DecodedAttachments(mime);
    ASSERT_EQ(files.size(), 5u);
    for (const char* ext : DesignExtensions) {
        const std::string name = std::string("RFQ") + ext;
        ASSERT_EQ(files.count(name), 1u) << name;
        EXPECT_EQ(files.at(name), ReadAll(WorkFile(name))) << name;
        // Two empty or unreadable files would also compare equal, so the content is checked on its
        // own.
        EXPECT_FALSE(files.at(name).empty()) << name;
    }
}

} // namespace
} // namespace corvane
