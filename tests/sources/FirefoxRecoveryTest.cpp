// A real Firefox writes its recovery file, and Vandrel gets the tabs back
// out of it after the browser has crashed: through the session reader,
// through vandrel-cli urls on the file, and from the profile's list.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <sstream>

#include "ChildProgram.h"
#include "HeadlessFirefox.h"
#include "TestSupport.h"

using namespace std::chrono_literals;
using vandrel::SessionData;
using vandrel::test::HeadlessFirefox;

namespace fs = std::filesystem;

namespace {

std::int64_t MillisecondsNow()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// Every tab of the window as "title <address>".
std::vector<std::string> Tabs(const vandrel::WindowData& window)
{
    std::vector<std::string> tabs;
    for (const auto& tab : window.tabs)
        tabs.push_back(tab.title + " <" + tab.url + ">");
    return tabs;
}

bool HoldsAll(const std::vector<std::string>& found, const std::vector<std::string>& wanted)
{
    return std::all_of(wanted.begin(), wanted.end(), [&](const std::string& each) {
        return std::find(found.begin(), found.end(), each) != found.end();
    });
}

// Whether the session reader reads the file, and one of its windows holds
// all the tabs wanted.
bool AnyWindowHolds(const fs::path& file, const std::vector<std::string>& wanted)
{
    SessionData session;
    vandrel::ReadFailure failure;
    return vandrel::test::ReadSessionFile(file, session, failure)
        && std::any_of(session.windows.begin(), session.windows.end(),
                       [&](const auto& window) { return HoldsAll(Tabs(window), wanted); });
}

// The lines vandrel-cli prints for arguments; the test fails unless it exits 0.
std::vector<std::string> CliLines(const std::vector<std::string>& arguments, const fs::path& folder)
{
    std::vector<std::string> command = {VANDREL_CLI};
    command.insert(command.end(), arguments.begin(), arguments.end());
    vandrel::test::ChildProgram cli(command, folder);
    EXPECT_EQ(cli.Wait(), 0) << cli.Errors();
    std::vector<std::string> lines;
    std::istringstream output(cli.Output());
    for (std::string line; std::getline(output, line);)
        lines.push_back(line);
    return lines;
}

} // namespace

TEST(FirefoxRecovery, TabsComeBackFromTheRecoveryFileAfterACrash)
{
    const vandrel::test::TempDir temp;
    const std::vector<std::pair<std::string, std::string>> pages = {
        {"first.html", "<!DOCTYPE html><title>First page</title><p>One"},
        {"second.html", "<!DOCTYPE html><title>Second page</title><p>Two"},
    };
    std::vector<std::string> addresses;
    for (const auto& [name, html] : pages) {
        vandrel::test::WriteFile(temp / name, html);
        addresses.push_back("file://" + (temp / name).string());
    }
    const std::vector<std::string> tabs = {"First page <" + addresses[0] + ">",
                                           "Second page <" + addresses[1] + ">"};

    const std::int64_t started = MillisecondsNow();
    // Firefox saves its state every 500 ms instead of every 15 s.
    HeadlessFirefox firefox(temp.Path(), {{"browser.sessionstore.interval", "500"}}, addresses);
    if (!firefox.Started())
        GTEST_SKIP() << firefox.Problem();
    const fs::path recovery = firefox.Profile() / "sessionstore-backups" / "recovery.jsonlz4";
    ASSERT_TRUE(firefox.WaitUntil([&] { return AnyWindowHolds(recovery, tabs); }, 60s))
        << "Firefox's recovery file did not come to hold both pages: " << firefox.Problem();
    // As after a crash: no chance to write anything more.
    firefox.Kill();

    const std::int64_t ended = MillisecondsNow();

    SessionData session;
    vandrel::ReadFailure failure;
    ASSERT_TRUE(vandrel::test::ReadSessionFile(recovery, session, failure))
        << vandrel::ReadFailureText(failure);
    // Two tabs of one window, with their titles, side by side in the order
    // they were opened.
    const auto window =
        std::find_if(session.windows.begin(), session.windows.end(),
                     [&](const auto& each) { return HoldsAll(Tabs(each), {tabs[0]}); });
    ASSERT_NE(window, session.windows.end());
    const std::vector<std::string> read = Tabs(*window);
    const auto first = std::find(read.begin(), read.end(), tabs[0]);
    ASSERT_NE(first + 1, read.end());
    EXPECT_EQ(first[1], tabs[1]);
    // Named for what it is, and dated by Firefox's last save.
    EXPECT_EQ(session.name.rfind("Firefox – last session before the crash (recovery.jsonlz4, ", 0),
              0u)
        << session.name;
    EXPECT_GE(session.milliseconds, started);
    EXPECT_LE(session.milliseconds, ended);

    // Given as a path, the file's addresses come out of vandrel-cli urls.
    EXPECT_TRUE(HoldsAll(CliLines({"urls", recovery.string()}, temp.Path()), addresses));

    // The profile's list names the recovery file, last session before the
    // crash; urls takes it by its number.
    const std::string profile = firefox.Profile().string();
    const std::string fileColumn = "\tsessionstore-backups/recovery.jsonlz4";
    std::string number;
    for (const std::string& row : CliLines({"list", "--profile", profile}, temp.Path()))
        if (row.size() > fileColumn.size()
            && row.compare(row.size() - fileColumn.size(), fileColumn.size(), fileColumn) == 0) {
            EXPECT_NE(row.find("last session before the crash (recovery.jsonlz4, "),
                      std::string::npos)
                << row;
            number = row.substr(0, row.find('\t'));
        }
    ASSERT_FALSE(number.empty()) << "the profile's list names no recovery file";
    EXPECT_TRUE(HoldsAll(CliLines({"urls", "--profile", profile, number}, temp.Path()), addresses));
}
