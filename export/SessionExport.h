#pragma once

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "session/SessionData.h"

namespace vandrel {

// Exporting sessions into the files that today's browsers and add-ons read.
// One writer per file: Begin, then Add for every session, then Finish; each
// writes straight into the stream as it goes, so memory stays bounded by the
// largest single session, not by the file. A write error shows in the
// stream's state, which the caller checks (ExportFile::Commit does).

enum class ExportFormat {
    SessionBuddy,      // Session Buddy backup, "nxs.json.v2"
    Bookmarks,         // Netscape bookmark file
    TabSessionManager, // Tab Session Manager backup
    OneTab,            // OneTab's "address | title" list
    Addresses,         // a plain list of addresses
    Markdown,          // CommonMark: headings and links
};

// Every format, in the order offered to the user.
const std::vector<ExportFormat>& ExportFormats();

// The format's name on the command line: sessionbuddy, bookmarks,
// tabsessionmanager, onetab, urls, markdown.
const char* ExportFormatKey(ExportFormat format);

// The format named by key (as ExportFormatKey gives it); false when none is.
bool ExportFormatFromKey(const std::string& key, ExportFormat& format);

// What the format is called to the user: "Session Buddy backup", ...; as
// written, for wxGetTranslation.
const char* ExportFormatTitle(ExportFormat format);

// The file name extension without the dot: json, html, txt or md.
const char* ExportFileExtension(ExportFormat format);

// The name offered for a new file: sessions.json, sessions.html,
// sessions-tab-session-manager.json, ...
const char* DefaultExportFileName(ExportFormat format);

// The facts of one export run that the Session Buddy backup records; passed
// in so that the output is reproducible.
struct ExportStamp
{
    std::int64_t createdMilliseconds = 0; // time of the export, since 1970, UTC
    std::string exportId;                 // 23 characters from 0-9A-Za-z
    std::string language;                 // BCP 47 tag, such as en-US
};

// The stamp of an export starting now: the system clock, a random export id,
// the language of the user's locale.
ExportStamp CurrentExportStamp();

// The BCP 47 tag of a locale name as POSIX (de_DE.UTF-8@euro, sr_RS@latin)
// or Windows (de-DE) writes it; en-US for C, POSIX, an empty name or one
// that is not a language.
std::string LanguageTagFromLocaleName(const std::string& localeName);

class SessionWriter
{
public:
    virtual ~SessionWriter() = default;
    SessionWriter(const SessionWriter&) = delete;
    SessionWriter& operator=(const SessionWriter&) = delete;

    // Writes the file's opening; once, first.
    virtual void Begin() = 0;
    // Writes one session, completely; sessions appear in the order added.
    virtual void Add(const SessionData& session) = 0;
    // Writes the file's closing; once, last.
    virtual void Finish() = 0;

protected:
    SessionWriter() = default;
};

// The writer of format into out; out must outlive it.
std::unique_ptr<SessionWriter> MakeSessionWriter(ExportFormat format, std::ostream& out,
                                                 const ExportStamp& stamp);

} // namespace vandrel
