/*
 * Gives the program its terminal: hidden line input, the width in columns and, on Windows, a
 * stream buffer that turns the UTF-8 text of std::cout and std::cerr into UTF-16 console writes.
 * Both platforms' ReadHiddenLine share ReadLineOf, which takes one byte at a time from a callback,
 * so the line exists only in the caller's string. On Windows each query goes through ConsoleOf,
 * which takes a stream for a console only when its console mode can be read; a redirected file or
 * pipe keeps its own buffer and gets the UTF-8 bytes unchanged.
 */
#include "platform/Console.h"

#ifdef _WIN32
#include <io.h>
#include <iostream>
#include <streambuf>
#include <string>
#include <windows.h>
#else
#include <iostream>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>
#endif

namespace vandrel {

namespace {

// One line into line, without its line end (LF or CR LF), readByte giving
// each byte (false at the end); false at the end before any byte. Byte by
// byte and unbuffered, so that the line is never held anywhere but in line.
template <typename ReadByte>
bool ReadLineOf(ReadByte readByte, std::string& line)
{
    line.clear();
    char byte = 0;
    // more tells an input end apart from a line end: an empty line ended by LF returns true, an
    // end with nothing read returns false, and a last line without LF is returned too.
    bool more = false;
    while ((more = readByte(byte)) && byte != '\n')
        line.push_back(byte);
    // Only a CR right before the line end goes, so ab followed by CR LF gives ab.
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return more || !line.empty();
}

constexpr std::size_t kUnknownWidth = 80;

} // namespace

#ifdef _WIN32

namespace {

// A stream buffer that takes UTF-8 and writes it to a console as UTF-16. A
// character split between two writes waits for its remaining bytes.
class ConsoleBuffer : public std::streambuf
{
public:
    explicit ConsoleBuffer(HANDLE console) : m_console(console) {}

protected:
    int_type overflow(int_type ch) override
    {
        // An end-of-file argument asks for what is pending to be written out; it is not a
        // character.
        if (traits_type::eq_int_type(ch, traits_type::eof()))
            return sync() == 0 ? traits_type::not_eof(ch) : traits_type::eof();
        m_pending.push_back(traits_type::to_char_type(ch));
        // Text without a line end stays pending until a newline, an xsputn or a flush.
        if (ch == '\n')
            return sync() == 0 ? ch : traits_type::eof();
        return ch;
    }

    std::streamsize xsputn(const char* text, std::streamsize count) override
    {
        m_pending.append(text, static_cast<std::size_t>(count));
        return sync() == 0 ? count : 0;
    }

    int sync() override
    {
        const std::size_t complete = CompletePrefix();
        if (complete == 0)
            return 0;
        // The first call only measures the UTF-16 length so that wide can be sized; the second
        // converts.
        const int wideLength = MultiByteToWideChar(CP_UTF8, 0, m_pending.data(),
                                                   static_cast<int>(complete), nullptr, 0);
        std::wstring wide(static_cast<std::size_t>(wideLength), L'\0');
        MultiByteToWideChar(CP_UTF8, 0, m_pending.data(), static_cast<int>(complete), wide.data(),
                            wideLength);
        m_pending.erase(0, complete);
        DWORD written = 0;
        // WriteConsoleW may take fewer characters than given, so the loop resumes after what was
        // written; a write of none counts as failure, which ends the loop.
        for (std::size_t at = 0; at < wide.size(); at += written) {
            if (!WriteConsoleW(m_console, wide.data() + at, static_cast<DWORD>(wide.size() - at),
                               &written, nullptr)
                || written == 0)
                return -1;
        }
        return 0;
    }

private:
    // The length of the pending bytes without a last character whose bytes
    // are not all there yet.
    std::size_t CompletePrefix() const
    {
        std::size_t start = m_pending.size();
        // A UTF-8 character has at most 4 bytes, so at most 3 trailing continuation bytes are
        // passed over in search of its lead byte. Example: pending a, E2, 82: 82 is a
        // continuation, E2 leads a 3-byte character of which 2 bytes are there, so 1 is returned
        // and the two bytes wait.
        for (int back = 0; back < 3 && start > 0; ++back) {
            const auto byte = static_cast<unsigned char>(m_pending[start - 1]);
            if ((byte & 0xC0) != 0x80) {
                const std::size_t length = byte >= 0xF0 ? 4
                    : byte >= 0xE0                      ? 3
                    : byte >= 0xC0                      ? 2
                                                        : 1;
                return m_pending.size() - (start - 1) < length ? start - 1 : m_pending.size();
            }
            --start;
        }
        return m_pending.size();
    }

