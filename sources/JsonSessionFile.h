#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "session/JsonDocument.h"
#include "sources/SessionReader.h"

namespace vandrel {

// What the readers of the extensions' JSON files of sessions share (Session
// Buddy's backup and export, Tab Session Manager's export): the file parsed
// once for all its sessions, the windows and tabs of the browser's
// extension API that both keep, and failures with their places.

// The document of the JSON file at path, parsed once while the file stays as
// it was (size and time of change): every session of a file of thousands is
// read from one parse. The last file parsed is kept, for every thread, unless
// it changed in the seconds before its parse.
bool ParsedJsonFile(const FilePath& path, std::shared_ptr<const JsonDocument>& document,
                    ReadFailure& failure);

class JsonSessionFields;

// A reader of a JSON file of several sessions: the file parsed once (see
// ParsedJsonFile), then listed and read from the parse.
class JsonSessionsReader : public SessionReader
{
public:
    bool Read(const SessionSource& source, const SessionReadOptions& options, SessionData& data,
              ReadFailure& failure) const final;
    bool HoldsSeveralSessions() const final { return true; }
    bool ListSessions(const FilePath& path, std::vector<ListedSession>& sessions,
                      ReadFailure& failure) const final;

    // The same two on a file already parsed, whose outer value is root.
    bool ListParsed(JsonValue root, std::vector<ListedSession>& sessions,
                    ReadFailure& failure) const;
    bool ReadParsed(JsonValue root, std::size_t entry, SessionData& data,
                    ReadFailure& failure) const;

protected:
    // The list of the file's sessions; false with the failure when it has none.
    virtual bool SessionList(JsonValue root, JsonValue& list, ReadFailure& failure) const = 0;
    // Reads a session's name, time, id and group, and whether it starts checked.
    virtual bool ReadHeader(JsonValue root, JsonValue session, JsonSessionFields& fields,
                            SessionData& data, bool& startsChecked) const = 0;
    // Reads its windows and tabs.
    virtual bool ReadWindows(JsonValue root, JsonValue session, JsonSessionFields& fields,
                             SessionData& data) const = 0;
};

// Reads the members of a session's values into the model; the first one of
// the wrong type fails with JsonMemberUnusable, the session's number, the
// place and the value's offset. A member that is missing or null leaves the
// model's field as it was.
class JsonSessionFields
{
public:
    JsonSessionFields(std::size_t entry, ReadFailure& failure) : m_entry(entry), m_failure(failure)
    {
    }

    ReadPlace place; // the window and tab being read, from 1

    // A string, plain text as the model keeps a session's name.
    bool Plain(JsonValue object, std::string_view name, std::string& out);
    // A string as the model keeps a tab's texts.
    bool TabText(JsonValue object, std::string_view name, std::string& out);
    // true or false; a number too, nonzero as true (Session Buddy's pinned).
    bool Flag(JsonValue object, std::string_view name, bool& out);
    // A number as its text (window geometry).
    bool NumberText(JsonValue object, std::string_view name, std::string& out);
    // Milliseconds since 1970: a number, or an ISO 8601 text as JSON writes a
    // JavaScript date.
    bool Time(JsonValue object, std::string_view name, std::int64_t& milliseconds);
    // Fails with value's member name and offset.
    bool Fail(JsonValue value, std::string_view name);

private:
    // A string's or number's text, as type says.
    bool TextOf(JsonValue object, std::string_view name, JsonType type, std::string& out);

    std::size_t m_entry;
    ReadFailure& m_failure;
};

// A window of the browser's windows API: left, top, width, height, state
// and focused.
bool ReadApiWindow(JsonValue window, JsonSessionFields& fields, WindowData& out);

// A tab of the browser's tabs API: url (needed), title, favIconUrl, active
// (or the older selected), pinned, hidden and Firefox's cookieStoreId.
bool ReadApiTab(JsonValue tab, JsonSessionFields& fields, TabData& out);

} // namespace vandrel
