#include "platform/Console.h"

#ifdef _WIN32
#include <io.h>
#include <iostream>
#include <streambuf>
#include <string>
#include <windows.h>
#else
#include <sys/ioctl.h>
#include <unistd.h>
#endif

namespace vandrel {

namespace {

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
        if (traits_type::eq_int_type(ch, traits_type::eof()))
            return sync() == 0 ? traits_type::not_eof(ch) : traits_type::eof();
        m_pending.push_back(traits_type::to_char_type(ch));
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
        const int wideLength = MultiByteToWideChar(CP_UTF8, 0, m_pending.data(),
                                                   static_cast<int>(complete), nullptr, 0);
        std::wstring wide(static_cast<std::size_t>(wideLength), L'\0');
        MultiByteToWideChar(CP_UTF8, 0, m_pending.data(), static_cast<int>(complete), wide.data(),
                            wideLength);
        m_pending.erase(0, complete);
        DWORD written = 0;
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
    if (const HANDLE console = ConsoleOf(stream); console
        && GetConsoleScreenBufferInfo(console, &info)
        && info.srWindow.Right - info.srWindow.Left > 0)
        return static_cast<std::size_t>(info.srWindow.Right - info.srWindow.Left + 1);
    return kUnknownWidth;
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

#endif

} // namespace vandrel
