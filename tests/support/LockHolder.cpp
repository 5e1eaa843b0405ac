#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "TestSupport.h"

using namespace vandrel;

extern char** environ;

namespace fs = std::filesystem;

namespace vandrel::test {

namespace {

class Pipe
{
public:
    Pipe()
    {
        if (pipe2(m_ends, O_CLOEXEC) != 0)
            throw std::runtime_error("pipe failed");
    }
    ~Pipe()
    {
        for (int end : m_ends) {
            if (end >= 0)
                close(end);
        }
    }
    Pipe(const Pipe&) = delete;
    Pipe& operator=(const Pipe&) = delete;

    int End(int which) const { return m_ends[which]; }
    // Hands one end over to the caller, who closes it.
    int Release(int which)
    {
        const int end = m_ends[which];
        m_ends[which] = -1;
        return end;
    }

private:
    int m_ends[2] = {-1, -1};
};

class SpawnActions
{
public:
    SpawnActions() { posix_spawn_file_actions_init(&m_actions); }
    ~SpawnActions() { posix_spawn_file_actions_destroy(&m_actions); }
    SpawnActions(const SpawnActions&) = delete;
    SpawnActions& operator=(const SpawnActions&) = delete;

    posix_spawn_file_actions_t* Get() { return &m_actions; }

private:
    posix_spawn_file_actions_t m_actions;
};

} // namespace

LockHolder::LockHolder(const fs::path& database, const std::string& transaction)
{
    // A shell that died early must fail the test, not kill it with SIGPIPE.
    std::signal(SIGPIPE, SIG_IGN);
    Pipe input;
    Pipe output;
    SpawnActions actions;
    posix_spawn_file_actions_adddup2(actions.Get(), input.End(0), STDIN_FILENO);
    posix_spawn_file_actions_adddup2(actions.Get(), output.End(1), STDOUT_FILENO);
    const std::string path = database.string();
    const char* argv[] = {"sqlite3", "-batch", "-bail", path.c_str(), nullptr};
    if (posix_spawnp(&m_pid, "sqlite3", actions.Get(), nullptr, const_cast<char**>(argv), environ)
        != 0)
        throw std::runtime_error("cannot start the sqlite3 shell");
    m_input = input.Release(1);
    m_output = output.Release(0);

    Send(transaction + ";\nSELECT 'holding';\n");
    std::string reply;
    char buffer[256];
    while (reply.find("holding\n") == std::string::npos) {
        const ssize_t got = read(m_output, buffer, sizeof buffer);
        if (got <= 0)
            throw std::runtime_error("the sqlite3 shell did not take the lock: " + reply);
        reply.append(buffer, static_cast<std::size_t>(got));
    }
}

void LockHolder::Send(const std::string& text)
{
    if (write(m_input, text.data(), text.size()) != static_cast<ssize_t>(text.size()))
        throw std::runtime_error("cannot talk to the sqlite3 shell");
}

void LockHolder::Commit()
{
    // A program that is reading the database at this moment holds off the
    // commit for as long as its read lasts: the shell waits for it, as a
    // browser's own connection would, instead of failing at once.
    Send(".timeout 10000\nCOMMIT;\n");
    close(m_input);
    m_input = -1;
    int status = 0;
    waitpid(m_pid, &status, 0);
    m_pid = -1;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "sqlite3 shell status " << status;
}

LockHolder::~LockHolder()
{
    if (m_input >= 0)
        close(m_input); // end of input: the shell rolls back and ends
    if (m_pid > 0)
        waitpid(m_pid, nullptr, 0);
    if (m_output >= 0)
        close(m_output);
}

} // namespace vandrel::test
