// user.dat, read when the mail dialog opens: nine lines, each within the line length
// and free of line breaks, whatever the file holds.

#include "FuzzSupport.h"
#include "desktop/UserData.h"

using namespace corvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Prepare();
    fuzz::WriteScratchFile("user.dat", fuzz::AsText({data, size}));
    const auto read = ReadUserData(fuzz::ScratchFile("user.dat"));
    fuzz::Check(read.has_value(), "an existing user.dat is read");
    for (const std::string& field : *read)
        fuzz::Check(field.size() <= UserDataLineLength && field.find_first_of("\r\n") == std::string::npos,
                    "a user.dat line within its length and without line breaks");
    return 0;
}
