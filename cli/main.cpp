// vandrel-cli: lists, shows and imports Session Manager sessions into Session
// Buddy, or exports them for today's browsers, without a window, through the
// same core calls as the main dialog.

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#ifdef _WIN32
#include <io.h>
#else
#include <sys/ioctl.h>
#include <unistd.h>
#endif

#include <CLI/CLI.hpp>
#include <wx/filename.h>
#include <wx/init.h>
#include <wx/log.h>

#ifdef _WIN32
#include <windows.h>
#include <shellapi.h>
#endif

#include "export/ExportRun.h"
#include "import/ImportRun.h"
#include "text/UrlList.h"
#include "import/WindowsJson.h"
#include "session/SessionFile.h"
#include "stores/FirefoxProfiles.h"
#include "stores/SessionBuddyDatabase.h"
#include "stores/SessionCatalogue.h"
#include "stores/StoreLocations.h"
#include "text/TextConversion.h"

using namespace vandrel;

namespace {

constexpr int kExitSuccess = 0;
constexpr int kExitSomeFailed = 1; // also: a store found but unusable, output not written
constexpr int kExitUsage = 2;      // bad usage, or a store that was not found

// What the user asked for; an empty folder text (the option left out) means
// the default store. Paths are the arguments' bytes, as the core carries them.
struct Request
{
    FilePath sessionsFolder;
    FilePath buddyFolder;
    FilePath sessionFile;
    std::vector<int> onlyRows;
    bool dryRun = false;
    bool allowDuplicates = false;
    ExportFormat format = ExportFormat::SessionBuddy;
    std::string outputFile = "-";
};

// A path as the terminal shows it.
std::string ShownPath(const FilePath& path)
{
    return LocaleText(DisplayText(path));
}

void ReportError(const std::string& message)
{
    std::cerr << "vandrel-cli: " << message << '\n';
}

bool LoadCatalogue(const FilePath& folderArgument, SessionCatalogue& catalogue)
{
    FilePath folder = folderArgument;
    if (folderArgument.empty()) {
        wxString defaultFolder;
        GetDefaultFirefoxStorePath(defaultFolder);
        folder = PathFromText(defaultFolder);
    }
    if (ListSessionFiles(folder, catalogue))
        return true;
    ReportError("Session Manager store not found: no session files in \"" + ShownPath(folder)
                + "\"");
    return false;
}

// kExitSuccess with databasePath set, kExitUsage when the folder holds no
// Session Buddy database, kExitSomeFailed when it holds one that cannot be
// used (locked by a running Chrome, damaged).
int LocateDatabase(const FilePath& folderArgument, std::string& databasePath)
{
    // The database's path reaches SQLite as UTF-8, so the folder is taken as
    // the text that UTF-8 spells.
    wxString folder = DisplayText(folderArgument);
    if (folderArgument.empty())
        GetDefaultChromeStorePath(folder);
    wxString fileName;
    std::string problem;
    if (FindSessionBuddyDatabase(folder, fileName, problem)) {
        databasePath = SessionBuddyDatabasePath(folder, fileName).utf8_string();
        return kExitSuccess;
    }
    if (!problem.empty()) {
        ReportError("Session Buddy store cannot be used: \""
                    + LocaleText(SessionBuddyDatabasePath(folder, fileName)) + "\": " + problem);
        return kExitSomeFailed;
    }
    ReportError("Session Buddy store not found: no database named 1 to 9 holding SavedSessions "
                "in \""
                + LocaleText(folder) + "\"");
    return kExitUsage;
}

// The catalogue indexes the user picked with 1-based row numbers, in
// catalogue order and each once, as the dialog's check marks would; all rows
// when none were given.
bool SelectRows(const std::vector<int>& onlyRows, std::size_t rowCount,
                std::vector<std::size_t>& rows)
{
    rows.clear();
    if (onlyRows.empty()) {
        for (std::size_t row = 0; row < rowCount; ++row)
            rows.push_back(row);
        return true;
    }
    for (int number : onlyRows) {
        if (number < 1 || static_cast<std::size_t>(number) > rowCount) {
            ReportError("--only: there is no session " + std::to_string(number) + "; the list has "
                        + std::to_string(rowCount) + " (see vandrel-cli list)");
            return false;
        }
        rows.push_back(static_cast<std::size_t>(number) - 1);
    }
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return true;
}

// The run's items for the chosen catalogue rows.
std::vector<ImportItem> ItemsOfRows(const SessionCatalogue& catalogue,
                                    const std::vector<std::size_t>& rows)
{
    std::vector<ImportItem> items;
    for (std::size_t row : rows)
        items.push_back({catalogue[row].path, catalogue[row].displayName});
    return items;
}

std::string DescribeSession(std::size_t row, const SessionCatalogueEntry& entry)
{
    return LocaleText(wxString() << row + 1 << " \"" << entry.displayName << "\" ("
                                 << DisplayText(entry.path) << ")");
}

// Makes text one field of list's tab-separated lines: tabs and line breaks
// become spaces.
void MakeOneField(wxString& text)
{
    for (wxUniCharRef ch : text) {
        const wxUniChar value = ch;
        if (value == '\t' || value == '\n' || value == '\r' || value == '\v' || value == '\f')
            ch = ' ';
    }
}

// The file name of a listed session, as shown: what follows the last
// separator, since the catalogue joins the folder and the file name with one
// and no file name holds one.
wxString ShownFileName(const FilePath& path)
{
    static const std::string separators = wxFileName::GetPathSeparators().utf8_string();
    const std::size_t lastSeparator = path.find_last_of(separators);
    return DisplayText(
        std::string_view(path).substr(lastSeparator == std::string::npos ? 0 : lastSeparator + 1));
}

int RunList(const Request& request)
{
    SessionCatalogue catalogue;
    if (!LoadCatalogue(request.sessionsFolder, catalogue))
        return kExitUsage;
    // Each line in one encoding: the locale's when it can show all of it (the
    // number is ASCII, the same in every locale). Written at once: a stream
    // write per field costs more than the rest of the line.
    std::string listing;
    for (std::size_t row = 0; row < catalogue.size(); ++row) {
        wxString name = catalogue[row].displayName;
        wxString fileName = ShownFileName(catalogue[row].path);
        MakeOneField(name);
        MakeOneField(fileName);
        listing += std::to_string(row + 1) + '\t' + LocaleText(name << '\t' << fileName) + '\n';
    }
    std::cout << listing;
    return kExitSuccess;
}

// The Firefox profiles found, one a line, tab-separated: "*" for the one whose
// sessions folder is the default store (else nothing), its session count, its
// name and its sessions folder.
int RunListProfiles()
{
    const FirefoxFolders folders = DefaultFirefoxFolders();
    const FirefoxProfiles found = FindFirefoxProfiles(folders);
    if (found.profiles.empty()) {
        ReportError("no Firefox profile found in \"" + LocaleText(folders.firefox) + "\"");
        return kExitUsage;
    }
    for (std::size_t index = 0; index < found.profiles.size(); ++index) {
        const wxString sessions = ProfileSessionsFolder(found.profiles[index], folders.separator);
        SessionCatalogue catalogue;
        ListSessionFiles(PathFromText(sessions), catalogue);
        wxString line;
        line << (index == found.used ? "*" : "") << '\t' << catalogue.size() << '\t'
             << found.profiles[index].name << '\t' << sessions << '\n';
        std::cout << LocaleText(line);
    }
    return kExitSuccess;
}

bool ReadRequestedSession(const Request& request, SessionData& session)
{
    std::string reason;
    if (ReadSessionData(request.sessionFile, session, reason))
        return true;
    ReportError(std::string(kFailedToReadSession) + " " + ShownPath(request.sessionFile) + ": "
                + reason);
    return false;
}

int RunUrls(const Request& request)
{
    SessionData session;
    if (!ReadRequestedSession(request, session))
        return kExitSomeFailed;
    std::cout << LocaleText(UrlListText(session));
    return kExitSuccess;
}

int RunJson(const Request& request)
{
    SessionData session;
    if (!ReadRequestedSession(request, session))
        return kExitSomeFailed;
    WriteWindowsJson(session, std::cout);
    std::cout << '\n';
    return kExitSuccess;
}

// "Importing 120 of 2,006: <name>" on standard error while a run goes on,
// rewritten in place and cleared at the end; only when standard error is a
// terminal, so that logs and pipes get the report alone.
class ProgressLine
{
public:
    ProgressLine() : m_shown(isatty(fileno(stderr)) != 0), m_width(TerminalWidth()) {}
    ~ProgressLine()
    {
        if (m_shown)
            std::cerr << '\r' << std::string(m_length, ' ') << '\r' << std::flush;
    }
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;

