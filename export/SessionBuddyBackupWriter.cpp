/*
 * Streams a Session Buddy "nxs.json.v2" backup. Begin writes the header object and opens the
 * collections array, each Add writes one whole collection with a folder per window and a link per
 * tab, and Finish closes the array and the object. m_firstCollection is the only state kept
 * between calls and decides where commas go, so the calls must come as Begin, any number of Add,
 * then Finish. Folder and link ids come from ChildId, so the same parent id and position give the
 * same id on every export.
 */
#include "export/SessionBuddyBackupWriter.h"

#include <utility>

#include "export/ExportIds.h"
#include "export/ExportText.h"

namespace vandrel {

namespace {

// Vandrel is one client of Session Buddy's, always the same one.
const char kClientName[] = "Vandrel";
// Adjacent literals join at compile time, so VANDREL_VERSION must expand to a string literal.
const char kUserAgent[] = "Vandrel/" VANDREL_VERSION;

// Digests "parentId/position". For example, window 2 of collection "abc" digests "abc/2", and tab
// 0 of that folder digests the folder's id followed by "/0".
std::string ChildId(const std::string& parentId, std::size_t position)
{
    return IdFromDigest(TextDigest(parentId + '/' + std::to_string(position)));
}

// Writes "key":number, for a geometry that is there and not the default.
void WriteGeometry(std::ostream& out, const char* key, const std::string& text, bool zeroIsDefault)
{
    // An empty result means no usable number, so the key is left out. Each key that is written
    // ends in a comma, because "id" always follows it in AddFolder.
    const std::string number = GeometryNumber(text);
    if (number.empty() || (zeroIsDefault && IsZeroNumber(number)))
        return;
    out << '"' << key << "\":" << number << ',';
}

} // namespace

SessionBuddyBackupWriter::SessionBuddyBackupWriter(std::ostream& out, ExportStamp stamp)
    : m_out(out), m_stamp(std::move(stamp))
{
}

void SessionBuddyBackupWriter::Begin()
{
    m_out << R"({"format":"nxs.json.v2","exportId":)";
    WriteJsonString(m_out, m_stamp.exportId);
    // The source id digests the fixed client name, so it is the same in every backup.
    m_out << R"(,"created":")" << IsoUtcMilliseconds(m_stamp.createdMilliseconds)
          << R"(","scope":"all","source":{"type":"client","id":")"
          << IdFromDigest(TextDigest(kClientName)) << R"(","version":"n/a","language":)";
    WriteJsonString(m_out, m_stamp.language);
    m_out << R"(,"ua":)";
    WriteJsonString(m_out, kUserAgent);
    m_out << R"(},"collections":[)";
}

void SessionBuddyBackupWriter::Add(const SessionData& session)
{
    if (!m_firstCollection)
        m_out << ',';
    m_firstCollection = false;

    // A session without an id is named by a digest of its contents, so exporting it again gives
    // the same collection id.
    const std::string collectionId =
        session.id.empty() ? IdFromDigest(SessionDigest(session)) : session.id;
    // std::to_string: the stream's locale must not group the digits.
    const std::string time = std::to_string(session.milliseconds);
    m_out << R"({"id":)";
    WriteJsonString(m_out, collectionId, ModelText::Plain);
    m_out << R"(,"sourceType":"db-migration","created":)" << time
          << ",\"updated\":" << time << ",\"touched\":" << time << R"(,"pinned":0,"folders":[)";
    for (std::size_t w = 0; w < session.windows.size(); ++w) {
        if (w > 0)
            m_out << ',';
        // Every window gets a folder, including one whose tabs all lack an address, which then has
        // an empty links array.
        AddFolder(session.windows[w], ChildId(collectionId, w));
    }
    m_out << ']';
    if (!session.name.empty()) {
        m_out << ",\"title\":";
        WriteJsonString(m_out, session.name, ModelText::Plain);
    }
    m_out << '}';
}

void SessionBuddyBackupWriter::AddFolder(const WindowData& window, const std::string& folderId)
{
    m_out << '{';
    // Zero top or left counts as the default and is omitted; width and height are written even
    // when zero.
    WriteGeometry(m_out, "top", window.screenY, true);
    WriteGeometry(m_out, "left", window.screenX, true);
    WriteGeometry(m_out, "width", window.width, false);
    WriteGeometry(m_out, "height", window.height, false);
    m_out << R"("id":")" << folderId << R"(","links":[)";
    bool firstLink = true;
    for (std::size_t t = 0; t < window.tabs.size(); ++t) {
        const TabData& tab = window.tabs[t];
        // Session Buddy's conversion drops tabs without an address.
        if (tab.url.empty())
            continue;
        if (!firstLink)
            m_out << ',';
        firstLink = false;
        m_out << R"({"url":)";
        WriteJsonString(m_out, tab.url);
        if (tab.selected)
            m_out << R"(,"active":true)";
        // t counts every tab, including skipped ones, so a dropped tab leaves a gap and does not
        // shift the ids of the tabs after it.
        m_out << R"(,"id":")" << ChildId(folderId, t) << '"';
        if (!tab.title.empty()) {
            m_out << R"(,"title":)";
            WriteJsonString(m_out, tab.title);
        }
        if (!tab.favicon.empty()) {
            m_out << R"(,"favIconUrl":)";
            WriteJsonString(m_out, tab.favicon);
        }
        m_out << '}';
    }
    m_out << "]}";
}

void SessionBuddyBackupWriter::Finish()
{
    // Closes the collections array and the object opened in Begin.
    m_out << "]}";
}

} // namespace vandrel
