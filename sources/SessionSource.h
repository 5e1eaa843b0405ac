#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include <wx/string.h>

#include "platform/FilePath.h"

namespace vandrel {

// The kinds of source Vandrel reads, one reader each (SourceKinds.cpp).
enum class SourceKind : std::uint8_t {
    SessionManagerFile, // a Session Manager .session file: v2, older bodies, encrypted
    FirefoxSessionFile, // Firefox's own session state: .jsonlz4 or plain .js
    ClosedWindowsEntry, // one window of Session Manager's sessionmanager.dat
    ChromeSessionFile,  // Chromium's Session_, Tabs_ (and older Current/Last) files
    TextList,           // a list of addresses: OneTab's, or one address a line
    SessionBuddySavedSession,    // a SavedSessions row of Session Buddy's database
    SessionBuddyPreviousSession, // a PreviousSessions row of the same
    SessionBuddyJson,   // Session Buddy's backup or export, a session an entry
    TabSessionManagerJson, // Tab Session Manager's export, a session an entry
};

// One session as a store lists it: where it is, which kind of reader reads
// it, which entry inside the file, and how a person knows it.
struct SessionSource
{
    FilePath path; // the file
    SourceKind kind = SourceKind::SessionManagerFile;
    std::size_t entry = 0;   // for a file of several sessions, which one, from 0; for a
                             // database, the row's id
    wxString displayName;    // the name as DisplayText shows it
    FilePath listedName;     // the file name, after its subfolder's name for a subfolder's session
    wxString subfolderLabel; // empty, or the subfolder's short label ("Deleted")
    // Checked in the desktop program and taken by import and export without
    // --only: a Session Manager folder's own sessions. The rest (subfolders'
    // sessions, closed windows, browsers' own files) are there to be picked.
    bool startsChecked = true;
};

} // namespace vandrel
