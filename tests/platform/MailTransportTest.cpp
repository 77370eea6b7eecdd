/*
 * Sends mail through a shell script that takes the place of the mail program and records its
 * arguments and input, then takes the recorded message apart and compares it with what was sent.
 * The parser here shares no code with BuildMimeMessage, so a mistake in the builder is not
 * mirrored in the check. Other tests cover refused messages, the writing of display names, and the
 * fallback to defaults when mail.ini lacks a value or holds an unacceptable one. Scripts,
 * attachments and recordings lie in the fixture's work folder.
 */
#include <QByteArray>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/Mail.h"
#include "support/DesignState.h"

namespace corvane {
namespace {

using testing::DesignStateTest;

// Binary mode keeps line ends as they are, which the CRLF checks rely on. A file that does not
// exist reads as an empty string.
std::string ReadAll(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteFile(const std::filesystem::path& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// A MIME message taken apart independently of the builder: top headers, and per
// part its headers and decoded content.
struct ParsedPart {
    std::map<std::string, std::string> headers;
    std::string content;
};
// Without a quoted boundary in Content-Type the parts stay empty and only the headers are filled.
struct ParsedMail {
    std::map<std::string, std::string> headers;
    std::vector<ParsedPart> parts;
};

// Reads up to and including the blank line, which leaves the stream at the content that follows.
// Lines must end in a bare LF: with CRLF the separating line would hold a '\r' and not count as
// empty. A line without ": " is skipped, and a repeated header keeps its last value.
std::map<std::string, std::string> ParseHeaders(std::istringstream& in)
{
    std::map<std::string, std::string> headers;
    std::string line;
    while (std::getline(in, line) && !line.empty()) {
        const size_t colon = line.find(": ");
        if (colon != std::string::npos)
            headers[line.substr(0, colon)] = line.substr(colon + 2);
    }
    return headers;
}

ParsedMail ParseMime(const std::string& text)
{
    ParsedMail mail;
    std::istringstream in(text);
    mail.headers = ParseHeaders(in);
    const std::string type = mail.headers["Content-Type"];
    const size_t b = type.find("boundary=\"");
    if (b == std::string::npos)
        return mail;
    // The 10 is the length of the search text boundary=" itself. For boundary="xy" found at 0, the
    // value starts at 10, the closing quote is at 12, and the length is 2.
    const std::string boundary = type.substr(b + 10, type.find('"', b + 10) - (b + 10));
    std::string line;
    while (std::getline(in, line)) {
        if (line == "--" + boundary + "--")
            break;
        // Text outside the parts is passed over until a delimiter line matches exactly.
        if (line != "--" + boundary)
            continue;
        ParsedPart part;
        part.headers = ParseHeaders(in);
        std::string encoded;
        // Base64 has no '-' in its alphabet, so a line starting with one must be the next
        // delimiter. It is only peeked at, because the outer loop has to read it to open the next
        // part or to stop.
        while (in.peek() != '-' && std::getline(in, line))
            encoded += line;
        // The lines are joined before decoding because a group of four Base64 characters may span
        // a line break. Every part is taken to be Base64; its transfer encoding header is not
        // consulted.
        part.content = QByteArray::fromBase64(QByteArray::fromStdString(encoded)).toStdString();
        mail.parts.push_back(part);
    }
    return mail;
}

class MailTransportTest : public DesignStateTest {
protected:
    // Stand-in for the mail submission program: stores its arguments and its input.
    std::string MakeStandIn(int exitCode)
    {
        const auto script = WorkFile("fake-sendmail");
        // The script writes one argument per line to args.txt, copies its whole input to
        // received.eml, and only then exits with the requested code. Either recording therefore
        // also shows that the program was started.
        WriteFile(script, "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + WorkFile("args.txt").string() + "'\ncat > '" +
                              WorkFile("received.eml").string() + "'\nexit " + std::to_string(exitCode) + "\n");
        // A newly written file is not executable, and the transport has to start this one as a
        // program.
        std::filesystem::permissions(script, std::filesystem::perms::owner_all);
        return script.string();
    }

    // Writes the two attachment files anew on each call, so they exist by the time a message is
    // built from the result.
    MailMessage Sample()
    {
        WriteFile(WorkFile("RFQ.spc"), "spec line 1\nspec line 2\n");
        std::string binary(300, '\0');
        // As 7 is odd, the first 256 steps of i * 7 give every byte value once, among them NUL, CR
        // and LF. Any text conversion of this attachment would show when it is decoded.
        for (size_t i = 0; i < binary.size(); ++i)
            binary[i] = static_cast<char>(i * 7);
        WriteFile(WorkFile("RFQ.net"), binary);
        MailMessage m;
        m.subject = "Request for Quote";
        m.body = "Proto Quantity:\nTiming:\n";
        m.date = "Mon, 02 Mar 2026 10:00:00 +0000";
        // Name and address are equal here, and the header is then expected to hold the bare
        // address, with no name in front of angle brackets.
        m.originatorName = "jo@example.org";
        m.originatorAddress = "jo@example.org";
        m.recipientName = "rfq@bexlor.example";
        m.recipientAddress = "rfq@bexlor.example";
        m.attachments = {{WorkFile("RFQ.spc").string(), "RFQ.spc", 0}, {WorkFile("RFQ.net").string(), "RFQ.net", 1}};
        return m;
    }
};

TEST_F(MailTransportTest, StandInReceivesMimeWhoseAttachmentsDecodeToTheFiles)
{
    SendmailTransport transport(MakeStandIn(0));
    const MailMessage message = Sample();
    ASSERT_TRUE(transport.Send(message));

    // With -t sendmail takes the recipients from the message's headers; with -oi a line holding a
    // single dot does not end the input.
    EXPECT_EQ(ReadAll(WorkFile("args.txt")), "-t\n-oi\n");
    ParsedMail mail = ParseMime(ReadAll(WorkFile("received.eml")));
    EXPECT_EQ(mail.headers["From"], "jo@example.org");
    EXPECT_EQ(mail.headers["To"], "rfq@bexlor.example");
    EXPECT_EQ(mail.headers["Subject"], "Request for Quote");
    EXPECT_EQ(mail.headers["Date"], message.date);
    EXPECT_EQ(mail.headers["MIME-Version"], "1.0");
    ASSERT_EQ(mail.parts.size(), 3u);
    // The body's line feeds come out as CRLF, the line end of MIME text, whereas the attachments
    // below must match their files byte for byte.
    EXPECT_EQ(mail.parts[0].content, "Proto Quantity:\r\nTiming:\r\n");
    EXPECT_EQ(mail.parts[1].headers["Content-Disposition"], "attachment; filename=\"RFQ.spc\"");
    EXPECT_EQ(mail.parts[1].content, ReadAll(WorkFile("RFQ.spc")));
    EXPECT_EQ(mail.parts[2].headers["Content-Disposition"], "attachment; filename=\"RFQ.net\"");
    EXPECT_EQ(mail.parts[2].content, ReadAll(WorkFile("RFQ.net")));
}

TEST_F(MailTransportTest, RefusalsReportFailure)
{
    EXPECT_FALSE(SendmailTransport(MakeStandIn(75)).Send(Sample())) << "program exits non-zero";
    EXPECT_FALSE(SendmailTransport(WorkFile("no-such-program").string()).Send(Sample())) << "program missing";
    MailMessage missingFile = Sample();
    missingFile.attachments.push_back({WorkFile("gone.tem").string(), "gone.tem", 2});
    // An attachment that cannot be read refuses the whole message; it is not left out silently.
    EXPECT_FALSE(BuildMimeMessage(missingFile).has_value());
}

// Header injection: a line break in any header field refuses the whole message, and
// the mail program is never started.
TEST_F(MailTransportTest, LineBreaksInHeaderFieldsAreRefused)
{
    const std::string standIn = MakeStandIn(0);
    using Field = std::string MailMessage::*;
    for (Field field : {&MailMessage::subject, &MailMessage::originatorName, &MailMessage::originatorAddress,
                        &MailMessage::recipientAddress, &MailMessage::date}) {
        // A fresh sample each time, so that just one field is bad and each is shown to be refused
        // by itself.
        MailMessage m = Sample();
        m.*field += "\nBcc: victim@example.org";
        EXPECT_FALSE(BuildMimeMessage(m).has_value());
        EXPECT_FALSE(SendmailTransport(standIn).Send(m));
    }
    EXPECT_FALSE(std::filesystem::exists(WorkFile("received.eml")));
}

TEST_F(MailTransportTest, DisplayNamesAreQuotedOrEncoded)
{
    MailMessage m = Sample();
    m.attachments.clear();
    m.originatorName = "Jo \"JJ\" Smith";
    ParsedMail plain = ParseMime(*BuildMimeMessage(m));
    // Quotes inside the name are escaped with a backslash, since the name itself stands in quotes.
    EXPECT_EQ(plain.headers["From"], "\"Jo \\\"JJ\\\" Smith\" <jo@example.org>");
    m.originatorName = "Jos\xc3\xa9";
    ParsedMail encoded = ParseMime(*BuildMimeMessage(m));
    // A name beyond ASCII becomes a Base64 encoded word: the UTF-8 bytes 4A 6F 73 C3 A9 give
    // Sm9zw6k=. It stands without quotes, because mail readers do not decode encoded words inside
    // a quoted string.
    EXPECT_EQ(encoded.headers["From"], "=?UTF-8?B?Sm9zw6k=?= <jo@example.org>");
}

TEST_F(MailTransportTest, SettingsComeFromMailIniWithDefaults)
{
    const MailSettings defaults = ReadMailSettings(WorkDir().string());
    EXPECT_EQ(defaults.program, "/usr/sbin/sendmail");
    EXPECT_FALSE(defaults.quoteMailbox.empty());
    WriteFile(WorkFile("mail.ini"), "[Mail]\nProgram=/opt/mta/submit\nSupportMailbox=help@maker.example\n");
    const MailSettings read = ReadMailSettings(WorkDir().string());
    EXPECT_EQ(read.program, "/opt/mta/submit");
    EXPECT_EQ(read.supportMailbox, "help@maker.example");
    // Keys that mail.ini leaves out keep their defaults one by one, though others in the same
    // section were set.
    EXPECT_EQ(read.quoteMailbox, defaults.quoteMailbox);
    EXPECT_EQ(read.commentMailbox, defaults.commentMailbox);

    // A program not named by its full path, or a mailbox that is no plain address,
    // keeps the default: mail.ini never makes the workbench run whatever is on PATH.
    // (A folder of its own: settings files are cached by name within a second.)
    std::filesystem::create_directory(WorkFile("guarded"));
    // Each value fails in its own way: a program without a path, a mailbox with a space, and one
    // with a quoted part containing a backslash and an n. The valid CommentMailbox shows that bad
    // neighbours do not discard a good value.
    WriteFile(WorkFile("guarded") / "mail.ini", "[Mail]\nProgram=sendmail\nQuoteMailbox=a b@example.com\n"
                                                "SupportMailbox=\"x\\ny\"@example.com\nCommentMailbox=fine@example.com\n");
    const MailSettings guarded = ReadMailSettings(WorkFile("guarded").string());
    EXPECT_EQ(guarded.program, defaults.program);
    EXPECT_EQ(guarded.quoteMailbox, defaults.quoteMailbox);
    EXPECT_EQ(guarded.supportMailbox, defaults.supportMailbox);
    EXPECT_EQ(guarded.commentMailbox, "fine@example.com");
}

} // namespace
} // namespace corvane
