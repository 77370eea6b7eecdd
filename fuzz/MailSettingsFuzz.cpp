// mail.ini in the working folder: the [Mail] group names the submission program and
// the mailboxes; what it holds must never reach a header or the program unchecked.

#include "FuzzSupport.h"
#include "platform/Mail.h"

using namespace corvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Prepare();
    fuzz::WriteScratchFile("mail.ini", fuzz::AsText({data, size}));
    const MailSettings settings = ReadMailSettings(fuzz::ScratchFile("").string());
    for (const std::string* mailbox : {&settings.quoteMailbox, &settings.supportMailbox, &settings.commentMailbox})
        fuzz::Check(IsHeaderSafe(*mailbox), "a mailbox from mail.ini is safe in a header");
    fuzz::Check(!settings.program.empty() && settings.program.front() == '/',
                "the mail program from mail.ini is an absolute path");
    return 0;
}
