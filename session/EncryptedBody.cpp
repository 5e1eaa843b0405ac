#include "session/EncryptedBody.h"

#include <cstdint>
#include <utility>

#include "session/FirefoxKeyStore.h"
#include "session/ReadBuffer.h"
#include "text/JsonText.h"

namespace vandrel {

namespace {

// The value of a base64 digit, or -1.
int Base64Value(char digit)
{
    if (digit >= 'A' && digit <= 'Z')
        return digit - 'A';
    if (digit >= 'a' && digit <= 'z')
        return digit - 'a' + 26;
    if (digit >= '0' && digit <= '9')
        return digit - '0' + 52;
    if (digit == '+')
        return 62;
    if (digit == '/')
        return 63;
    return -1;
}

bool IsLineSpace(char byte)
{
    return byte == '\n' || byte == '\r' || byte == ' ' || byte == '\t';
}

// Standard base64 with '=' padding; white space (the line's end) is skipped.
bool DecodeBase64(std::string_view text, std::string& bytes, ReadFailure& failure)
{
    bytes.clear();
    bytes.reserve(text.size() / 4 * 3);
    std::uint32_t bits = 0;
    int bitCount = 0;
    std::size_t padding = 0;
    for (std::size_t at = 0; at < text.size(); ++at) {
        const char digit = text[at];
        if (IsLineSpace(digit))
            continue;
        const int value = Base64Value(digit);
        if (digit == '=' && padding < 2)
            ++padding;
        else if (value < 0 || padding) {
            failure.code = ReadError::NotBase64;
            failure.offset = at;
            return false;
        } else {
            bits = (bits << 6) | static_cast<std::uint32_t>(value);
            bitCount += 6;
            if (bitCount >= 8) {
                bitCount -= 8;
                bytes.push_back(static_cast<char>((bits >> bitCount) & 0xFF));
            }
        }
    }
    return true;
}

// Whether record starts as one of Firefox's secret decoder ring does: a DER
// SEQUENCE whose first member, the key id, is an OCTET STRING.
bool IsSecretDecoderRingRecord(std::string_view record)
{
    std::size_t at = 0;
    // A DER tag and length; false when they do not fit in record.
    auto readHeader = [&](unsigned char tag, std::size_t& length) {
        if (at + 2 > record.size() || static_cast<unsigned char>(record[at]) != tag)
            return false;
        const auto first = static_cast<unsigned char>(record[at + 1]);
        at += 2;
        if (first < 0x80) {
            length = first;
        } else {
            const std::size_t digits = first & 0x7F;
            if (digits == 0 || digits > 4 || at + digits > record.size())
                return false;
            length = 0;
            for (std::size_t i = 0; i < digits; ++i)
                length = (length << 8) | static_cast<unsigned char>(record[at++]);
        }
        return length <= record.size() - at;
    };
    std::size_t length = 0;
    return readHeader(0x30, length) && readHeader(0x04, length) && length > 0;
}

// Session Manager encrypted ASCII only: URI-encoded text, or the state as
// toSource wrote it, with \u escapes. Text decrypted with another key store's
// key is noise instead, when its padding happens to pass.
bool IsDecryptedState(std::string_view plain)
{
    for (const char byte : plain)
        if ((byte < 0x20 || byte > 0x7E) && byte != '\t' && byte != '\n' && byte != '\r')
            return false;
    return true;
}

// decodeURIComponent on bytes: each %XX becomes its byte.
bool DecodeUriComponent(std::string_view text, std::string& decoded, ReadFailure& failure)
{
    decoded.clear();
    decoded.reserve(text.size());
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (text[at] != '%') {
            decoded.push_back(text[at]);
            continue;
        }
        const int high = at + 2 < text.size() ? HexDigitValue(text[at + 1]) : -1;
        const int low = high >= 0 ? HexDigitValue(text[at + 2]) : -1;
        if (low < 0) {
            failure.code = ReadError::DecryptedBadEscape;
            failure.offset = at;
            return false;
        }
        decoded.push_back(static_cast<char>(high * 16 + low));
        at += 2;
    }
    return true;
}

} // namespace

bool ReadEncryptedBody(ReadBuffer& input, std::string& text, ReadFailure& failure)
{
    text.clear();
    while (input.Available()) {
        const std::size_t size = static_cast<std::size_t>(input.End() - input.Cursor());
        if (size > kMaxEncryptedBodySize - text.size()) {
            failure.code = ReadError::EncryptedBodyTooLong;
            failure.number = kMaxEncryptedBodySize >> 20;
            return false;
        }
        text.append(input.Cursor(), size);
        input.MoveTo(input.End());
    }
    return true;
}

bool DecryptSessionBody(std::string_view text, FirefoxKeyStore& keys, BodyEncoding encoding,
                        std::string& body, ReadFailure& failure)
{
    std::string record;
    if (!DecodeBase64(text, record, failure))
        return false;
    if (!IsSecretDecoderRingRecord(record)) {
        failure.code = ReadError::NotSecretDecoderRecord;
        return false;
    }
    std::string plain;
    const FirefoxKeyStore::Outcome outcome = keys.Decrypt(record, plain, failure);
    if (outcome == FirefoxKeyStore::Outcome::Refused)
        return false;
    if (outcome == FirefoxKeyStore::Outcome::NotDecrypted || !IsDecryptedState(plain)) {
        failure.code = ReadError::NotDecryptedWithKeyStore;
        failure.detail = keys.ShownFolder();
        return false;
    }
    if (encoding == BodyEncoding::AsWrittenOrUriComponent && plain.find(':') != std::string::npos) {
        body = std::move(plain);
        return true;
    }
    return DecodeUriComponent(plain, body, failure);
}

} // namespace vandrel
