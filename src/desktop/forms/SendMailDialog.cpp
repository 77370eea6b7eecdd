/*
 * Runs a modal dialog that mails a quote request, a bug report or a comment, the first two with
 * the design file set attached. The chosen kind drives everything: leaving the type box fills the
 * memo with that kind's template, and Send uses the kind again to pick the subject, mailbox and
 * attachments. Send checks the sender fields, writes the set under a fixed base name, builds the
 * body and passes the message to the current mail transport. Sender details are loaded from a user
 * data file on construction and written back whenever the dialog finishes. The global design base
 * name is borrowed while the set is written, then restored.
 */
#include "desktop/forms/SendMailDialog.h"

#include <QApplication>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QLocale>
#include <QPainter>
#include <array>
#include <cstdio>
#include <utility>

#include "design/Blocks.h"
#include "design/forms/Helpers.h"
#include "desktop/UserData.h"
#include "files/DesignFiles.h"
#include "platform/Mail.h"
#include "ui_SendMailDialog.h"

namespace corvane {
namespace {

constexpr double ReleaseNumber = 1.013;
constexpr size_t BodyBufferSize = 5000;
constexpr const char* UserDataFile = "user.dat";
constexpr const char* SetExtensions[] = {".spc", ".net", ".dim", ".ana", ".tem"}; // attachment order

struct KindDetails {
    const char* subject;
    const char* setBaseName; // null: nothing attached
};

// Indexed directly by the mail kind in SendClick, so the rows must stay in the order of the kind
// constants: quote request, bug report, comment.
constexpr KindDetails Kinds[] = {
    {"Request for Quote", "RFQ"},
    {"Bug Report", "debug"},
    {"Comment", nullptr},
};

std::string Mailbox(const MailSettings& settings, int kind)
{
    switch (kind) {
    case MailQuoteRequest: return settings.quoteMailbox;
    case MailBugReport: return settings.supportMailbox;
    default: return settings.commentMailbox;
    }
}

QString ShortDateToday() { return QLocale::system().toString(QDate::currentDate(), QLocale::ShortFormat); }

// The width pads to at least five characters: 1.013 fills it exactly, while 1.02 would gain a
// leading space.
QString Version() { return QString::asprintf("%5g", ReleaseNumber); }

QStringList TemplateOf(int kind, const QString& date)
{
    switch (kind) {
    case MailQuoteRequest:
        return {"Current File Set will be sent\t\t Date: " + date, " ", "Proto Quantity:",
                "Pre-Production Quantity:", "Production Quantity:", "Timing:"};
    case MailBugReport:
        return {"Current file Set will be sent", "Date: " + date + " \t\t Version: " + Version(), " ",
                "Additional Comments:"};
    default: return {"Version:" + Version() + " \t\t Date: " + date, " ", "Comments:"};
    }
}

bool IsBlank(const QString& text) { return text.isEmpty() || text == " "; }

// Cut to what the message buffer holds, never inside a UTF-8 sequence.
std::string CutToBuffer(std::string text)
{
    if (text.size() < BodyBufferSize)
        return text;
    // Here n indexes the first byte to be dropped. If that is a continuation byte, the loop backs
    // up to the character's lead byte, so the whole character goes: a three-byte character at 4998
    // to 5000 gives n = 4998.
    size_t n = BodyBufferSize - 1;
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80)
        --n;
    text.resize(n);
    return text;
}

// Writes the design file set under `baseName` and gives the user's own base name back.
bool WriteSetUnder(const char* baseName)
{
    // DesignFileSetIO takes no name, so the global base name is swapped around the call. The
    // result is held until the name is back, so a failed write restores it too.
    char userBaseName[PathTextSize];
    CopyText(userBaseName, DesignBaseName);
    CopyText(DesignBaseName, baseName);
    const bool written = DesignFileSetIO(FileWrite);
    CopyText(DesignBaseName, userBaseName);
    return written;
}

// Builds the list from names alone, without looking at the disk. Positions follow the extension
// order, so "RFQ" gives RFQ.spc at 0 through RFQ.tem at 4.
std::vector<MailAttachment> SetAttachments(const char* baseName)
{
    std::vector<MailAttachment> attachments;
    const QDir folder = QDir::current();
    int position = 0;
    for (const char* extension : SetExtensions) {
        const std::string fileName = std::string(baseName) + extension;
        attachments.push_back({folder.filePath(QString::fromStdString(fileName)).toStdString(), fileName, position++});
    }
    return attachments;
}

} // namespace

TEmail::TEmail(QWidget* owner) : HatchedDialog(owner), ui_(std::make_unique<::Ui::TEmail>())
{
    ui_->setupUi(this);
    ui_->TypeQuote->setChecked(true);
    ui_->Memo1->setPlainText("Select type and then move cursor to another box.  Data is \n"
                             "updated upon leaving a given box." +
                             QString(9, '\n'));
    if (const auto data = ReadUserData(UserDataFile)) {
        // Values are matched to boxes by index, so this order must equal the one in SaveUserData.
        // Without stored data the boxes stay as the form set them up.
        const std::array edits{ui_->Company, ui_->Name,    ui_->Address1,  ui_->Address2, ui_->City,
                               ui_->State,   ui_->Country, ui_->Telephone, ui_->email};
        for (size_t i = 0; i < edits.size(); ++i)
            edits[i]->setText(QString::fromStdString((*data)[i]));
    }
    // The dialog closes only when SendClick returns true; refused sender fields leave it open for
    // correction.
    connect(ui_->Send, &QPushButton::clicked, this, [this] {
        if (SendClick())
            accept();
    });
    connect(ui_->Cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui_->CallHelp, &QPushButton::clicked, this, &TEmail::CallHelpClick);
    connect(qApp, &QApplication::focusChanged, this, &TEmail::OnFocusChanged);
}

