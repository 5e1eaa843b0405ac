/*
 * Builds the command-line options that several vandrel-cli commands share, each writing its parsed
 * text straight into a field that the caller owns through a callback that captures it by
 * reference, so those fields must outlive parsing. Path and folder options turn text into a
 * FilePath with PathFromArgument only when the option is given. Folder options add a check that
 * refuses empty text, so an empty field can only mean the option was left out. The --only option
 * splits its argument on commas, and CLI11 checks each item before the callback rebuilds the list
 * as SessionItems. All help and error texts go through translation and TerminalText.
 */
#include "cli/CommonOptions.h"

#include <CLI/CLI.hpp>
#include <wx/intl.h>

#include "cli/Terminal.h"
#include "text/MessageText.h"

namespace vandrel::cli {

namespace {

// An empty folder (an unset shell variable) must not fall back to the user's
// real profile: leaving the option out does that.
const CLI::Validator kFolderGiven(
    [](std::string& text) -> std::string {
        // Follows CLI11's validator rule: an empty string accepts the text and any other string is
        // the error shown. Empty is refused because an empty folder field already means the
        // default store.
        return text.empty()
            ? TerminalText(_("an empty folder; leave the option out for the default store"))
            : "";
    },
    "");

// True when an item names a session by its number of list rather than by its
// file name: digits only.
bool IsSessionNumber(const std::string& item)
{
    // For example, "12" and "007" are session numbers, while "1a" and "" are not.
    return !item.empty() && item.find_first_not_of("0123456789") == std::string::npos;
}

// An item of --only: a session number of list (never 0) or a file name.
const CLI::Validator kSessionItem(
    [](std::string& text) -> std::string {
        if (text.empty())
            return TerminalText(
                _("an empty item; give a session number or file name of vandrel-cli list"));
        // A numeral made only of zeros, such as "0" or "000", is refused because list numbers its
        // sessions from 1. Other numerals pass here and are matched against the catalogue later.
        if (IsSessionNumber(text) && text.find_first_not_of('0') == std::string::npos)
            return TerminalText(
                FilledText(_("\"%s\" is not a session number of vandrel-cli list"), text));
        return "";
    },
    "");

// wxTRANSLATE only marks the text for message extraction. The lookup happens in wxGetTranslation
// when AddSessionsOption adds the option.
const char kSessionsHelp[] = wxTRANSLATE(
    "Session Manager sessions folder, or a Firefox profile folder for its store, or one file "
    "of sessions such as Session Buddy's database (default: the store of the Firefox profile "
    "marked by list --profiles)");
const char kProfileHelp[] = wxTRANSLATE(
    "the Firefox profile folder whose sessions are listed: its Session Manager folder (unless "
    "--sessions names another), its closed windows and Firefox's own session files (default: "
    "the profile marked by list --profiles)");

} // namespace

CLI::Option* AddPathOption(CLI::App& command, const std::string& name, FilePath& path,
                           const std::string& help)
{
    // The callback holds a reference to path, so the caller's field must stay alive until parsing
    // ends. Left out, the option leaves path as it was.
    return command.add_option_function<std::string>(
        name, [&path](const std::string& text) { path = PathFromArgument(text); }, help);
}

CLI::Option* AddFolderOption(CLI::App& command, const std::string& name, FilePath& folder,
                             const std::string& help)
{
    // CLI11 runs the check before the callback, so empty text never reaches folder.
    return AddPathOption(command, name, folder, help)->check(kFolderGiven);
}

SessionItem SessionItemOf(const std::string& argument)
{
    // The path is always filled, but the number only when the item is all digits. For example, "3"
    // gives {"3", path "3"} and "a.session" gives {"", path "a.session"}.
    return {IsSessionNumber(argument) ? argument : std::string(), PathFromArgument(argument)};
}

CLI::Option* AddSessionsOption(CLI::App& command, FilePath& sessionsFolder)
{
    return AddFolderOption(command, "--sessions", sessionsFolder,
                           TerminalText(wxGetTranslation(kSessionsHelp)));
}

CLI::Option* AddProfileOption(CLI::App& command, FilePath& profileFolder)
{
    // type_name sets the placeholder that help shows after the option.
    return AddFolderOption(command, "--profile", profileFolder,
                           TerminalText(wxGetTranslation(kProfileHelp)))
        ->type_name("DIR");
}

void AddOnlyOption(CLI::App& command, std::vector<SessionItem>& only, const wxString& help)
{
    command
        .add_option_function<std::vector<std::string>>(
            "--only",
            [&only](const std::vector<std::string>& items) {
                // The callback receives every item at once, so clearing first makes only holds
                // exactly the given items and nothing from a preset value.
                only.clear();
                for (const std::string& item : items)
                    only.push_back(SessionItemOf(item));
            },
            TerminalText(help))
        ->delimiter(',')
        ->type_name("N|FILE[,...]")
        ->check(kSessionItem);
}

void AddKeyStoreOptions(CLI::App& command, KeyStoreOptions& keyStore)
{
    AddFolderOption(command, "--key-store", keyStore.folder,
                    TerminalText(_("the Firefox profile folder whose key store (key4.db or "
                                   "key3.db) decrypts encrypted sessions (default: the profile "
                                   "folder holding the sessions folder)")))
        ->type_name("DIR");
    AddPathOption(command, "--password-file", keyStore.passwordFile,
                  TerminalText(_("read the key store's primary password from the first line of "
                                 "FILE (default: asked at the terminal, when there is one)")))
        ->type_name("FILE")
        ->check(CLI::Validator(
            [](std::string& text) -> std::string {
                // An empty name is refused because an empty passwordFile already means asking at
                // the terminal.
                return text.empty() ? TerminalText(_("an empty file name")) : "";
            },
            ""));
}

void AddClosedOption(CLI::App& command, bool& closedWindowsAndTabs)
{
    // add_flag sets the bool to true only when --closed is given, and otherwise leaves its value.
    command.add_flag("--closed", closedWindowsAndTabs,
                     TerminalText(_("include the windows and tabs closed before the session was "
                                    "saved: each closed window, and each window's closed tabs, "
                                    "as one more window")));
}

} // namespace vandrel::cli
