/*
 * Derives ids from session content. SessionDigest feeds a fixed label and each session field into
 * SHA-256, numbers as eight little-endian bytes and texts preceded by their length, so that
 * different field sequences never give the same byte stream. Facts added later are appended only
 * when they differ from a default. IdFromDigest and UuidFromDigest turn a digest into a base-62 id
 * or a version-4 UUID text, and TextDigest hashes raw bytes without framing.
 */
#include "export/ExportIds.h"

#include <cstdint>

namespace vandrel {

namespace {

// Changing anything that goes into the digest changes every exported id:
// the label marks the framing below.
const char kDigestLabel[] = "Vandrel session digest 1";

void AddNumber(Sha256& hash, std::uint64_t value)
{
    // Little-endian: 258 gives 02 01 00 00 00 00 00 00.
    std::uint8_t bytes[8];
    for (int i = 0; i < 8; ++i)
        bytes[i] = static_cast<std::uint8_t>(value >> (8 * i));
    hash.Update(bytes, sizeof bytes);
}

void AddText(Sha256& hash, const std::string& text)
{
    // Length first, so "ab" then "c" hashes differently from "a" then "bc".
    AddNumber(hash, text.size());
    hash.Update(text.data(), text.size());
}

} // namespace

Sha256::Digest SessionDigest(const SessionData& session)
{
    Sha256 hash;
    AddText(hash, kDigestLabel);
    AddText(hash, session.name);
    AddNumber(hash, static_cast<std::uint64_t>(session.Seconds()));
    AddNumber(hash, session.windows.size());
    for (const WindowData& window : session.windows) {
        for (const std::string* geometry :
             {&window.screenX, &window.screenY, &window.width, &window.height})
            AddText(hash, *geometry);
        AddNumber(hash, window.tabs.size());
        for (const TabData& tab : window.tabs) {
            AddText(hash, tab.title);
            AddText(hash, tab.url);
            AddText(hash, tab.favicon);
            AddNumber(hash, tab.selected ? 1 : 0);
        }
    }
    // What earlier versions did not read is added only where it differs from
    // what they assumed, so that the ids of their exports stay as they were.
    const auto addFact = [&hash](const char* label, std::uint64_t value) {
        AddText(hash, label);
        AddNumber(hash, value);
    };
    // For 1700000000250 ms the fact "milliseconds" with 250 is added; a whole-second time adds
    // nothing.
    if (session.milliseconds % 1000 != 0)
        addFact("milliseconds", static_cast<std::uint64_t>(session.milliseconds % 1000));
    for (std::size_t w = 0; w < session.windows.size(); ++w) {
        const WindowData& window = session.windows[w];
        // The default assumed is that the last window is the selected one; each window whose flag
        // differs from that adds its index.
        if (window.selected != (w + 1 == session.windows.size()))
            addFact("selected window", w);
        if (window.state != WindowState::Normal)
            addFact("window state", w * 4 + static_cast<std::uint64_t>(window.state));
        for (std::size_t t = 0; t < window.tabs.size(); ++t) {
            if (window.tabs[t].pinned) {
                addFact("pinned tab of window", w);
                // The tab's index follows the fact, so two pinned tabs in one window add two
                // entries.
                AddNumber(hash, t);
            }
        }
    }
    return hash.Finish();
}

Sha256::Digest TextDigest(const std::string& text)
{
    Sha256 hash;
    hash.Update(text.data(), text.size());
    return hash.Finish();
}

std::string IdFromDigest(const Sha256::Digest& digest)
{
    static const char kDigits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    // 62: the string's length without its terminator.
    constexpr unsigned kBase = sizeof kDigits - 1;
    constexpr std::size_t kIdLength = 23;
    // Long division of the 256-bit number by 62, one digit at a time: every
    // character is (all but) evenly spread over the 62 digits.
    Sha256::Digest number = digest;
    std::string id(kIdLength, '0');
    for (std::size_t i = 0; i < kIdLength; ++i) {
        unsigned remainder = 0;
        // The digest is read with its first byte as the most significant; each pass divides it by
        // 62 in place and leaves the next lowest digit as the remainder.
        for (std::uint8_t& byte : number) {
            // At most 61 * 256 + 255 = 15871, well within unsigned.
            const unsigned value = remainder * 256 + byte;
            byte = static_cast<std::uint8_t>(value / kBase);
            remainder = value % kBase;
        }
        // Digits fill from the right, so the id reads most significant first; 23 digits hold the
        // number modulo 62^23, about 137 bits.
        id[kIdLength - 1 - i] = kDigits[remainder];
    }
    return id;
}

std::string UuidFromDigest(const Sha256::Digest& digest)
{
    static const char kHex[] = "0123456789abcdef";
    std::string uuid;
    for (std::size_t i = 0; i < 16; ++i) {
        std::uint8_t byte = digest[i];
        // Byte 6 gets the high nibble 4 (version) and byte 8 the top bits 10 (variant): 0xA7
        // becomes 0x47, 0xFF becomes 0xBF.
        if (i == 6)
            byte = static_cast<std::uint8_t>((byte & 0x0F) | 0x40);
        else if (i == 8)
            byte = static_cast<std::uint8_t>((byte & 0x3F) | 0x80);
        // Dashes before bytes 4, 6, 8 and 10 give groups of 8, 4, 4, 4 and 12 hex digits.
        if (i == 4 || i == 6 || i == 8 || i == 10)
            uuid += '-';
        uuid += kHex[byte >> 4];
        uuid += kHex[byte & 0x0F];
    }
    return uuid;
}

} // namespace vandrel
