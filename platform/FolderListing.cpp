/*
 * Lists the names directly inside a folder with each platform's own calls, handing every kept name
 * to take by move, and tells a finished listing apart from one not opened or one broken off
 * part-way.
 */
#include "platform/FolderListing.h"

#include <cerrno>
#include <cstring>

#ifdef _WIN32
#include <windows.h>
#else
#include <dirent.h>
#endif

namespace vandrel {

#ifdef _WIN32

namespace {

std::string LastErrorText()
{
    return "system error " + std::to_string(GetLastError());
}

} // namespace

ListingEnd ListFolder(const FilePath& folder,
                      const std::function<void(FilePath::string_type&& name)>& take,
                      std::string& reason)
{
    // An empty path joined with * would be the pattern * alone, which lists the working folder
    // instead.
    if (folder.empty()) {
        reason = "no folder given";
        return ListingEnd::NotOpened;
    }
    WIN32_FIND_DATAW entry;
    // FindExInfoBasic leaves out the short 8.3 names, which are not used.
    const HANDLE listing = FindFirstFileExW((folder / L"*").c_str(), FindExInfoBasic, &entry,
                                            FindExSearchNameMatch, nullptr, 0);
    if (listing == INVALID_HANDLE_VALUE) {
        if (GetLastError() == ERROR_FILE_NOT_FOUND)
            return ListingEnd::Complete; // a drive's root holding nothing
        reason = LastErrorText();
        return ListingEnd::NotOpened;
    }
    ListingEnd end = ListingEnd::Complete;
    // A do-while, because FindFirstFileExW already holds the first entry; the . and .. entries
    // carry the directory attribute and are dropped with the folders.
    do {
        if (!(entry.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN)))
            take(FilePath::string_type(entry.cFileName));
    } while (FindNextFileW(listing, &entry));
    // FindNextFileW fails at the end as well; only ERROR_NO_MORE_FILES makes that failure the real
    // end.
    if (GetLastError() != ERROR_NO_MORE_FILES) {
        reason = LastErrorText();
        end = ListingEnd::CutShort;
    }
    FindClose(listing);
    return end;
}

#else

ListingEnd ListFolder(const FilePath& folder,
                      const std::function<void(FilePath::string_type&& name)>& take,
                      std::string& reason)
{
    // The C library would stop at a zero byte and list another folder.
    if (folder.native().find('\0') != std::string::npos) {
        reason = "the name holds a zero byte";
        return ListingEnd::NotOpened;
    }
    DIR* listing = opendir(folder.c_str());
    if (!listing) {
        reason = std::strerror(errno);
        return ListingEnd::NotOpened;
    }
    // readdir returns null at the end and on an error alike; only errno,
    // cleared before each call, tells them apart.
    ListingEnd end = ListingEnd::Complete;
    for (;;) {
        errno = 0;
        const dirent* entry = readdir(listing);
        if (!entry) {
            if (errno != 0) {
                reason = std::strerror(errno);
                end = ListingEnd::CutShort;
            }
            break;
        }
        // This also drops the . and .. entries.
        if (entry->d_name[0] != '.')
            take(FilePath::string_type(entry->d_name));
    }
    closedir(listing);
    return end;
}

#endif

} // namespace vandrel
