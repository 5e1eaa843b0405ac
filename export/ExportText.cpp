/*
 * Turns model strings, which may hold JSON escapes and ill-formed UTF-8, into the forms the export
 * writers need: quoted JSON, plain text, single lines or percent-encoded addresses. It also trims
 * geometry numbers, tests number texts for zero and formats UTC times. Most of the text forms
 * build on PlainTextOfModel, which repairs the UTF-8 before it decodes escapes.
 */
#include "export/ExportText.h"

#include <cstdio>

#include "text/UtcTime.h"
#include "text/JsonText.h"

namespace vandrel {

void WriteJsonString(std::ostream& out, const std::string& text, ModelText kind)
{
    // Built whole and then written with one write call.
    std::string quoted = "\"";
    quoted.reserve(text.size() + 2);
    AppendValidJsonString(text, kind, quoted);
    quoted += '"';
    out.write(quoted.data(), static_cast<std::streamsize>(quoted.size()));
}

namespace {

bool IsControl(unsigned char byte)
{
    // Only bytes below 0x20 and DEL; bytes of multi-byte UTF-8 characters are at 0x80 or above and
    // stay.
    return byte < 0x20 || byte == 0x7F;
}

} // namespace

std::string PlainTextOfModel(const std::string& text)
{
    // Repair comes first, so decoding never sees ill-formed bytes.
    return DecodeJsonString(ReplaceInvalidUtf8(text));
}

std::string OneLine(std::string text)
{
    for (char& c : text)
        if (IsControl(static_cast<unsigned char>(c)))
            c = ' ';
    return text;
}

std::string PlainLineOfModel(const std::string& text)
{
    return OneLine(PlainTextOfModel(text));
}

void AppendPercentEncoded(unsigned char byte, std::string& out)
{
    char code[4];
    // A space becomes "%20" and a line feed "%0A"; four chars hold the three digits and the
    // terminator.
    std::snprintf(code, sizeof code, "%%%02X", static_cast<unsigned>(byte));
    out += code;
}

std::string AddressLineOfModel(const std::string& address)
{
    std::string line;
    for (const char c : PlainTextOfModel(address)) {
        const auto byte = static_cast<unsigned char>(c);
        // A '%' already in the address stays as it is, so existing encodings are not encoded
        // twice.
        if (byte == ' ' || IsControl(byte))
            AppendPercentEncoded(byte, line);
        else
            line += c;
    }
    return line;
}

std::string SessionNameInFile(const SessionData& session)
{
    // The name is plain text, as the session file's header holds it.
    return session.name.empty() ? UtcMinute(session.Seconds()) + " UTC"
                                : OneLine(ReplaceInvalidUtf8(session.name));
}

std::string GeometryNumber(const std::string& text)
{
    std::size_t begin = 0;
    std::size_t end = text.size();
    // Only the ends are trimmed; text that is all white space gives an empty string.
    while (begin < end && IsJsonSpace(text[begin]))
        ++begin;
    while (end > begin && IsJsonSpace(text[end - 1]))
        --end;
    return text.substr(begin, end - begin);
}

bool IsZeroNumber(const std::string& number)
{
    bool anyDigit = false;
    for (const char c : number) {
        // The mantissa alone decides: "0e7" is zero, while "1e-5" is not.
        if (c == 'e' || c == 'E')
            break;
        if (c >= '1' && c <= '9')
            return false;
        anyDigit = anyDigit || c == '0';
    }
    // Without any digit, as in "-" or ".", the text is not zero.
    return anyDigit;
}

std::string IsoUtcMilliseconds(std::int64_t milliseconds)
{
    // Floor division keeps the millisecond part within 0-999 before 1970: -1 ms gives second -1
    // and 999, so "1969-12-31T23:59:59.999Z".
    const std::int64_t seconds = FloorDivide(milliseconds, 1000);
    const UtcTime time = BreakDownUtc(seconds);
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%04lld-%02d-%02dT%02d:%02d:%02d.%03dZ",
                  static_cast<long long>(time.year), time.month, time.day, time.hour, time.minute,
                  time.second, static_cast<int>(milliseconds - seconds * 1000));
    return buffer;
}

std::string UtcMinute(std::int64_t seconds)
{
    const UtcTime time = BreakDownUtc(seconds);
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%04lld-%02d-%02d %02d:%02d",
                  static_cast<long long>(time.year), time.month, time.day, time.hour, time.minute);
    return buffer;
}

} // namespace vandrel