    HANDLE m_console;
    std::string m_pending;
};

HANDLE ConsoleOf(std::FILE* stream)
{
    const HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
    DWORD mode = 0;
    return handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode) ? handle : nullptr;
}

} // namespace

bool PrepareStandardStreams()
{
    std::ostream* streams[2] = {&std::cout, &std::cerr};
    std::FILE* files[2] = {stdout, stderr};
    for (int index = 0; index < 2; ++index) {
        if (const HANDLE console = ConsoleOf(files[index])) {
            // Lives as long as the program: the streams write until its end.
            streams[index]->rdbuf(new ConsoleBuffer(console));
        }
    }
    return true;
}

bool IsTerminal(std::FILE* stream)
{
    return ConsoleOf(stream) != nullptr;
}

std::size_t TerminalWidth(std::FILE* stream)
{
    CONSOLE_SCREEN_BUFFER_INFO info;
    // The visible window's columns, counted inclusively; a width of one column or less falls back
    // to kUnknownWidth.
    if (const HANDLE console = ConsoleOf(stream); console
        && GetConsoleScreenBufferInfo(console, &info)
        && info.srWindow.Right - info.srWindow.Left > 0)
        return static_cast<std::size_t>(info.srWindow.Right - info.srWindow.Left + 1);
    return kUnknownWidth;
}

bool ReadHiddenLine(const std::string& prompt, std::string& line)
{
    const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    DWORD mode = 0;
    if (input == INVALID_HANDLE_VALUE || !GetConsoleMode(input, &mode))
        return false;
    std::cerr << prompt << std::flush;
    // Echo is off only while the line is read, and the saved mode is put back afterwards whether
    // or not a line came.
    SetConsoleMode(input, mode & ~static_cast<DWORD>(ENABLE_ECHO_INPUT));
    const bool gotLine = ReadLineOf(
        [input](char& byte) {
            DWORD count = 0;
            return ReadFile(input, &byte, 1, &count, nullptr) && count == 1;
        },
        line);
    SetConsoleMode(input, mode);
    // The typed Enter was not echoed, so the line end is written here to move past the prompt.
    std::cerr << '\n';
    return gotLine;
}

#else

bool PrepareStandardStreams()
{
    return false;
}

bool IsTerminal(std::FILE* stream)
{
    return isatty(fileno(stream)) != 0;
}

std::size_t TerminalWidth(std::FILE* stream)
{
#ifdef TIOCGWINSZ
    winsize size{};
    if (ioctl(fileno(stream), TIOCGWINSZ, &size) == 0 && size.ws_col > 1)
        return size.ws_col;
#endif
    return kUnknownWidth;
}

bool ReadHiddenLine(const std::string& prompt, std::string& line)
{
    const int input = fileno(stdin);
    termios shown{};
    if (!isatty(input) || tcgetattr(input, &shown) != 0)
        return false;
    std::cerr << prompt << std::flush;
    termios hidden = shown;
    hidden.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    // TCSAFLUSH also drops input typed but not yet read at each change of mode: before the line,
    // and after it when echo returns.
    tcsetattr(input, TCSAFLUSH, &hidden);
    const bool gotLine =
        ReadLineOf([input](char& byte) { return ::read(input, &byte, 1) == 1; }, line);
    tcsetattr(input, TCSAFLUSH, &shown);
    std::cerr << '\n';
    return gotLine;
}

#endif

} // namespace vandrel
