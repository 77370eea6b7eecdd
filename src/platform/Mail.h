#pragma once
// Mail with attachments: a message is built as MIME and handed to the system's mail
// submission program (sendmail -t -oi) directly, never through a shell. The transport
// is replaceable so tests can record messages instead of sending them.

#include <optional>
#include <string>
#include <vector>

namespace corvane {

struct MailAttachment {
    std::string path;     // file to read
    std::string fileName; // name the recipient sees
    int position = 0;
};

struct MailMessage {
    std::string subject;
    std::string body;          // lines separated by '\n'
    std::string date;          // RFC 2822 date text; empty leaves it to the mail program
    std::string originatorName;
    std::string originatorAddress;
    std::string recipientName;
    std::string recipientAddress;
    std::vector<MailAttachment> attachments;
};

// Where messages go, and which program sends them.
struct MailSettings {
    std::string program = "/usr/sbin/sendmail";
    std::string quoteMailbox = "rfq@bexlor.example";
    std::string supportMailbox = "support@bexlor.example";
    std::string commentMailbox = "comments@bexlor.example";
};

// Reads the [Mail] group of "mail.ini" in `folder` (keys Program, QuoteMailbox,
// SupportMailbox, CommentMailbox); a missing file or key, a program not given by its
// full path and a mailbox that is not a plain address keep the default, as does a
// mail.ini over 1 MB or one that is a pipe or device sending nothing for a couple of
// seconds (it is never waited on for longer).
MailSettings ReadMailSettings(const std::string& folder);

// The whole message as the mail program reads it: headers, a text part and one
// base64 part per attachment. Nothing when a header field holds a line break or an
// attachment cannot be read.
std::optional<std::string> BuildMimeMessage(const MailMessage& message);

// True when text may stand in a header: no line breaks or other control characters.
bool IsHeaderSafe(const std::string& text);

class MailTransport {
public:
    virtual ~MailTransport() = default;
    // False when the message was refused.
    virtual bool Send(const MailMessage& message) = 0;
};

// Runs `program -t -oi` with the MIME message on its standard input.
class SendmailTransport final : public MailTransport {
public:
    explicit SendmailTransport(std::string program) : program_(std::move(program)) {}
    bool Send(const MailMessage& message) override;

private:
    std::string program_;
};

// The transport of the process; null restores the default, a SendmailTransport with
// the program of ReadMailSettings(working folder).
MailTransport& CurrentMailTransport();
void SetMailTransport(MailTransport* transport);

} // namespace corvane
