/*
 * Reads back the session names that an export text holds, by each format's own layout, so tests
 * can compare them with the names they exported. WrittenExport produces such a text by running a
 * format's writer over sessions into a string.
 */
#include "ExportedNames.h"

#include <sstream>
#include <stdexcept>
#include <utility>

#include <nlohmann/json.hpp>

using namespace vandrel;

namespace vandrel::test {

namespace {

// A title as the bookmark file escapes it, read back.
std::string UnescapeHtml(const std::string& text)
{
    // Each decoding is a single pass, so "&amp;lt;" gives "&lt;", not "<".
    static const std::pair<std::string, char> Entities[] = {
        {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&#39;", '\''}};
    std::string plain;
    for (std::size_t i = 0; i < text.size();) {
        bool replaced = false;
        for (const auto& [entity, character] : Entities) {
            if (text.compare(i, entity.size(), entity) == 0) {
                plain += character;
                i += entity.size();
                replaced = true;
                break;
            }
        }
        // An unknown entity such as "&nbsp;" is copied as it stands.
        if (!replaced)
            plain += text[i++];
    }
    return plain;
}

} // namespace

std::vector<std::string> ExportedNames(ExportFormat format, const std::string& text)
{
    std::vector<std::string> names;
    if (format == ExportFormat::Bookmarks) {
        // A session's folder, inside the export's top folder:
        // "        <DT><H3 ADD_DATE=... LAST_MODIFIED=...>Name</H3>".
        const std::string folder = "        <DT><H3 ";
        const std::string end = "</H3>";
        std::istringstream lines(text);
        for (std::string line; std::getline(lines, line);) {
            // The name starts after the first '>' that follows the prefix: in "        <DT><H3
            // ADD_DATE=1>Work</H3>" it is "Work". Deeper folders have more indentation, so they
            // fail the prefix test.
            const std::size_t name = line.find('>', folder.size()) + 1;
            if (line.rfind(folder, 0) == 0 && line.size() >= name + end.size())
                names.push_back(UnescapeHtml(line.substr(name, line.size() - name - end.size())));
        }
        return names;
    }
    if (format == ExportFormat::Addresses || format == ExportFormat::Markdown) {
        // "# Name", in Markdown with its punctuation backslash-escaped.
        std::istringstream lines(text);
        for (std::string line; std::getline(lines, line);) {
            if (line.rfind("# ", 0) != 0)
                continue;
            std::string name;
            // In Markdown a backslash is dropped and the next character kept, so "# A\_B" gives
            // "A_B". The list of addresses keeps its backslashes.
            for (std::size_t i = 2; i < line.size(); ++i)
                name += line[i] == '\\' && format == ExportFormat::Markdown ? line[++i] : line[i];
            names.push_back(name);
        }
        return names;
    }
    if (format == ExportFormat::OneTab)
        return names; // its list holds no names
    // parse throws on text that is not JSON, and at throws when a member is missing. For formats
    // other than the backup, the names come from the elements of the top-level value.
    const nlohmann::json parsed = nlohmann::json::parse(text);
    const bool backup = format == ExportFormat::SessionBuddy;
    for (const nlohmann::json& session : backup ? parsed.at("collections") : parsed)
        names.push_back(session.at(backup ? "title" : "name").get<std::string>());
    return names;
}

std::string WrittenExport(ExportFormat format, const std::vector<SessionData>& sessions,
                          const ExportStamp& stamp)
{
    std::ostringstream out;
    const auto writer = MakeSessionWriter(format, out, stamp);
    writer->Begin();
    for (const SessionData& session : sessions)
        writer->Add(session);
    writer->Finish();
    // good() is false when any write to the stream failed.
    if (!out.good())
        throw std::runtime_error("the export's stream failed");
    return out.str();
}

} // namespace vandrel::test
