#include "cli/KeyStoreChoice.h"

#include <stdexcept>

#include "cli/Terminal.h"
#include "platform/Console.h"
#include "session/ByteSources.h"
#include "text/MessageText.h"
#include "text/TextConversion.h"

namespace vandrel::cli {

namespace {

// The first line of the file at path (without its line end) into password,
// read byte by byte so that no other copy of it is made. False, reported,
// when the file cannot be read or the line does not fit the password's room.
bool ReadPasswordFile(const FilePath& path, SecretText& password)
{
    std::string& text = password.Text();
    const std::size_t room = text.capacity();
    SessionFileSource file;
    ReadFailure failure;
    std::string problem;
    try {
        if (!file.Open(path, failure)) {
            problem = ReadFailureText(failure);
        } else {
            char byte = 0;
            while (file.Read(&byte, 1) == 1 && byte != '\n' && text.size() < room)
                text.push_back(byte);
            if (text.size() == room)
                problem = FilledUtf8(_("its first line is longer than %s bytes"), room - 1);
            else if (!text.empty() && text.back() == '\r')
                text.pop_back();
            byte = 0;
        }
    } catch (const FileReadError& error) {
        failure.code = ReadError::CannotRead;
        failure.detail = error.what();
        problem = ReadFailureText(failure);
    }
    if (problem.empty())
        return true;
    password.Clear();
    ReportError(TerminalText(
        FilledText(_("the password file \"%s\" cannot be used: %s"), DisplayPath(path), problem)));
    return false;
}

// No prompt without a password file or a terminal: the key store then says
// that a primary password was needed and none was given.
PasswordPrompt PromptOf(const KeyStoreOptions& options)
{
    if (options.passwordFile.empty() && !IsTerminal(stdin))
        return {};
    return [options](const FilePath& folder, SecretText& password) {
        if (!options.passwordFile.empty())
            return ReadPasswordFile(options.passwordFile, password);
        return ReadHiddenLine(
            TerminalText(FilledText(_("Primary password for the key store in \"%s\": "),
                                    DisplayPath(folder))),
            password.Text());
    };
}

} // namespace

CommandLineKeyStore::CommandLineKeyStore(const KeyStoreOptions& options,
                                         const FilePath& profileFolder)
    : m_store(options.folder.empty() ? profileFolder : options.folder), m_prompt(PromptOf(options))
{
}

RunOptions CommandLineKeyStore::ReadingOptions(bool closedWindowsAndTabs)
{
    RunOptions options;
    options.read.keyStore = &m_store;
    options.read.closedWindowsAndTabs = closedWindowsAndTabs;
    if (m_prompt)
        options.askPassword = [prompt = m_prompt](const SessionSource&, const FilePath& folder,
                                                  SecretText& password) {
            return prompt(folder, password);
        };
    return options;
}

} // namespace vandrel::cli