    ImportProgress Callback() const
    {
        if (!m_shown)
            return {};
        return [this](std::size_t item, std::size_t count, const wxString& name) {
            Show(ImportProgressText(item, count, name));
            return true;
        };
    }

private:
    // Cut to the terminal's width, so that the line never wraps and "\r"
    // always returns to its start.
    void Show(const wxString& text) const
    {
        const wxString line = text.Left(m_width - 1);
        std::cerr << '\r' << LocaleText(line);
        if (line.length() < m_length)
            std::cerr << std::string(m_length - line.length(), ' ');
        std::cerr << std::flush;
        m_length = std::max(m_length, line.length());
    }

    static std::size_t TerminalWidth()
    {
#ifdef TIOCGWINSZ
        winsize size{};
        if (ioctl(fileno(stderr), TIOCGWINSZ, &size) == 0 && size.ws_col > 1)
            return size.ws_col;
#endif
        return 80;
    }

    bool m_shown;
    std::size_t m_width;
    mutable std::size_t m_length = 0; // the longest line written, in characters
};

int RunImportCommand(const Request& request)
{
    SessionCatalogue catalogue;
    std::string databasePath;
    std::vector<std::size_t> rows;
    if (!LoadCatalogue(request.sessionsFolder, catalogue))
        return kExitUsage;
    if (const int located = LocateDatabase(request.buddyFolder, databasePath);
        located != kExitSuccess)
        return located;
    if (!SelectRows(request.onlyRows, catalogue.size(), rows))
        return kExitUsage;

    const std::vector<ImportItem> items = ItemsOfRows(catalogue, rows);
    const ImportMode mode = request.dryRun ? ImportMode::DryRun : ImportMode::Write;
    const Duplicates duplicates = request.allowDuplicates ? Duplicates::Allow : Duplicates::Skip;
    ImportResult result;
    {
        const ProgressLine progress;
        result = RunImport(items, SavedSessionsDestination(databasePath, mode, duplicates),
                           progress.Callback());
    }

    auto failure = result.failures.begin();
    auto alreadyThere = result.alreadyThere.begin();
    for (std::size_t item = 0; item < items.size(); ++item) {
        const std::string session = DescribeSession(rows[item], catalogue[rows[item]]);
        if (failure != result.failures.end() && failure->item == item) {
            std::cerr << (request.dryRun ? "Would fail to import session "
                                         : "Failed to import session ")
                      << session << ": " << failure->reason << '\n';
            ++failure;
        } else if (alreadyThere != result.alreadyThere.end() && *alreadyThere == item) {
            std::cout << "Already in Session Buddy, " << (request.dryRun ? "would not be" : "not")
                      << " added again: session " << session << '\n';
            ++alreadyThere;
        } else if (request.dryRun) {
            std::cout << "Would import session " << session << '\n';
        }
    }
    if (request.dryRun)
        std::cout << result.imported << " of " << result.checked
                  << " would be imported (dry run: the database was not changed)\n";
    else
        std::cout << LocaleText(ImportSummaryMessage(result.imported, result.checked)) << '\n';
    if (const std::size_t there = result.alreadyThere.size(); there > 0) {
        const bool one = there == 1;
        std::cout << there << " of them "
                  << (request.dryRun ? (one ? "is" : "are") : (one ? "was" : "were"))
                  << " already in Session Buddy (--allow-duplicates adds " << (one ? "it" : "them")
                  << " again)\n";
    }
    return result.failures.empty() ? kExitSuccess : kExitSomeFailed;
}

int RunExportCommand(const Request& request)
{
    SessionCatalogue catalogue;
    std::vector<std::size_t> rows;
    if (!LoadCatalogue(request.sessionsFolder, catalogue)
        || !SelectRows(request.onlyRows, catalogue.size(), rows))
        return kExitUsage;

    const ExportResult result =
        RunExport(ItemsOfRows(catalogue, rows), request.format, request.outputFile);
    for (const FailedSession& failure : result.run.failures) {
        const std::size_t row = rows[failure.item];
        std::cerr << "Failed to export session " << DescribeSession(row, catalogue[row]) << ": "
                  << failure.reason << '\n';
    }
    const bool toStandardOutput = request.outputFile == "-";
    if (!result.fileProblem.empty())
        ReportError(
            (toStandardOutput ? std::string("standard output") : "\"" + request.outputFile + "\"")
            + " was not written: " + result.fileProblem);
    // The summary stays out of an export that goes to standard output.
    (toStandardOutput || result.toStandardOutput ? std::cerr : std::cout)
        << LocaleText(ExportSummaryMessage(result.run.imported, result.run.checked)) << '\n';
    return result.run.failures.empty() && result.fileProblem.empty() ? kExitSuccess
                                                                     : kExitSomeFailed;
}

int RunCommand(int argc, char** argv)
{
    CLI::App app("Copies sessions saved by Firefox's Session Manager into Chrome's Session Buddy.",
                 "vandrel-cli");
    app.footer("Exit status: 0 when everything went in (or out, for export), 1 when some session "
               "could not be read, imported or exported, when a store was found but cannot be "
               "used (a database locked by a running Chrome) or when the output cannot be "
               "written, 2 on bad usage or when a store was not found.");
    // Not required by the parser, so that a misspelt command is reported as such.
    app.require_subcommand(0, 1);
    Request request;
    const std::string sessionsHelp = "Session Manager sessions folder (default: the sessions "
                                     "folder of the Firefox profile marked by list --profiles)";
    const std::string sessionFileHelp = "a Session Manager session file";
    // An empty folder (an unset shell variable) must not fall back to the
    // user's real profile: leaving the option out does that.
    const CLI::Validator folderGiven(
        [](std::string& text) -> std::string {
            return text.empty() ? "an empty folder; leave the option out for the default store"
                                : "";
        },
        "");

    CLI::App* list = app.add_subcommand("list",
                                        "List the sessions of the Session Manager folder: "
                                        "number, name and file, tab-separated");
    CLI::Option* listSessions =
        list->add_option("--sessions", request.sessionsFolder, sessionsHelp)->check(folderGiven);
    bool listProfiles = false;
    list->add_flag("--profiles", listProfiles,
                   "list the Firefox profiles instead: \"*\" for the one used by default, number "
                   "of sessions, name and sessions folder, tab-separated")
        ->excludes(listSessions);

    CLI::App* urls = app.add_subcommand("urls",
                                        "Show the tab addresses of a session file, one a "
                                        "line, with [Window<n>] headers when it has several");
    urls->add_option("FILE", request.sessionFile, sessionFileHelp)->required();

    CLI::App* json = app.add_subcommand("json",
                                        "Show the windows text that importing a session "
                                        "file would store in Session Buddy");
    json->add_option("FILE", request.sessionFile, sessionFileHelp)->required();

    CLI::App* import = app.add_subcommand("import",
                                          "Import the sessions into Session Buddy (close "
                                          "Chrome first)");
    import->add_option("--sessions", request.sessionsFolder, sessionsHelp)->check(folderGiven);
    import
        ->add_option("--buddy", request.buddyFolder,
                     "Session Buddy database folder (default: the extension's folder in "
                     "Chrome's Default profile)")
        ->check(folderGiven);
    const CLI::Validator rowNumber(
        [](std::string& text) -> std::string {
            const bool number = !text.empty()
                && text.find_first_not_of("0123456789") == std::string::npos
                && text.find_first_not_of('0') != std::string::npos;
            return number ? "" : "\"" + text + "\" is not a session number of vandrel-cli list";
        },
        "");
    const auto addOnly = [&](CLI::App* command, const std::string& help) {
        command->add_option("--only", request.onlyRows, help)
            ->delimiter(',')
            ->type_name("N[,N...]")
            ->check(rowNumber);
    };
    addOnly(import, "import only these sessions, numbered as by list");
    import->add_flag("--allow-duplicates", request.allowDuplicates,
                     "import a session even when its identical row is already in Session Buddy "
                     "(by default it is left out and reported as already there)");
    import->add_flag("--dry-run", request.dryRun,
                     "read the sessions and report what would be imported; write nothing");

    CLI::App* exportCommand = app.add_subcommand(
        "export", "Write the sessions into one file that today's browsers and add-ons import");
    std::string formats;
    for (ExportFormat format :
         {ExportFormat::SessionBuddy, ExportFormat::Bookmarks, ExportFormat::TabSessionManager})
        formats += std::string(formats.empty() ? "" : ", ") + ExportFormatKey(format) + " ("
            + ExportFormatTitle(format) + ", ." + ExportFileExtension(format) + ")";
    std::string formatKey; // its check keeps the format it names in the request
    exportCommand->add_option("--format", formatKey, "the file to write: " + formats)
        ->required()
        ->type_name("FORMAT")
        ->check(CLI::Validator(
            [&request](std::string& text) -> std::string {
                return ExportFormatFromKey(text, request.format)
                    ? ""
                    : "unknown format \"" + text + "\"";
            },
            ""));
    exportCommand->add_option("--sessions", request.sessionsFolder, sessionsHelp)
        ->check(folderGiven);
    addOnly(exportCommand, "export only these sessions, numbered as by list");
    exportCommand
        ->add_option("-o,--output", request.outputFile,
                     "the file to write, replaced only once complete (default, or \"-\": "
                     "standard output)")
        ->type_name("FILE")
        ->check(CLI::Validator(
            [](std::string& text) -> std::string {
                return text.empty() ? "an empty file name; \"-\" or leaving the option out "
                                      "writes to standard output"
                                    : "";
            },
            ""));

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        // Help goes to stdout with success; every other parse error is bad usage.
        return app.exit(error) == 0 ? kExitSuccess : kExitUsage;
    }

