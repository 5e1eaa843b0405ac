#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/FilePath.h"
#include "session/Node.h"
#include "session/SessionData.h"

namespace vandrel {

class FirefoxKeyStore;

// How a session is read beyond its file.
struct SessionReadOptions
{
    static constexpr std::size_t kWholeFile = static_cast<std::size_t>(-1);

    // Decrypts an encrypted body; without one, such a session fails with a
    // reason that says it is encrypted.
    FirefoxKeyStore* keyStore = nullptr;
    // The entry of Session Manager's closed windows file (sessionmanager.dat)
    // that ReadSessionData reads, counted from 0; kWholeFile for any other file.
    std::size_t closedWindow = kWholeFile;
    // Reads the windows and tabs the user had closed too (Firefox's
    // "_closedWindows" and each window's "_closedTabs"): they follow the open
    // windows as windows of their own (WindowData::origin). One of them that
    // cannot be read fails the session, as an open one does.
    bool closedWindowsAndTabs = false;
};

// One Session Manager file as read: header values and the parsed body, of
// which only the members that BuildSessionData reads are kept as nodes.
struct SessionFile
{
    std::string name;
    std::int64_t milliseconds = 0; // since 1970-01-01 00:00:00 UTC
    std::string group;             // Session Manager's group, empty when none
    std::unique_ptr<Node> root;
    // The tree holds the closed windows and tabs, and BuildSessionData builds
    // them (SessionReadOptions::closedWindowsAndTabs).
    bool withClosed = false;
};

// Opens the file at path in binary
// mode, reading each CR LF pair as a line feed; checks the header, reads name
// and time, skips the settings line and parses the body. True when the header
// was accepted and the body parsed. A time whose text is not a number, or
// does not fit 64 bits, reads as 0.
bool ReadSessionFile(const FilePath& path, SessionFile& file);

// The same, with a short text for the user saying why the file was not read
// (set only when the result is false).
bool ReadSessionFile(const FilePath& path, SessionFile& file, std::string& reason);
bool ReadSessionFile(const FilePath& path, SessionFile& file, std::string& reason,
                     const SessionReadOptions& options);

// Walks the tree of a file that ReadSessionFile accepted and fills data.
// False when a required member is missing or of the wrong kind, or a window's
// geometry is not a JSON number; data is then partly filled and unusable.
bool BuildSessionData(const SessionFile& file, SessionData& data);

// The same, with a short text for the user saying what is missing (set only
// when the result is false).
bool BuildSessionData(const SessionFile& file, SessionData& data, std::string& reason);

// The same, moving the texts out of the file's tree into data instead of
// copying them: for a caller that is done with the file.
bool BuildSessionData(SessionFile&& file, SessionData& data, std::string& reason);

// ReadSessionFile and the moving BuildSessionData in one, with the same
// results and reasons, for a caller that wants only the data: each tab is
// built as soon as the parse is past it and its nodes are freed, so that the
// tree never holds more than one tab's history entries.
bool ReadSessionData(const FilePath& path, SessionData& data, std::string& reason);
bool ReadSessionData(const FilePath& path, SessionData& data, std::string& reason,
                     const SessionReadOptions& options);

// The name a Firefox session file is listed under (see FirefoxSessionName),
// its time the session's own save time, from a read of the whole file that
// frees each tab as it passes; the file's time of change when the file does
// not read (it may be cut short, or being rewritten by Firefox). False when
// it cannot be opened, name then saying so in place of a time.
bool ReadFirefoxSessionName(const FilePath& path, std::string& name);

// Reads a session whose body is text in memory, as a v2 file's body after
// its header: plain JSON, or encrypted (then decrypted with
// options.keyStore). data's name and time stay empty.
bool ReadSessionText(std::string body, SessionData& data, std::string& reason,
                     const SessionReadOptions& options);

} // namespace vandrel
