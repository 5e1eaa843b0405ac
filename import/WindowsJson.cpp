/*
 * Writes a session's windows and tabs as one JSON text through a writer template that hands every
 * piece to a sink. The same writer runs over three sinks: one that only adds up lengths, one that
 * appends to a string and one that buffers for an output stream. BuildWindowsJson runs the writer
 * twice, counting first and then appending, so its string is sized once; WriteWindowsJson streams
 * and flushes at the end. The two string passes agree only because each sink's Put and PutEscaped
 * account for the same bytes.
 */
#include "import/WindowsJson.h"

#include <charconv>
#include <cstring>

#include "text/JsonText.h"

namespace vandrel {

namespace {

// Counts the bytes of the text, so that the string can be sized once.
class CountingSink
{
public:
    void Put(const char*, std::size_t size) { m_size += size; }
    void PutEscaped(const std::string& text)
    {
        // Must give exactly the length that AppendEscapedJsonString appends, or the reserve in
        // BuildWindowsJson would not match the text and the string would grow again.
        m_size += EscapedJsonStringLength(text.data(), text.size());
    }
    std::size_t Size() const { return m_size; }

private:
    std::size_t m_size = 0;
};

// Appends to a string sized beforehand.
class StringSink
{
public:
    explicit StringSink(std::string& text) : m_text(text) {}
    void Put(const char* text, std::size_t size) { m_text.append(text, size); }
    void PutEscaped(const std::string& text)
    {
        AppendEscapedJsonString(text.data(), text.size(), m_text);
    }

private:
    std::string& m_text;
};

// Hands the text to a stream in pieces of a fixed buffer, so only that much
// is held, and the buffer asks the heap for nothing.
class StreamSink
{
public:
    explicit StreamSink(std::ostream& stream) : m_stream(stream) {}

    void Put(const char* text, std::size_t size)
    {
        // A piece that does not fit the space left empties the buffer first, keeping the bytes in
        // order; with 16380 bytes held and 10 to add, the 16380 go out and the 10 start the buffer
        // anew.
        if (size > sizeof m_buffer - m_used) {
            Flush();
            if (size > sizeof m_buffer) {
                // A long run, such as a long title, goes straight through.
                m_stream.write(text, static_cast<std::streamsize>(size));
                return;
            }
        }
        std::memcpy(m_buffer + m_used, text, size);
        m_used += size;
    }
    void PutEscaped(const std::string& text) { AppendEscapedJson(text.data(), text.size(), *this); }
    // For the escape rules.
    void append(const char* text, std::size_t size) { Put(text, size); }
    // Buffered bytes reach the stream only here; the class has no destructor that writes them, so
    // the caller calls this after the last Put.
    void Flush()
    {
        m_stream.write(m_buffer, static_cast<std::streamsize>(m_used));
        m_used = 0;
    }

private:
    std::ostream& m_stream;
    char m_buffer[1 << 14];
    std::size_t m_used = 0;
};

template <typename Sink>
class WindowsJsonWriter
{
public:
    explicit WindowsJsonWriter(Sink& sink) : m_sink(sink) {}

    void Write(const SessionData& session)
    {
        // Windows and tabs draw ids from this one counter in document order: with a first id of
        // 20, a window with two tabs gets 20, its tabs 21 and 22, and the next window 23.
        std::size_t nextId = kFirstWindowId;
        Put("[");
        for (std::size_t w = 0; w < session.windows.size(); ++w) {
            const WindowData& window = session.windows[w];
            const std::size_t windowId = nextId++;
            if (window.selected)
                Put("{\"focused\":true");
            else
                Put("{\"focused\":false");
            PutGeometry(",\"height\":", window.height);
            Put(",\"id\":");
            PutNumber(windowId);
            Put(",\"incognito\":false");
            PutGeometry(",\"left\":", window.screenX);
            if (window.origin != WindowOrigin::Open) {
                // Session Buddy's own title of a window.
                Put(",\"nx_title\":\"");
                m_sink.PutEscaped(ClosedWindowLabel(window));
                Put("\"");
            }
            Put(",\"tabs\":[");
            for (std::size_t t = 0; t < window.tabs.size(); ++t) {
                if (t > 0)
                    Put(",");
                // The tab's index counts from 0 within its window, while its id continues the
                // shared counter.
                WriteTab(window.tabs[t], nextId++, t, windowId);
            }
            Put("]");
            PutGeometry(",\"top\":", window.screenY);
            Put(",\"type\":\"normal\"");
            PutGeometry(",\"width\":", window.width);
            Put("}");
            if (w + 1 < session.windows.size())
                Put(",");
        }
        Put("]");
    }

private:
    void WriteTab(const TabData& tab, std::size_t id, std::size_t index, std::size_t windowId)
    {
        Put("{\"favIconUrl\":\"");
        m_sink.PutEscaped(tab.favicon);
        Put("\",\"id\":");
        PutNumber(id);
        Put(",\"incognito\":false,\"index\":");
        PutNumber(index);
        if (tab.pinned)
            Put(",\"pinned\":true");
        else
            Put(",\"pinned\":false");
        if (tab.selected)
            Put(",\"selected\":true,\"status\":\"complete\",\"title\":\"");
        else
            Put(",\"selected\":false,\"status\":\"complete\",\"title\":\"");
        m_sink.PutEscaped(tab.title);
        Put("\",\"url\":\"");
        m_sink.PutEscaped(tab.url);
        Put("\",\"windowId\":");
        PutNumber(windowId);
        Put("}");
    }

    template <std::size_t N>
    void Put(const char (&text)[N])
    {
        // N includes the literal's terminating zero, which is not written.
        m_sink.Put(text, N - 1);
    }
    void Put(const std::string& text) { m_sink.Put(text.data(), text.size()); }
    // A window's size or place, left out when the source does not hold it
    // (a Chromium window without bounds), as the export files leave it out.
    template <std::size_t N>
    void PutGeometry(const char (&key)[N], const std::string& number)
    {
        if (number.empty())
            return;
        Put(key);
        Put(number);
    }
    void PutNumber(std::size_t number)
    {
        // Twenty-four bytes hold the decimal digits of any 64-bit value (at most 20), so
        // written.ptr marks the end of the digits.
        char digits[24];
        const auto written = std::to_chars(digits, digits + sizeof digits, number);
        m_sink.Put(digits, static_cast<std::size_t>(written.ptr - digits));
    }

    Sink& m_sink;
};

} // namespace

void BuildWindowsJson(const SessionData& session, std::string& json)
{
    CountingSink counter;
    WindowsJsonWriter<CountingSink>(counter).Write(session);
    // clear and shrink_to_fit ask to give up the old buffer before the new one is reserved, so a
    // reused string need not hold its old capacity beside the new text.
    json.clear();
    json.shrink_to_fit();
    json.reserve(counter.Size());
    StringSink sink(json);
    WindowsJsonWriter<StringSink>(sink).Write(session);
}

void WriteWindowsJson(const SessionData& session, std::ostream& out)
{
    StreamSink sink(out);
    WindowsJsonWriter<StreamSink>(sink).Write(session);
    sink.Flush();
}

} // namespace vandrel