    if (app.get_subcommands().empty()) {
        ReportError(
            "a command is required: list, urls, json, import or export (see vandrel-cli --help)");
        return kExitUsage;
    }

    wxInitializer initializer(argc, argv);
    if (!initializer.IsOk()) {
        ReportError("cannot initialise wxWidgets");
        return kExitSomeFailed;
    }
    // Failures are reported in this program's own words only.
    wxLogNull noLibraryMessages;

    if (list->parsed())
        return listProfiles ? RunListProfiles() : RunList(request);
    if (urls->parsed())
        return RunUrls(request);
    if (json->parsed())
        return RunJson(request);
    if (exportCommand->parsed())
        return RunExportCommand(request);
    return RunImportCommand(request);
}

#ifdef _WIN32
// Windows hands main() its arguments in the ANSI code page, which cannot
// spell every file name: the UTF-16 command line instead, in UTF-8, the
// form in which the core carries paths on Windows.
std::vector<std::string> Utf8Arguments()
{
    int count = 0;
    wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::string> utf8;
    for (int index = 0; arguments && index < count; ++index)
        utf8.push_back(wxString(arguments[index]).utf8_string());
    LocalFree(arguments);
    return utf8;
}
#endif

} // namespace

int main(int argc, char** argv)
{
    // LocaleText follows the C library's locale: make that the user's.
    std::setlocale(LC_ALL, "");

#ifdef _WIN32
    std::vector<std::string> arguments = Utf8Arguments();
    std::vector<char*> argumentPointers;
    for (std::string& argument : arguments)
        argumentPointers.push_back(argument.data());
    argumentPointers.push_back(nullptr);
    argc = static_cast<int>(arguments.size());
    argv = argumentPointers.data();
#endif
    const int exitCode = RunCommand(argc, argv);
    // Output that did not reach its file (a full disk, a closed pipe) must
    // not end as a success.
    std::cout.flush();
    errno = 0;
    if (!std::cout || std::fflush(stdout) != 0 || std::ferror(stdout)) {
        ReportError(std::string("cannot write to standard output")
                    + (errno ? std::string(": ") + std::strerror(errno) : std::string()));
        return kExitSomeFailed;
    }
    return exitCode;
}
