#include "session/ReadFailure.h"

#include <string_view>

namespace vandrel {

namespace {

constexpr char kNotSessionFile[] = "not a Session Manager file: ";

std::string Quoted(const std::string& text)
{
    return "\"" + text + "\"";
}

std::string WindowText(const ReadPlace& place)
{
    return (place.closedWindow ? "closed window " : "window ") + std::to_string(place.window);
}

std::string TabText(const ReadPlace& place)
{
    return (place.closedTab ? "closed tab " : "tab ") + std::to_string(place.tab) + " of "
        + WindowText(place);
}

// The record a failure of a Chromium session file is about.
std::string SnssRecordText(const ReadFailure& failure)
{
    return "the record at byte " + std::to_string(failure.offset) + " (command "
        + std::to_string(failure.number) + ")";
}

// The grammar's own words for a body that breaks it.
const char* SyntaxText(ReadError code)
{
    switch (code) {
    case ReadError::BodyBadStart:
        return "Parsing failed - the body does not begin with \"{\"";
    case ReadError::BodyBadMemberName:
        return "Parsing failed - a member name is not a quoted string";
    case ReadError::BodyNoColon:
        return "Parsing failed - no \":\" after a member name";
    case ReadError::BodyBadValue:
        return "Parsing failed - a value is missing or is not a string, number, object, list, "
               "true, false or null";
    case ReadError::BodyBadSeparator:
        return "Parsing failed - neither \",\" nor the end of its object or list after a value";
    case ReadError::BodyUnexpectedEnd:
        return "Parsing failed - unexpected end of input";
    case ReadError::BodyZeroByte:
        return "Parsing failed - zero byte in input";
    case ReadError::BodyAfterOuterObject:
        return "Parsing failed - content after the outer object";
    case ReadError::BodyTooDeep:
        return "Parsing failed - nesting too deep";
    case ReadError::OlderUnexpectedCharacter:
        return "unexpected character in the older body";
    case ReadError::OlderEndsInsideString:
        return "the older body ends inside a string";
    case ReadError::OlderUnknownWord:
        return "unknown word in the older body";
    case ReadError::OlderZeroByte:
        return "zero byte in the older body";
    case ReadError::OlderTooDeep:
        return "the older body is nested too deep";
    case ReadError::IniBadEntry:
        return "a line of the INI body is neither a section nor key=value";
    case ReadError::IniBadSection:
        return "a section name of the INI body has an empty part";
    case ReadError::IniRepeated:
        return "a section or key of the INI body is given twice or out of order";
    case ReadError::IniSkippedNumber:
        return "a section of the INI body skips a number of its list";
    case ReadError::IniBadEscape:
        return "a value of the INI body has a broken %-escape";
    case ReadError::IniTooDeep:
        return "a section name of the INI body is nested too deep";
    default:
        return nullptr;
    }
}

// The session of a JSON file of sessions a failure is about, with its window
// and tab when it is about one.
std::string JsonSessionPlaceText(const ReadFailure& failure)
{
    std::string text = "session " + std::to_string(failure.number);
    if (failure.place.tab != 0)
        text = "tab " + std::to_string(failure.place.tab) + " of window "
            + std::to_string(failure.place.window) + " of " + text;
    else if (failure.place.window != 0)
        text = "window " + std::to_string(failure.place.window) + " of " + text;
    return text;
}

// What breaks the grammar of a JSON document.
const char* JsonSyntaxText(ReadError code)
{
    switch (code) {
    case ReadError::JsonUnexpectedEnd:
        return "it ends inside a value";
    case ReadError::JsonBadValue:
        return "a value is missing or is not a string, number, object, list, true, false or null";
    case ReadError::JsonBadNumber:
        return "a number is not written as JSON writes numbers";
    case ReadError::JsonControlInString:
        return "a control character inside a string";
    case ReadError::JsonBadEscape:
        return "a backslash inside a string starts no escape";
    case ReadError::JsonBadMemberName:
        return "a member name is not a quoted string";
    case ReadError::JsonNoColon:
        return "no \":\" after a member name";
    case ReadError::JsonBadSeparator:
        return "neither \",\" nor the end of its object or list after a value";
    case ReadError::JsonAfterValue:
        return "more follows the outer value";
    case ReadError::JsonTooDeep:
        return "objects and lists are nested too deep";
    default:
        return nullptr;
    }
}

// A body that breaks the grammar: which body, what, and at which byte of it.
std::string SyntaxFailureText(const ReadFailure& failure, const char* syntax)
{
    const std::string at = std::string(syntax) + " at byte " + std::to_string(failure.offset);
    switch (failure.offsetIn) {
    case OffsetIn::File:
        break;
    case OffsetIn::Decompressed:
        return "the body is not readable: " + at + " of the decompressed contents";
    case OffsetIn::Decrypted:
        return "the decrypted body is not readable: " + at + " of the decrypted body";
    case OffsetIn::ClosedWindow:
        return "the body is not readable: " + at + " of the closed window's state";
    case OffsetIn::Converted:
        return "the body, converted from Session Manager's older format, is not readable: " + at
            + " of the conversion";
    }
    return "the body is not readable: " + at;
}

} // namespace

bool IsKeyStoreRefusal(ReadError code)
{
    switch (code) {
    case ReadError::KeyStoreNoLibrary:
    case ReadError::KeyStoreNssBusy:
    case ReadError::KeyStoreMissing:
    case ReadError::KeyStoreLacksCertificates:
    case ReadError::KeyStoreCannotOpen:
    case ReadError::KeyStoreNoKeySlot:
    case ReadError::PrimaryPasswordNeeded:
    case ReadError::PrimaryPasswordNotGiven:
    case ReadError::PrimaryPasswordWrong:
    case ReadError::KeyStoreLoginFailed:
        return true;
    default:
        return false;
    }
}

std::string ReadFailureText(const ReadFailure& failure)
{
    if (const char* syntax = SyntaxText(failure.code))
        return SyntaxFailureText(failure, syntax);
    if (const char* json = JsonSyntaxText(failure.code))
        return std::string("the JSON text is not readable: ") + json + " at byte "
            + std::to_string(failure.offset);
    const std::string& detail = failure.detail;
    const std::string line = "line " + std::to_string(failure.number);
    switch (failure.code) {
    case ReadError::None:
        return std::string();
    case ReadError::CannotOpen:
        return "cannot open the file: " + detail;
    case ReadError::NotRegularFile:
        return "not a regular file";
    case ReadError::NameHasZeroByte:
        return "cannot open the file: the name holds a zero byte";
    case ReadError::CannotRead:
        return "cannot read the file: " + detail;
    case ReadError::ChangedUnderRead:
        return "the file changed while it was read (Firefox may be saving it): try again";
    case ReadError::NotEnoughMemory:
        return "not enough memory to read the file";

    case ReadError::HeaderLineMissing:
        return kNotSessionFile + line + " is missing";
    case ReadError::HeaderLineTooLong:
        return kNotSessionFile + line + " is too long";
    case ReadError::HeaderFirstLineWrong:
        return std::string(kNotSessionFile)
            + "line 1 is not \"[SessionManager v2]\" or \"[SessionManager]\"";
    case ReadError::HeaderNoName:
        return std::string(kNotSessionFile) + "line 2 does not start with \"name=\"";
    case ReadError::HeaderNoTimestamp:
        return std::string(kNotSessionFile) + "line 3 does not start with \"timestamp=\"";

    case ReadError::NoWindowsList:
        return "the body has no \"windows\" list";
    case ReadError::ClosedWindowsNotList:
        return "the body has a \"_closedWindows\" that is not a list";
    case ReadError::WindowGeometryUnusable:
        return WindowText(failure.place) + " has no usable " + Quoted(detail);
    case ReadError::WindowNoTabsList:
        return WindowText(failure.place) + " has no \"tabs\" list";
    case ReadError::WindowClosedTabsNotList:
        return WindowText(failure.place) + " has a \"_closedTabs\" that is not a list";
    case ReadError::TabIndexNotNumber:
        return TabText(failure.place) + " has an \"index\" that is not a number";
    case ReadError::TabNoEntriesList:
        return TabText(failure.place) + " has no \"entries\" list";
    case ReadError::TabAttributesNotObject:
        return TabText(failure.place) + " has \"attributes\" that are not an object";
    case ReadError::TabImageNotText:
        return TabText(failure.place) + " has an \"image\" that is not text";
    case ReadError::TabXulTabNotText:
        return TabText(failure.place) + " has an \"xultab\" that is not text";
    case ReadError::TabNoHistoryEntry:
        return TabText(failure.place) + " has no history entry number " + detail;
    case ReadError::TabNoUrl:
        return TabText(failure.place) + " has no usable \"url\"";
    case ReadError::TabTitleNotText:
        return TabText(failure.place) + " has a \"title\" that is not text";
    case ReadError::ClosedTabNoState:
        return TabText(failure.place) + " has no \"state\" object";

    case ReadError::NotMozLz4:
        return "not a Firefox compressed file: it does not begin with \"mozLz40\"";
    case ReadError::MozLz4HeaderCut:
        return "the compressed file ends inside its header";
    case ReadError::MozLz4SizeImplausible:
        return "the compressed file states a size of " + std::to_string(failure.number)
            + " bytes, more than its " + std::to_string(failure.otherNumber) + " bytes can hold";
    case ReadError::MozLz4BlockCut:
        return "the compressed data is cut short: it ends inside a sequence at byte "
            + std::to_string(failure.offset);
    case ReadError::MozLz4BadMatchOffset:
        return "the compressed data is damaged: the sequence at byte "
            + std::to_string(failure.offset) + " repeats bytes from "
            + std::to_string(failure.number) + " bytes back, where "
            + std::to_string(failure.otherNumber) + " are decoded";
    case ReadError::MozLz4BeyondStatedSize:
        return "the compressed data holds more than the " + std::to_string(failure.number)
            + " bytes its header states, from the sequence at byte "
            + std::to_string(failure.offset);
    case ReadError::MozLz4SizeMismatch:
        return "the compressed data holds " + std::to_string(failure.number) + " bytes, not the "
            + std::to_string(failure.otherNumber) + " its header states";

    case ReadError::NotBase64:
        return "the body is neither a session nor an encrypted one: byte "
            + std::to_string(failure.offset) + " of the body is not base64";
    case ReadError::EncryptedBodyTooLong:
        return "the encrypted body is longer than " + std::to_string(failure.number) + " MiB";
    case ReadError::NotSecretDecoderRecord:
        return "the body looks encrypted, but is not a record of Firefox's secret decoder ring";
    case ReadError::DecryptedBadEscape:
        return "the decrypted body has a broken % escape at byte " + std::to_string(failure.offset);
    case ReadError::EncryptedWithoutKeyStore:
        return "the session is encrypted, and no key store was given to decrypt it";
    case ReadError::NotDecryptedWithKeyStore:
        return "the session does not decrypt with the key store in " + detail
            + ": it was encrypted with another key store (another Firefox profile's), or it is "
              "damaged";

    case ReadError::KeyStoreNoLibrary:
        return "cannot decrypt: " + failure.otherDetail;
    case ReadError::KeyStoreNssBusy:
        return "NSS did not close the key store opened before";
    case ReadError::KeyStoreMissing:
        return "no key store in " + detail + " (neither key4.db nor key3.db)";
    case ReadError::KeyStoreLacksCertificates:
        return "the key store in " + detail + " lacks " + failure.otherDetail
            + ", which NSS opens with it: copy it from the same profile";
    case ReadError::KeyStoreCannotOpen:
        return "the key store in " + detail + " cannot be opened (NSS error "
            + std::to_string(static_cast<std::int64_t>(failure.number)) + ")";
    case ReadError::KeyStoreNoKeySlot:
        return "the key store in " + detail + " has no key slot";
    case ReadError::PrimaryPasswordNeeded:
        return "the key store in " + detail + " has a primary password, and none was given";
    case ReadError::PrimaryPasswordNotGiven:
        return "no primary password was given for the key store in " + detail;
    case ReadError::PrimaryPasswordWrong:
        return "wrong primary password for the key store in " + detail;
    case ReadError::KeyStoreLoginFailed:
        return "cannot log in to the key store in " + detail + " (NSS error "
            + std::to_string(static_cast<std::int64_t>(failure.number)) + ")";

    case ReadError::ClosedWindowsFileTooLarge:
        return "the closed windows file is larger than 256 MiB";
    case ReadError::ClosedWindowGone:
        return "the closed windows file no longer holds window " + std::to_string(failure.number);

    case ReadError::NotSnss:
        return "not a Chromium session file: it does not begin with \"SNSS\" and a version";
    case ReadError::SnssEncrypted:
        return "the Chromium session file is encrypted (version " + std::to_string(failure.number)
            + "): only the unencrypted files beside it can be read";
    case ReadError::SnssVersionUnsupported:
        return "the Chromium session file has version " + std::to_string(failure.number)
            + ", which is not known";
    case ReadError::SnssFileTooLarge:
        return "the Chromium session file is larger than " + std::to_string(failure.number)
            + " MiB";
    case ReadError::SnssBadRecord:
        return SnssRecordText(failure) + " does not hold what its command holds";
    case ReadError::SnssRecordOutOfPlace:
        return SnssRecordText(failure)
            + " belongs to a closed tab or window, but none comes before it";
    case ReadError::SnssEndCut:
        return "the file ends inside the record at byte " + std::to_string(failure.offset)
            + " (the browser may be writing it): the " + std::to_string(failure.number)
            + " records before it were read";
    case ReadError::SnssEmptyRecord:
        return "an empty record at byte " + std::to_string(failure.offset)
            + " ends what can be read: the " + std::to_string(failure.number)
            + " records before it were read";

    case ReadError::TextListTooLarge:
        return "the list of addresses is larger than " + std::to_string(failure.number) + " MiB";
    case ReadError::TextListNotAnAddress:
        return "line " + std::to_string(failure.number)
            + " of the list is not an address (an address begins with a scheme such as "
              "\"https:\")";
    case ReadError::TextListEmpty:
        return "the list holds no address";

    case ReadError::JsonTooLarge:
        return "the file is larger than " + std::to_string(failure.number) + " MiB";
    case ReadError::JsonNoSessionList:
        return detail.empty() ? "the file is not a list of sessions"
                              : "the file has no list of sessions \"" + detail + "\"";
    case ReadError::JsonSessionGone:
        return "session " + std::to_string(failure.number)
            + " is no longer in the file, which now holds " + std::to_string(failure.otherNumber)
            + ": list the file again";
    case ReadError::JsonMemberUnusable:
        return JsonSessionPlaceText(failure) + " has no usable \"" + detail + "\"";
    default:
        break;
    }
    return "unknown failure";
}

} // namespace vandrel
