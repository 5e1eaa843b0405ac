#include "cli/ListCommand.h"

#include <algorithm>
#include <cstdint>
#include <iostream>
#include <vector>

#include <CLI/CLI.hpp>
#include <wx/intl.h>

#include "cli/CommonOptions.h"
#include "cli/ExitStatus.h"
#include "cli/SessionChoice.h"
#include "cli/Terminal.h"
#include "stores/ChromiumProfiles.h"
#include "stores/FirefoxProfiles.h"
#include "stores/SessionCatalogue.h"
#include "stores/StoreLocations.h"
#include "text/MessageText.h"
#include "text/TextConversion.h"

namespace vandrel::cli {

namespace {

// Whether text holds only printable ASCII characters.
template <typename Character>
bool IsPrintableAscii(const Character* text, std::size_t length)
{
    return std::all_of(text, text + length, [](Character character) {
        const auto code = static_cast<std::uint32_t>(character);
        return code >= 0x20 && code < 0x7F;
    });
}

// One line a session: its number, name and file name, tab-separated. A
// listing that broke off shows the sessions read before, and fails.
int ListSessions(const ListOptions& options)
{
    SessionCatalogue catalogue;
    SessionStore store;
    const int loaded =
        LoadCatalogue(options.sessionsFolder, options.profileFolder, catalogue, store);
    if (loaded == kExitUsage)
        return loaded;
    // Each line in one encoding: the locale's when it can show all of it (the
    // number is ASCII, the same in every locale). Written at once: a stream
    // write per field costs more than the rest of the line.
    std::string listing;
    // Room for lines of a common length at once, rather than growing (and
    // copying) it a dozen times over thousands of sessions.
    listing.reserve(catalogue.size() * 64);
    for (std::size_t row = 0; row < catalogue.size(); ++row) {
        const SessionSource& session = catalogue[row];
        const wxStringCharType* const name = session.displayName.wx_str();
        const std::size_t nameLength = session.displayName.length();
        const FilePath::string_type& file = session.listedName.native();
        listing += std::to_string(row + 1);
        listing += '\t';
        // Printable ASCII, the most common names, is the same bytes in every
        // locale and holds nothing for OneField to mend: taken as it is.
        if (IsPrintableAscii(name, nameLength) && IsPrintableAscii(file.data(), file.size())) {
            listing.append(name, name + nameLength);
            listing += '\t';
            listing.append(file.begin(), file.end());
        } else {
            listing += TerminalText(OneField(session.displayName)
                                    << '\t' << OneField(DisplayPath(session.listedName)));
        }
        listing += '\n';
    }
    std::cout << listing;
    return loaded;
}

// The Firefox profiles found, one a line, tab-separated: "*" for the one whose
// sessions folder is the default store (else nothing), its session count, its
// name and its sessions folder; then, when the folder that its prefs.js names
// is not used, why. Then the Chromium family's profiles in the same four
// fields: the browser's name in place of the mark (never "*" nor empty, so
// that a script tells the rows apart by it), the count of its session files,
// its name and its profile folder, which --profile takes.
int ListProfiles()
{
    const FirefoxFolders folders = DefaultFirefoxFolders();
    const FirefoxProfiles found = FindFirefoxProfiles(folders);
    const std::vector<ChromiumProfile> chromium = FindChromiumProfiles(DefaultChromiumFolders());
    if (found.profiles.empty() && chromium.empty()) {
        ReportError(
            TerminalText(FilledText(_("no Firefox profile found in \"%s\""), folders.firefox)));
        return kExitUsage;
    }
    for (std::size_t index = 0; index < found.profiles.size(); ++index) {
        const ProfileSessions sessions =
            FindProfileSessions(found.profiles[index], folders.separator);
        SessionCatalogue catalogue;
        ListSessionFiles(PathFromText(sessions.folder), catalogue);
        wxString line;
        line << (index == found.used ? "*" : "") << '\t' << catalogue.size() << '\t'
             << OneField(found.profiles[index].name) << '\t' << OneField(sessions.folder);
        if (!sessions.note.empty())
            line << '\t' << OneField(sessions.note);
        line << '\n';
        std::cout << TerminalText(line);
    }
    for (const ChromiumProfile& profile : chromium) {
        wxString line;
        line << ChromiumBrowserName(profile.browser) << '\t'
             << ListChromiumSessionFiles(profile.folder).size() << '\t'
             << OneField(DisplayText(profile.name)) << '\t' << OneField(DisplayPath(profile.folder))
             << '\n';
        std::cout << TerminalText(line);
    }
    return kExitSuccess;
}

} // namespace

Command AddListCommand(CLI::App& app, ListOptions& options)
{
    CLI::App* command = app.add_subcommand(
        "list",
        TerminalText(_("List the sessions of the Session Manager folder: number, name and file, "
                       "tab-separated")));
    CLI::Option* sessions = AddSessionsOption(*command, options.sessionsFolder);
    CLI::Option* profile = AddProfileOption(*command, options.profileFolder);
    command
        ->add_flag("--profiles", options.profiles,
                   TerminalText(_("list the Firefox profiles instead: \"*\" for the one used by "
                                  "default, number of sessions, name and sessions folder, "
                                  "tab-separated; then the profiles of Chrome, Chromium, Edge, "
                                  "Brave, Vivaldi and Opera: the browser, number of session "
                                  "files, name and profile folder")))
        ->excludes(sessions)
        ->excludes(profile);
    return {command, [&options] {
                return RunList(options);
            }};
}

int RunList(const ListOptions& options)
{
    return options.profiles ? ListProfiles() : ListSessions(options);
}

} // namespace vandrel::cli
