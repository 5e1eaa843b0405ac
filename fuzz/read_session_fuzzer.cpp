// The whole session file read, header lines included, on arbitrary files:
// ReadSessionFile and BuildSessionData return true or false and never crash,
// leak or throw; a successful read keeps the session model's promises.
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "session/SessionFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static vandrel::fuzz::InputFile input;
    const std::string& path = input.Write(data, size);

    SessionFile file;
    if (!ReadSessionFile(path, file))
        return 0;
    FUZZ_CHECK(file.root != nullptr);
    vandrel::fuzz::CheckTree(*file.root);

    SessionData session;
    if (BuildSessionData(file, session)) {
        FUZZ_CHECK(session.name == file.name && session.timestamp == file.timestamp);
        vandrel::fuzz::CheckSelectedTabs(session);
    }
    return 0;
}
