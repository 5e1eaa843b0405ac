/*
 * Keeps one table of export formats and answers each per-format question (command-line key, title,
 * extension, default file name) by looking the format up in it. It also builds the stamp of an
 * export run and creates the writer for a format. The stamp's language comes from turning the
 * user's locale name into a BCP 47 tag, with en-US whenever the name cannot be read as a language.
 */
#include "export/SessionExport.h"

#include <chrono>
#include <random>
#include <vector>

#include <wx/intl.h>

#include "export/BookmarksWriter.h"
#include "export/ExportIds.h"
#include "export/SessionBuddyBackupWriter.h"
#include "export/TabSessionManagerWriter.h"
#include "export/TextListWriters.h"
#include "platform/UserLocale.h"

namespace vandrel {

namespace {

// One row per format. The rows' order in kFormats is the order ExportFormats returns.
struct FormatTraits
{
    ExportFormat format;
    const char* key;
    const char* title;
    const char* extension;
    const char* defaultFileName;
};

// wxTRANSLATE only marks the titles for translation and stores them as written, so callers
// translate them when showing them.
const FormatTraits kFormats[] = {
    {ExportFormat::SessionBuddy, "sessionbuddy", wxTRANSLATE("Session Buddy backup"), "json",
     "sessions.json"},
    {ExportFormat::Bookmarks, "bookmarks", wxTRANSLATE("Bookmarks"), "html", "sessions.html"},
    {ExportFormat::TabSessionManager, "tabsessionmanager", wxTRANSLATE("Tab Session Manager"),
     "json", "sessions-tab-session-manager.json"},
    {ExportFormat::OneTab, "onetab", wxTRANSLATE("OneTab list"), "txt", "sessions-onetab.txt"},
    {ExportFormat::Addresses, "urls", wxTRANSLATE("List of addresses"), "txt",
     "sessions-addresses.txt"},
    {ExportFormat::Markdown, "markdown", wxTRANSLATE("Markdown"), "md", "sessions.md"},
};

} // namespace

const std::vector<ExportFormat>& ExportFormats()
{
    // A function-local static is built once, on the first call, and C++ makes that initialisation
    // thread-safe.
    static const std::vector<ExportFormat> formats = [] {
        std::vector<ExportFormat> all;
        for (const FormatTraits& traits : kFormats)
            all.push_back(traits.format);
        return all;
    }();
    return formats;
}

namespace {

const FormatTraits& TraitsOf(ExportFormat format)
{
    for (const FormatTraits& traits : kFormats) {
        if (traits.format == format)
            return traits;
    }
    // A format missing from the table gets the first row, Session Buddy's.
    return kFormats[0];
}

const char kFallbackLanguage[] = "en-US";

bool IsAsciiLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsAsciiAlphanumeric(char c)
{
    return IsAsciiLetter(c) || (c >= '0' && c <= '9');
}

bool AllLetters(const std::string& text)
{
    for (const char c : text) {
        if (!IsAsciiLetter(c))
            return false;
    }
    return true;
}

// Changes case for ASCII letters only; every other byte, such as a UTF-8 lead byte, stays as it
// is.
std::string ToCase(std::string text, bool upper)
{
    for (char& c : text) {
        if (upper && c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
        else if (!upper && c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

// The script subtag for the modifiers POSIX uses to name a script.
std::string ScriptOfModifier(const std::string& modifier)
{
    if (modifier == "latin")
        return "Latn";
    if (modifier == "cyrillic")
        return "Cyrl";
    if (modifier == "devanagari")
        return "Deva";
    return {};
}

// Feeds eight 32-bit words from std::random_device and the clock's tick count into SHA-256, then
// turns the digest into an id.
std::string RandomExportId()
{
    // The clock goes in too, should the random device be a weak one.
    std::random_device device;
    Sha256 hash;
    for (int i = 0; i < 8; ++i) {
        const auto word = static_cast<std::uint32_t>(device());
        hash.Update(&word, sizeof word);
    }
    const auto ticks = std::chrono::high_resolution_clock::now().time_since_epoch().count();
    hash.Update(&ticks, sizeof ticks);
    return IdFromDigest(hash.Finish());
}

} // namespace

const char* ExportFormatKey(ExportFormat format)
{
    return TraitsOf(format).key;
}

bool ExportFormatFromKey(const std::string& key, ExportFormat& format)
{
    for (const FormatTraits& traits : kFormats) {
        if (key == traits.key) {
            format = traits.format;
            return true;
        }
    }
    return false;
}

const char* ExportFormatTitle(ExportFormat format)
{
    return TraitsOf(format).title;
}

const char* ExportFileExtension(ExportFormat format)
{
    return TraitsOf(format).extension;
}

const char* DefaultExportFileName(ExportFormat format)
{
    return TraitsOf(format).defaultFileName;
}

std::string LanguageTagFromLocaleName(const std::string& localeName)
{
    // POSIX: language[_territory][.codeset][@modifier]; Windows: already a tag.
    std::string name = localeName.substr(0, localeName.find_first_of(".@"));
    const std::size_t at = localeName.find('@');
    const std::string script =
        at == std::string::npos ? std::string() : ScriptOfModifier(localeName.substr(at + 1));

    // Splits at '_' or '-'. Any other byte that is not an ASCII letter or digit gives the
    // fallback. An empty name leaves one empty subtag, which then fails the length test below, as
    // do "C" (one letter) and "POSIX" (five).
    std::vector<std::string> subtags(1);
    for (const char c : name) {
        if (c == '_' || c == '-')
            subtags.emplace_back();
        else if (IsAsciiAlphanumeric(c))
            subtags.back() += c;
        else
            return kFallbackLanguage;
    }
    const std::string& language = subtags.front();
    if (language.size() < 2 || language.size() > 3 || !AllLetters(language))
        return kFallbackLanguage;

    // Traced through: "sr_RS@latin" gives "sr", then "sr-Latn", then "sr-Latn-RS". "zh_hant_tw"
    // gives "zh-Hant-TW". "es_419" keeps "419" as it is and gives "es-419". An empty subtag, as in
    // "de__DE" or a trailing '_', or one longer than eight characters gives en-US.
    std::string tag = ToCase(language, false);
    if (!script.empty())
        tag += '-' + script;
    for (std::size_t i = 1; i < subtags.size(); ++i) {
        const std::string& subtag = subtags[i];
        if (subtag.empty() || subtag.size() > 8)
            return kFallbackLanguage;
        if (subtag.size() == 2 && AllLetters(subtag))
            tag += '-' + ToCase(subtag, true); // region
        else if (subtag.size() == 4 && AllLetters(subtag))
            tag += '-' + ToCase(subtag.substr(0, 1), true) + ToCase(subtag.substr(1), false);
        else
            tag += '-' + subtag;
    }
    return tag;
}

ExportStamp CurrentExportStamp()
{
    ExportStamp stamp;
    // Milliseconds since 1970 by the system clock.
    stamp.createdMilliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(
                                    std::chrono::system_clock::now().time_since_epoch())
                                    .count();
    stamp.exportId = RandomExportId();
    stamp.language = LanguageTagFromLocaleName(UserLocaleName());
    return stamp;
}

std::unique_ptr<SessionWriter> MakeSessionWriter(ExportFormat format, std::ostream& out,
                                                 const ExportStamp& stamp)
{
    // Only the Session Buddy writer takes the whole stamp. The Bookmarks and Tab Session Manager
    // writers take only its time, and the text list writers take none of it. SessionBuddy, and any
    // value outside the enum, fall through to the Session Buddy writer.
    switch (format) {
    case ExportFormat::Bookmarks:
        return std::make_unique<BookmarksWriter>(out, stamp.createdMilliseconds);
    case ExportFormat::TabSessionManager:
        return std::make_unique<TabSessionManagerWriter>(out, stamp.createdMilliseconds);
    case ExportFormat::OneTab:
        return std::make_unique<OneTabWriter>(out);
    case ExportFormat::Addresses:
        return std::make_unique<AddressListWriter>(out);
    case ExportFormat::Markdown:
        return std::make_unique<MarkdownWriter>(out);
    case ExportFormat::SessionBuddy:
        break;
    }
    return std::make_unique<SessionBuddyBackupWriter>(out, stamp);
}

} // namespace vandrel
