#include "sources/SessionManagerReader.h"

#include <algorithm>
#include <utility>

#include "session/ByteSources.h"
#include "session/EncryptedBody.h"
#include "session/IniSessionBody.h"
#include "session/ReadGuard.h"
#include "session/SessionBuilder.h"
#include "session/SessionHeader.h"
#include "session/ToSourceBody.h"

namespace vandrel {

namespace {

constexpr char kHeaderStart[] = "[SessionManager";

bool IsBase64Byte(char byte)
{
    return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z')
        || (byte >= '0' && byte <= '9') || byte == '+' || byte == '/' || byte == '=' || byte == '\n'
        || byte == '\r';
}

bool IsBinaryByte(char byte)
{
    return static_cast<unsigned char>(byte) < 0x20 && byte != '\t' && byte != '\n' && byte != '\r';
}

// Session Manager could save a session encrypted: its body is then base64
// text or raw bytes instead of an object. Judged on the body's first bytes,
// when they do not begin an object.
bool LooksEncrypted(ReadBuffer& input)
{
    if (!input.Available() || *input.Cursor() == '{' || *input.Cursor() == '(')
        return false;
    const char* start = input.Cursor();
    const std::size_t size = std::min<std::size_t>(64, input.End() - start);
    bool base64 = size >= 16;
    for (std::size_t i = 0; i < size; ++i) {
        if (IsBinaryByte(start[i]))
            return true;
        base64 = base64 && IsBase64Byte(start[i]);
    }
    return base64;
}

// A plain body of the given form; offsetIn: where input's offsets count.
bool ReadPlainBody(ReadBuffer& input, SessionBodyForm form, OffsetIn offsetIn,
                   const SessionReadOptions& options, SessionData& data, ReadFailure& failure)
{
    if (form == SessionBodyForm::Json)
        return ReadSessionBody(input, {offsetIn, options.closedWindowsAndTabs}, data, failure);
    std::string converted;
    if (!CatchReadFailure(offsetIn, failure, [&] {
            converted = form == SessionBodyForm::Ini ? ConvertIniSessionBody(input)
                                                     : ConvertToSourceBody(input);
            return true;
        }))
        return false;
    TextSource source(std::move(converted));
    ReadBuffer convertedInput(source);
    return ReadSessionBody(convertedInput, {OffsetIn::Converted, options.closedWindowsAndTabs},
                           data, failure);
}

// The rest of input, an encrypted body of the given form, decrypted and read.
bool ReadEncryptedSession(ReadBuffer& input, SessionBodyForm form, const SessionReadOptions& options,
                       SessionData& data, ReadFailure& failure)
{
    if (!options.keyStore) {
        failure = ReadFailure();
        failure.code = ReadError::EncryptedWithoutKeyStore;
        return false;
    }
    // A v2 file encrypted the URI-encoded state; earlier files the state as
    // written, which the add-on told apart by the decrypted text.
    const BodyEncoding encoding = form == SessionBodyForm::Json
        ? BodyEncoding::UriComponent
        : BodyEncoding::AsWrittenOrUriComponent;
    std::string body;
    {
        std::string text;
        if (!ReadEncryptedBody(input, text, failure)
            || !DecryptSessionBody(text, *options.keyStore, encoding, body, failure))
            return false;
    }
    TextSource source(std::move(body));
    ReadBuffer decrypted(source);
    if (!ReadPlainBody(decrypted, form, OffsetIn::Decrypted, options, data, failure))
        return false;
    data.encrypted = true;
    return true;
}

// offsetIn: where input's offsets count when it is not encrypted.
bool ReadBodyOfForm(ReadBuffer& input, SessionBodyForm form, OffsetIn offsetIn,
                    const SessionReadOptions& options, SessionData& data, ReadFailure& failure)
{
    if (LooksEncrypted(input))
        return ReadEncryptedSession(input, form, options, data, failure);
    return ReadPlainBody(input, form, offsetIn, options, data, failure);
}

} // namespace

bool SessionManagerReader::Recognizes(std::string_view start, const std::string&) const
{
    return start.substr(0, sizeof kHeaderStart - 1) == kHeaderStart;
}

bool SessionManagerReader::Read(const SessionSource& source, const SessionReadOptions& options,
                                SessionData& data, ReadFailure& failure) const
{
    data = SessionData();
    SessionFileSource file;
    if (!file.Open(source.path, failure))
        return false;
    return CatchReadFailure(OffsetIn::File, failure, [&] {
        ReadBuffer input(file);
        SessionHeaderForm form;
        if (!ReadSessionHeader(input, data.name, data.milliseconds, data.group, form, failure))
            return false;
        if (!form.timestamped)
            data.milliseconds = file.ModifiedSeconds() * 1000;
        return ReadBodyOfForm(input, form.body, OffsetIn::File, options, data, failure);
    });
}

bool ReadSessionManagerBody(std::string body, const SessionReadOptions& options,
                            SessionData& data, ReadFailure& failure)
{
    TextSource source(std::move(body));
    ReadBuffer input(source);
    return CatchReadFailure(OffsetIn::ClosedWindow, failure, [&] {
        return ReadBodyOfForm(input, SessionBodyForm::Json, OffsetIn::ClosedWindow, options, data,
                              failure);
    });
}

} // namespace vandrel
