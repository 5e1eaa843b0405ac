#include "text/UserLanguage.h"

#include <cstdlib>
#include <vector>

#include <wx/filename.h>
#include <wx/stdpaths.h>
#include <wx/translation.h>

#include "platform/UserLocale.h"

namespace vandrel {

namespace {

constexpr char kDomain[] = "vandrel";

// Where the installed catalogues lie, from the running program's folder.
void AddCatalogueFolders()
{
    const wxFileName program(wxStandardPaths::Get().GetExecutablePath());
    wxFileTranslationsLoader::AddCatalogLookupPathPrefix(program.GetPath());
    wxFileName shared = wxFileName::DirName(program.GetPath());
    shared.RemoveLastDir();
    shared.AppendDir("share");
    shared.AppendDir("locale");
    wxFileTranslationsLoader::AddCatalogLookupPathPrefix(shared.GetPath());
}

// The first of the codes whose language, or whose language without its
// region (de_AT: de), has a catalogue in available; empty when none has or
// English comes first.
std::string FirstWithCatalogue(const std::vector<std::string>& codes,
                               const wxArrayString& available)
{
    for (const std::string& code : codes) {
        const std::string language = CatalogueLanguage(code);
        if (language.empty())
            continue;
        const std::string base = language.substr(0, language.find('_'));
        if (base == "en")
            return std::string();
        for (const std::string& candidate : {language, base}) {
            if (available.Index(wxString::FromAscii(candidate.c_str())) != wxNOT_FOUND)
                return candidate;
        }
    }
    return std::string();
}

} // namespace

std::string CatalogueLanguage(const std::string& code)
{
    std::string language = code.substr(0, code.find_first_of(".@"));
    for (char& character : language) {
        if (character == '-')
            character = '_';
    }
    if (language == "C" || language == "POSIX")
        return std::string();
    // Windows names the script between language and region (zh-Hans-CN),
    // which the catalogues' names leave out.
    const std::size_t script = language.find('_');
    const std::size_t region = language.find('_', script + 1);
    if (script != std::string::npos && region == script + 5)
        language.erase(script, 5);
    return language;
}

std::string UseReadersLanguage(const std::string& requested)
{
    std::vector<std::string> codes;
    const char* environment = std::getenv("VANDREL_LANG");
    if (!requested.empty())
        codes.push_back(requested);
    else if (environment && *environment)
        codes.push_back(environment);
    else
        codes = UserLanguageNames();

    AddCatalogueFolders();
    // wxTranslations::Set takes ownership.
    auto* translations = new wxTranslations;
    wxTranslations::Set(translations);
    const std::string language =
        FirstWithCatalogue(codes, translations->GetAvailableTranslations(kDomain));
    translations->SetLanguage(language.empty() ? wxString("en")
                                               : wxString::FromAscii(language.c_str()));
    if (!language.empty()) {
        translations->AddStdCatalog();
        translations->AddCatalog(kDomain);
    }
    return language;
}

} // namespace vandrel
