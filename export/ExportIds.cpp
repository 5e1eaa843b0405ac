#include "export/ExportIds.h"

#include <cstdint>

namespace vandrel {

namespace {

// Changing anything that goes into the digest changes every exported id:
// the label marks the framing below.
const char kDigestLabel[] = "Vandrel session digest 1";

void AddNumber(Sha256& hash, std::uint64_t value)
{
    std::uint8_t bytes[8];
    for (int i = 0; i < 8; ++i)
        bytes[i] = static_cast<std::uint8_t>(value >> (8 * i));
    hash.Update(bytes, sizeof bytes);
}

void AddText(Sha256& hash, const std::string& text)
{
    AddNumber(hash, text.size());
    hash.Update(text.data(), text.size());
}

} // namespace

Sha256::Digest SessionDigest(const SessionData& session)
{
    Sha256 hash;
    AddText(hash, kDigestLabel);
    AddText(hash, session.name);
    AddNumber(hash, static_cast<std::uint64_t>(static_cast<std::int64_t>(session.timestamp)));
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
    constexpr unsigned kBase = sizeof kDigits - 1;
    constexpr std::size_t kIdLength = 23;
    // Long division of the 256-bit number by 62, one digit at a time: every
    // character is (all but) evenly spread over the 62 digits.
    Sha256::Digest number = digest;
    std::string id(kIdLength, '0');
    for (std::size_t i = 0; i < kIdLength; ++i) {
        unsigned remainder = 0;
        for (std::uint8_t& byte : number) {
            const unsigned value = remainder * 256 + byte;
            byte = static_cast<std::uint8_t>(value / kBase);
            remainder = value % kBase;
        }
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
        if (i == 6)
            byte = static_cast<std::uint8_t>((byte & 0x0F) | 0x40);
        else if (i == 8)
            byte = static_cast<std::uint8_t>((byte & 0x3F) | 0x80);
        if (i == 4 || i == 6 || i == 8 || i == 10)
            uuid += '-';
        uuid += kHex[byte >> 4];
        uuid += kHex[byte & 0x0F];
    }
    return uuid;
}

} // namespace vandrel
