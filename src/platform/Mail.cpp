/*
 * Turns a MailMessage into MIME text and pipes it to a sendmail-style program. BuildMimeMessage
 * checks the header fields first, then encodes the body and attachments as base64 parts.
 * SendmailTransport feeds the result to the program and judges success by its exit. Unless
 * SetMailTransport has installed another transport, CurrentMailTransport supplies a default one
 * that takes the program path from mail.ini in the current directory.
 */
#include "platform/Mail.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QSettings>
#include <QStringList>
#include <QTemporaryFile>

#include "platform/BoundedRead.h"

namespace corvane {
namespace {

// A mail.ini is a few lines; anything larger was put there by mistake.
constexpr size_t MaxMailIniBytes = 1u << 20;

// Send blocks its caller for up to these limits: 10 seconds for the program to start and 2 minutes
// for it to finish.
constexpr int StartTimeoutMs = 10'000;
constexpr int FinishTimeoutMs = 120'000;
// MIME allows at most 76 characters in an encoded line.
constexpr qsizetype Base64LineLength = 76;

// A missing key and a blank value are treated alike: both give the fallback.
std::string SettingOr(const QSettings& settings, const char* key, const std::string& fallback)
{
    const QString value = settings.value(key).toString().trimmed();
    return value.isEmpty() ? fallback : value.toStdString();
}

// Accepts space to tilde. Tabs, line breaks and the bytes of UTF-8 sequences fail; an empty text
// passes.
bool IsPlainAscii(const std::string& text)
{
    for (unsigned char c : text)
        if (c < 0x20 || c > 0x7e)
            return false;
    return true;
}

// An address as it stands between angle brackets: no blanks, brackets or quotes.
bool IsAddressSafe(const std::string& address)
{
    if (address.empty() || !IsPlainAscii(address))
        return false;
    // Commas and semicolons are refused because they could turn one mailbox into a list, and the
    // mail program takes its recipients from the headers.
    return address.find_first_of(" <>\"(),;\\") == std::string::npos;
}

// RFC 2047 encoded word for text that is not plain ASCII.
std::string EncodeHeaderText(const std::string& text)
{
    if (IsPlainAscii(text))
        return text;
    return "=?UTF-8?B?" + QByteArray::fromStdString(text).toBase64().toStdString() + "?=";
}

std::string QuotedDisplayName(const std::string& name)
{
    // An encoded word is not recognized inside quotes, so such a name goes out unquoted.
    if (!IsPlainAscii(name))
        return EncodeHeaderText(name);
    std::string quoted = "\"";
    for (char c : name) {
        // Quotes and backslashes are escaped to keep the quoted string whole: A "B" becomes "A
        // \"B\"".
        if (c == '"' || c == '\\')
            quoted += '\\';
        quoted += c;
    }
    return quoted + "\"";
}

std::string Mailbox(const std::string& name, const std::string& address)
{
    // A name that adds nothing to the address is left out, which gives the bare address.
    if (name.empty() || name == address)
        return address;
    return QuotedDisplayName(name) + " <" + address + ">";
}

std::string WrappedBase64(const QByteArray& data)
{
    const QByteArray encoded = data.toBase64();
    std::string out;
    // For example, 100 bytes encode to 136 characters and come out as lines of 76 and 60. Empty
    // data gives no line at all.
    for (qsizetype i = 0; i < encoded.size(); i += Base64LineLength)
        out += encoded.mid(i, Base64LineLength).toStdString() + "\n";
    return out;
}

// Text parts travel in canonical form: CR LF line ends.
QByteArray CanonicalText(const std::string& text)
{
    QByteArray out;
    for (char c : text) {
        // Existing CRs are dropped and one is put before each LF, so "a\r\nb\n" becomes
        // "a\r\nb\r\n" and no line end is doubled. A CR standing alone disappears.
        if (c == '\r')
            continue;
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}

std::string NewBoundary()
{
    // "=_" never occurs in base64, and every part is base64.
    return "=_corvane_" + QString::number(QRandomGenerator::global()->generate64(), 16).toStdString();
}

// Covers what is written into headers as text; the body and the attachment contents are base64 and
// need no check. The originator's address may be empty, the recipient's may not. A quote in a file
// name would end the quoted parameter it is placed in.
bool HeadersSafe(const MailMessage& m)
{
    for (const std::string* field : {&m.subject, &m.date, &m.originatorName, &m.originatorAddress, &m.recipientName,
                                     &m.recipientAddress})
        if (!IsHeaderSafe(*field))
            return false;
    if (!IsAddressSafe(m.recipientAddress))
        return false;
    if (!m.originatorAddress.empty() && !IsAddressSafe(m.originatorAddress))
        return false;
    for (const MailAttachment& a : m.attachments)
        if (!IsHeaderSafe(a.fileName) || a.fileName.find('"') != std::string::npos)
            return false;
    return true;
}

class DefaultTransport final : public MailTransport {
public:
    bool Send(const MailMessage& message) override
    {
        // The settings are read again for each message, so an edited mail.ini counts from the next
        // one sent.
        SendmailTransport sendmail(ReadMailSettings(QDir::currentPath().toStdString()).program);
        return sendmail.Send(message);
    }
};

// Null selects the default transport. The pointer is not owned here.
MailTransport* currentTransport = nullptr;

} // namespace

MailSettings ReadMailSettings(const std::string& folder)
{
    MailSettings result;
    const QString path = QDir(QString::fromStdString(folder)).filePath("mail.ini");
    if (!QFile::exists(path))
        return result;
    // Read once through the bounded read (a link to a device or a pipe that never ends
    // or never speaks keeps the defaults), then parsed from a private copy, which
    // QSettings cannot be made to wait on.
    const platform::BoundedText read = platform::ReadBounded(path.toStdString(), MaxMailIniBytes);
    // ReadBounded reads up to one byte past its limit, which is how a longer file shows itself.
    // Such a file is ignored whole rather than parsed with its end cut off.
    if (!read.text || read.text->size() > MaxMailIniBytes)
        return result;
    // The copy must outlive the QSettings that reads it by name, and it is flushed so that its
    // bytes are in the file by then. It is removed when the function returns.
    QTemporaryFile copy;
    if (!copy.open() || copy.write(read.text->data(), static_cast<qint64>(read.text->size())) !=
                            static_cast<qint64>(read.text->size()) || !copy.flush())
        return result;
    QSettings settings(copy.fileName(), QSettings::IniFormat);
    settings.beginGroup("Mail");
    // A value that could not serve (a program not named by its full path, a mailbox
    // that is no plain address) keeps the default.
    const std::string program = SettingOr(settings, "Program", result.program);
    if (!program.empty() && program.front() == '/' && IsPlainAscii(program))
        result.program = program;
    // Each key is paired with a pointer into the result, so one unusable mailbox keeps its own
    // default without affecting the others.
    for (const auto& [key, mailbox] : {std::pair{"QuoteMailbox", &result.quoteMailbox},
                                       {"SupportMailbox", &result.supportMailbox},
                                       {"CommentMailbox", &result.commentMailbox}}) {
        const std::string value = SettingOr(settings, key, *mailbox);
        if (IsAddressSafe(value))
            *mailbox = value;
    }
    return result;
}

// Wider than IsPlainAscii: UTF-8 bytes pass, to be encoded later. Control characters fail, since a
// line break in a field would start a new header line.
bool IsHeaderSafe(const std::string& text)
{
    for (unsigned char c : text)
        if (c < 0x20 || c == 0x7f)
            return false;
    return true;
}

std::optional<std::string> BuildMimeMessage(const MailMessage& m)
{
    if (!HeadersSafe(m))
        return std::nullopt;
    const std::string boundary = NewBoundary();
    std::string out;
    if (!m.originatorAddress.empty())
        out += "From: " + Mailbox(m.originatorName, m.originatorAddress) + "\n";
    out += "To: " + Mailbox(m.recipientName, m.recipientAddress) + "\n";
    out += "Subject: " + EncodeHeaderText(m.subject) + "\n";
    if (!m.date.empty())
        out += "Date: " + m.date + "\n";
    out += "MIME-Version: 1.0\n";
    // The empty line ends the message headers; each part below ends its own headers the same way.
    out += "Content-Type: multipart/mixed; boundary=\"" + boundary + "\"\n\n";

    out += "--" + boundary + "\n";
    out += "Content-Type: text/plain; charset=utf-8\n";
    out += "Content-Transfer-Encoding: base64\n\n";
    out += WrappedBase64(CanonicalText(m.body));

    for (const MailAttachment& a : m.attachments) {
        // One attachment that cannot be opened fails the whole message, so none goes out
        // incomplete. The file is read from `path`, while the recipient sees `fileName`.
        QFile file(QString::fromStdString(a.path));
        if (!file.open(QIODevice::ReadOnly))
            return std::nullopt;
        const std::string name = EncodeHeaderText(a.fileName);
        out += "--" + boundary + "\n";
        out += "Content-Type: application/octet-stream; name=\"" + name + "\"\n";
        out += "Content-Disposition: attachment; filename=\"" + name + "\"\n";
        out += "Content-Transfer-Encoding: base64\n\n";
        out += WrappedBase64(file.readAll());
    }
    // The trailing dashes mark the end of the last part.
    out += "--" + boundary + "--\n";
    return out;
}

// With -t the program takes the recipients from the message headers, and with -oi a line holding a
// single dot does not end the input. True means the program accepted the message, not that it was
// delivered.
bool SendmailTransport::Send(const MailMessage& message)
{
    const std::optional<std::string> mime = BuildMimeMessage(message);
    if (!mime || program_.empty())
        return false;
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The program's output is discarded, while its error messages go to this process's own error
    // stream.
    process.setStandardOutputFile(QProcess::nullDevice());
    // The program is started directly with its arguments: no shell sees any field.
    process.start(QString::fromStdString(program_), QStringList{"-t", "-oi"});
    if (!process.waitForStarted(StartTimeoutMs))
        return false;
    process.write(mime->data(), static_cast<qint64>(mime->size()));
    // The program reads until end of input; without this close it would wait for more until the
    // timeout.
    process.closeWriteChannel();
    if (!process.waitForFinished(FinishTimeoutMs)) {
        process.kill();
        // Waits for the killed process to end before its QProcess object is destroyed.
        process.waitForFinished();
        return false;
    }
    // The exit code means something only after a normal exit, so a crash is ruled out first.
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

MailTransport& CurrentMailTransport()
{
    static DefaultTransport defaultTransport;
    return currentTransport ? *currentTransport : defaultTransport;
}

// The caller keeps ownership and must set null or another transport before destroying this one.
void SetMailTransport(MailTransport* transport) { currentTransport = transport; }

} // namespace corvane