TEmail::~TEmail()
{
    // Children lose their focus while they are destroyed; this object is gone by then.
    disconnect(qApp, &QApplication::focusChanged, this, nullptr);
}

// The quote request is also the fallback when neither of the other two buttons is checked.
int TEmail::SelectedType() const
{
    if (ui_->TypeBug->isChecked())
        return MailBugReport;
    if (ui_->TypeComment->isChecked())
        return MailComment;
    return MailQuoteRequest;
}

// The template follows the kind when the focus leaves "Select Type".
void TEmail::OnFocusChanged(QWidget* old, QWidget* now)
{
    // Moving between the buttons inside the box changes nothing, and a null `now`, as when the
    // application loses focus, is ignored too.
    const auto inType = [this](QWidget* w) { return w && (w == ui_->Type || ui_->Type->isAncestorOf(w)); };
    if (inType(old) && now && !inType(now))
        TypeClick();
}

// Replaces the whole memo, including text typed before the focus last left the type box.
void TEmail::TypeClick() { ui_->Memo1->setPlainText(TemplateOf(SelectedType(), ShortDateToday()).join('\n')); }

bool TEmail::SenderFieldsAcceptable() const
{
    // The details go into user.dat line by line and the address into the headers.
    const std::pair<const QLineEdit*, const char*> fields[] = {
        {ui_->Company, "Company"},   {ui_->Name, "Name"},       {ui_->Address1, "Address1"},
        {ui_->Address2, "Address2"}, {ui_->City, "City"},       {ui_->State, "State"},
        {ui_->Country, "Country"},   {ui_->Telephone, "Telephone"}, {ui_->email, "Email"}};
    for (const auto& [edit, label] : fields) {
        if (edit->text().contains('\n') || edit->text().contains('\r')) {
            ShowSystemMessage(std::string("Line breaks are not allowed in ") + label);
            return false;
        }
    }
    return true;
}

std::string TEmail::MessageBody() const
{
    QString body;
    for (const QString& line : ui_->Memo1->toPlainText().split('\n'))
        body += line + "\n";
    body += "\n";
    body += ui_->Company->text() + "\n";
    body += ui_->Name->text() + "\n";
    body += ui_->Address1->text() + "\n";
    if (!IsBlank(ui_->Address2->text()))
        body += ui_->Address2->text() + "\n";
    body += ui_->City->text() + ", " + ui_->State->text() + ", " + ui_->Country->text() + "\n";
    body += ui_->Telephone->text() + "\n";
    body += ui_->email->text() + "\n";
    body += "      \n";
    // The limit counts bytes, so the cut comes after the UTF-8 conversion. The sender details
    // stand last and are the first to go when the memo is long.
    return CutToBuffer(body.toStdString());
}

// Returns false only when a sender field is refused. A failed write or send shows the error box
// and still returns true, so the dialog closes.
bool TEmail::SendClick()
{
    if (!SenderFieldsAcceptable())
        return false;
    const int kind = SelectedType();
    const KindDetails& details = Kinds[kind];
    MailMessage message;
    message.date = QDateTime::currentDateTime().toString(Qt::RFC2822Date).toStdString();
    bool ready = true;
    if (details.setBaseName) {
        // The mail copy is written beside the user's set; their own base name stays.
        ready = WriteSetUnder(details.setBaseName);
        message.attachments = SetAttachments(details.setBaseName);
    }
    message.subject = details.subject;
    message.body = MessageBody();
    message.originatorName = ui_->email->text().toStdString();
    message.originatorAddress = message.originatorName;
    const MailSettings settings = ReadMailSettings(QDir::currentPath().toStdString());
    message.recipientName = Mailbox(settings, kind);
    message.recipientAddress = message.recipientName;
    // `ready` stays true for a comment, which writes no set. After a failed write the transport is
    // not called at all.
    if (!ready || !CurrentMailTransport().Send(message))
        CurrentUi().MessageBox("Error", "Error sending mail", MessageButtons::Ok);
    return true;
}

void TEmail::CallHelpClick() { OpenHelpPage("\\corv0r70.htm"); }

void TEmail::SaveUserData() const
{
    const UserData data{ui_->Company->text().toStdString(),  ui_->Name->text().toStdString(),
                        ui_->Address1->text().toStdString(), ui_->Address2->text().toStdString(),
                        ui_->City->text().toStdString(),     ui_->State->text().toStdString(),
                        ui_->Country->text().toStdString(),  ui_->Telephone->text().toStdString(),
                        ui_->email->text().toStdString()};
    WriteUserData(UserDataFile, data);
}

// Accept and reject both end here, so the sender details are kept after Cancel as well as after
// Send.
void TEmail::done(int result)
{
    SaveUserData();
    QDialog::done(result);
}

void SendDesignByMail(QWidget* owner)
{
    // The modal result is not needed, because the mail has already been handled in SendClick by
    // the time the dialog closes.
    TEmail dialog(owner);
    CurrentUi().RunModal(dialog);
}

} // namespace corvane
