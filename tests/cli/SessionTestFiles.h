#pragma once

#include <clocale>
#include <string>
#include <vector>

// Small helpers of the import and vandrel-cli suites.

namespace vandrel::test {

using WindowUrls = std::vector<std::string>;

// A Session Manager body with one tab per url, each with a single history
// entry titled "Page", in windows of 800x600.
inline std::string SessionBody(const std::vector<WindowUrls>& windows)
{
    std::string body = R"({"windows":[)";
    for (std::size_t w = 0; w < windows.size(); ++w) {
        body += w ? R"(,{"tabs":[)" : R"({"tabs":[)";
        for (std::size_t t = 0; t < windows[w].size(); ++t)
            body += (t ? "," : "") + std::string(R"({"entries":[{"url":")") + windows[w][t]
                + R"(","title":"Page"}],"attributes":{},"index":1})";
        body += R"(],"width":800,"height":600,"screenX":0,"screenY":0})";
    }
    return body + R"(],"selectedWindow":1})";
}

// Switches the C library to a UTF-8 locale, as vandrel-cli and the program do
// for a UTF-8 user, and puts the previous locale back.
class Utf8Locale
{
public:
    Utf8Locale() : m_previous(std::setlocale(LC_ALL, nullptr)) { std::setlocale(LC_ALL, "C.UTF-8"); }
    ~Utf8Locale() { std::setlocale(LC_ALL, m_previous.c_str()); }
    Utf8Locale(const Utf8Locale&) = delete;
    Utf8Locale& operator=(const Utf8Locale&) = delete;

private:
    std::string m_previous;
};

} // namespace vandrel::test
