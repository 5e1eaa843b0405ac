/*
 * Turns a ReadFailure into the translated sentence a user sees. FailureSentence first tries the
 * two tables of grammar errors and then switches over the remaining codes. It fills the failure's
 * number, otherNumber, offset, detail, otherDetail and place into gettext messages through
 * FilledText; which of these fields a code uses differs from code to code. ReadFailureText wraps
 * the sentence as UTF-8, and IsKeyStoreRefusal picks out the codes that come from opening or
 * logging in to a key store.
 */
#include "session/ReadFailure.h"

#include "platform/NssLibrary.h"
#include "sqlite/Sqlite.h"
#include "text/MessageText.h"

namespace vandrel {

namespace {

// Where in a session a failure is, as the subject of its sentence.
wxString WindowText(const ReadPlace& place)
{
    // closedWindow picks the wording, and place.window fills in the window number.
    return FilledText(place.closedWindow ? _("closed window %s") : _("window %s"), place.window);
}

wxString TabText(const ReadPlace& place)
{
    // Two flags give four wordings; the tab number always fills the first placeholder and the
    // window number the second.
    if (place.closedWindow)
        return FilledText(place.closedTab ? _("closed tab %s of closed window %s")
                                          : _("tab %s of closed window %s"),
                          place.tab, place.window);
    return FilledText(place.closedTab ? _("closed tab %s of window %s") : _("tab %s of window %s"),
                      place.tab, place.window);
}

// The Session Buddy row a failure is about.
wxString RowText(const ReadFailure& failure)
{
    // For Session Buddy failures, failure.number carries the row.
    return FilledText(_("row %s"), failure.number);
}

// The session of a JSON file of sessions a failure is about, with its window
// and tab when it is about one.
wxString JsonSessionPlaceText(const ReadFailure& failure)
{
    // Picks the narrowest place given, where 0 means no tab or window: place.tab 3, place.window 2
    // and number 5 give "tab 3 of window 2 of session 5".
    if (failure.place.tab != 0)
        return FilledText(_("tab %s of window %s of session %s"), failure.place.tab,
                          failure.place.window, failure.number);
    if (failure.place.window != 0)
        return FilledText(_("window %s of session %s"), failure.place.window, failure.number);
    return FilledText(_("session %s"), failure.number);
}

// The record a failure of a Chromium session file is about.
wxString SnssRecordText(const ReadFailure& failure)
{
    // offset is where the record begins in the file, and number is its command.
    return FilledText(_("the record at byte %s (command %s)"), failure.offset, failure.number);
}

// The grammar's own words for a body that breaks it.
const char* SyntaxText(ReadError code)
{
    // Returns null for codes outside this table so FailureSentence can try the next one;
    // wxTRANSLATE only marks each text for translation, and wxGetTranslation in SyntaxFailureText
    // translates it when it is used.
    switch (code) {
    case ReadError::BodyBadStart:
        return wxTRANSLATE("Parsing failed - the body does not begin with \"{\"");
    case ReadError::BodyBadMemberName:
        return wxTRANSLATE("Parsing failed - a member name is not a quoted string");
    case ReadError::BodyNoColon:
        return wxTRANSLATE("Parsing failed - no \":\" after a member name");
    case ReadError::BodyBadValue:
        return wxTRANSLATE("Parsing failed - a value is missing or is not a string, number, "
                           "object, list, true, false or null");
    case ReadError::BodyBadSeparator:
        return wxTRANSLATE(
            "Parsing failed - neither \",\" nor the end of its object or list after a value");
    case ReadError::BodyUnexpectedEnd:
        return wxTRANSLATE("Parsing failed - unexpected end of input");
    case ReadError::BodyZeroByte:
        return wxTRANSLATE("Parsing failed - zero byte in input");
    case ReadError::BodyAfterOuterObject:
        return wxTRANSLATE("Parsing failed - content after the outer object");
    case ReadError::BodyTooDeep:
        return wxTRANSLATE("Parsing failed - nesting too deep");
    // The older-format and INI codes share this table, so their offset is framed by offsetIn just
    // as the body's codes are.
    case ReadError::OlderUnexpectedCharacter:
        return wxTRANSLATE("unexpected character in the older body");
    case ReadError::OlderEndsInsideString:
        return wxTRANSLATE("the older body ends inside a string");
    case ReadError::OlderUnknownWord:
        return wxTRANSLATE("unknown word in the older body");
    case ReadError::OlderZeroByte:
        return wxTRANSLATE("zero byte in the older body");
    case ReadError::OlderTooDeep:
        return wxTRANSLATE("the older body is nested too deep");
    case ReadError::IniBadEntry:
        return wxTRANSLATE("a line of the INI body is neither a section nor key=value");
    case ReadError::IniBadSection:
        return wxTRANSLATE("a section name of the INI body has an empty part");
    case ReadError::IniRepeated:
        return wxTRANSLATE("a section or key of the INI body is given twice or out of order");
    case ReadError::IniSkippedNumber:
        return wxTRANSLATE("a section of the INI body skips a number of its list");
    // The percent sign stays literal because SyntaxFailureText passes this text to FilledText as
    // an argument, not as the format.
    case ReadError::IniBadEscape:
        // xgettext:no-c-format
        return wxTRANSLATE("a value of the INI body has a broken %-escape");
    case ReadError::IniTooDeep:
        return wxTRANSLATE("a section name of the INI body is nested too deep");
    default:
        return nullptr;
    }
}

// What breaks the grammar of a JSON document.
const char* JsonSyntaxText(ReadError code)
{
    // Codes for a JSON document read on its own; FailureSentence always words these with the
    // offset in the file, whatever offsetIn holds.
    switch (code) {
    case ReadError::JsonUnexpectedEnd:
        return wxTRANSLATE("it ends inside a value");
    case ReadError::JsonBadValue:
        return wxTRANSLATE(
            "a value is missing or is not a string, number, object, list, true, false or null");
    case ReadError::JsonBadNumber:
        return wxTRANSLATE("a number is not written as JSON writes numbers");
    case ReadError::JsonControlInString:
        return wxTRANSLATE("a control character inside a string");
    case ReadError::JsonBadEscape:
        return wxTRANSLATE("a backslash inside a string starts no escape");
    case ReadError::JsonBadMemberName:
        return wxTRANSLATE("a member name is not a quoted string");
    case ReadError::JsonNoColon:
        return wxTRANSLATE("no \":\" after a member name");
    case ReadError::JsonBadSeparator:
        return wxTRANSLATE("neither \",\" nor the end of its object or list after a value");
    case ReadError::JsonAfterValue:
        return wxTRANSLATE("more follows the outer value");
    case ReadError::JsonTooDeep:
        return wxTRANSLATE("objects and lists are nested too deep");
    default:
        return nullptr;
    }
}

// A body that breaks the grammar: which body, what, and at which byte of it.
wxString SyntaxFailureText(const ReadFailure& failure, const char* syntax)
{
    // Translated when used, so the language in force at this moment applies.
    const wxString& what = wxGetTranslation(syntax);
    // offsetIn names the byte stream the offset counts in; File, and any value without a case
    // here, falls through to the plain sentence below.
    switch (failure.offsetIn) {
    case OffsetIn::File:
        break;
    case OffsetIn::Decompressed:
        // Example: offset 812 with Decompressed says the fault lies at byte 812 of the
        // decompressed contents, not of the compressed file.
        return FilledText(_("the body is not readable: %s at byte %s of the decompressed contents"),
                          what, failure.offset);
    case OffsetIn::Decrypted:
        return FilledText(
            _("the decrypted body is not readable: %s at byte %s of the decrypted body"), what,
            failure.offset);
    case OffsetIn::ClosedWindow:
        return FilledText(_("the body is not readable: %s at byte %s of the closed window's state"),
                          what, failure.offset);
    // The offset counts in the text converted from the older format, not in the file.
    case OffsetIn::Converted:
        return FilledText(_("the body, converted from Session Manager's older format, is not "
                            "readable: %s at byte %s of the conversion"),
                          what, failure.offset);
    }
    return FilledText(_("the body is not readable: %s at byte %s"), what, failure.offset);
}

} // namespace

// True for the codes raised while loading NSS, opening the key store or logging in to it,
// including every primary password code.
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

namespace {

// The order matters: the two grammar tables are tried first, then the switch, and any code that
// none of them covers becomes "unknown failure".
wxString FailureSentence(const ReadFailure& failure)
{
    // A grammar code found here is worded by SyntaxFailureText, which also places its offset.
    if (const char* syntax = SyntaxText(failure.code))
        return SyntaxFailureText(failure, syntax);
    if (const char* json = JsonSyntaxText(failure.code))
        return FilledText(_("the JSON text is not readable: %s at byte %s"), wxGetTranslation(json),
                          failure.offset);
    const std::string& detail = failure.detail;
    // NSS's error numbers are negative.
    const auto nssError = static_cast<std::int64_t>(failure.number);
    switch (failure.code) {
    // No failure gives an empty sentence.
    case ReadError::None:
        return wxString();
    // detail supplies the reason given after the colon.
    case ReadError::CannotOpen:
        return FilledText(_("cannot open the file: %s"), detail);
    case ReadError::NotRegularFile:
        return _("not a regular file");
    case ReadError::NameHasZeroByte:
        return _("cannot open the file: the name holds a zero byte");
    case ReadError::CannotRead:
        return FilledText(_("cannot read the file: %s"), detail);
    case ReadError::ChangedUnderRead:
        // The wording invites a retry, since a file that changes while it is read may read whole
        // the next time.
        return _("the file changed while it was read (Firefox may be saving it): try again");
    case ReadError::NotEnoughMemory:
        return _("not enough memory to read the file");

    // failure.number is the number of the header line at fault.
    case ReadError::HeaderLineMissing:
        return FilledText(_("not a Session Manager file: line %s is missing"), failure.number);
    case ReadError::HeaderLineTooLong:
        return FilledText(_("not a Session Manager file: line %s is too long"), failure.number);
    case ReadError::HeaderFirstLineWrong:
        return _("not a Session Manager file: line 1 is not \"[SessionManager v2]\" or "
                 "\"[SessionManager]\"");
    case ReadError::HeaderNoName:
        return _("not a Session Manager file: line 2 does not start with \"name=\"");
    case ReadError::HeaderNoTimestamp:
        return _("not a Session Manager file: line 3 does not start with \"timestamp=\"");

    case ReadError::NoWindowsList:
        return _("the body has no \"windows\" list");
    case ReadError::ClosedWindowsNotList:
        return _("the body has a \"_closedWindows\" that is not a list");
    case ReadError::WindowGeometryUnusable:
        // detail names the geometry member that is unusable.
        return FilledText(_("%s has no usable \"%s\""), WindowText(failure.place), detail);
    case ReadError::WindowNoTabsList:
        return FilledText(_("%s has no \"tabs\" list"), WindowText(failure.place));
    case ReadError::WindowClosedTabsNotList:
        return FilledText(_("%s has a \"_closedTabs\" that is not a list"),
                          WindowText(failure.place));
    case ReadError::TabIndexNotNumber:
        return FilledText(_("%s has an \"index\" that is not a number"), TabText(failure.place));
    case ReadError::TabNoEntriesList:
        return FilledText(_("%s has no \"entries\" list"), TabText(failure.place));
    case ReadError::TabAttributesNotObject:
        return FilledText(_("%s has \"attributes\" that are not an object"),
                          TabText(failure.place));
    case ReadError::TabImageNotText:
        return FilledText(_("%s has an \"image\" that is not text"), TabText(failure.place));
    case ReadError::TabXulTabNotText:
        return FilledText(_("%s has an \"xultab\" that is not text"), TabText(failure.place));
    case ReadError::TabNoHistoryEntry:
        // detail carries the number of the missing history entry.
        return FilledText(_("%s has no history entry number %s"), TabText(failure.place), detail);
    case ReadError::TabNoUrl:
        return FilledText(_("%s has no usable \"url\""), TabText(failure.place));
    case ReadError::TabTitleNotText:
        return FilledText(_("%s has a \"title\" that is not text"), TabText(failure.place));
    case ReadError::ClosedTabNoState:
        return FilledText(_("%s has no \"state\" object"), TabText(failure.place));

    // The MozLz4 codes below come from MozLz4Source: offsets count in the container, and the
    // numbers are sizes or distances.
    case ReadError::NotMozLz4:
        return _("not a Firefox compressed file: it does not begin with \"mozLz40\"");
    case ReadError::MozLz4HeaderCut:
        return _("the compressed file ends inside its header");
    // number is the stated decompressed size, and otherNumber is the size of the container.
    case ReadError::MozLz4SizeImplausible:
        return FilledText(
            _("the compressed file states a size of %s bytes, more than its %s bytes can hold"),
            failure.number, failure.otherNumber);
    case ReadError::MozLz4BlockCut:
        return FilledText(
            _("the compressed data is cut short: it ends inside a sequence at byte %s"),
            failure.offset);
    // offset is the sequence's place in the container, number the distance its match reaches back,
    // and otherNumber how many bytes exist to reach into: number 500 with otherNumber 200 reaches
    // 300 bytes before the start.
    case ReadError::MozLz4BadMatchOffset:
        return FilledText(_("the compressed data is damaged: the sequence at byte %s repeats "
                            "bytes from %s bytes back, where %s are decoded"),
                          failure.offset, failure.number, failure.otherNumber);
    // number is the stated size; offset is where the sequence that first went past it begins.
    case ReadError::MozLz4BeyondStatedSize:
        return FilledText(_("the compressed data holds more than the %s bytes its header "
                            "states, from the sequence at byte %s"),
                          failure.number, failure.offset);
    // number is what was decoded, and otherNumber is what the header states.
    case ReadError::MozLz4SizeMismatch:
        return FilledText(_("the compressed data holds %s bytes, not the %s its header states"),
                          failure.number, failure.otherNumber);

    // offset is the first byte of the body that is not base64.
    case ReadError::NotBase64:
        return FilledText(_("the body is neither a session nor an encrypted one: byte %s of the "
                            "body is not base64"),
                          failure.offset);
    case ReadError::EncryptedBodyTooLong:
        // failure.number is the limit in MiB, not the body's size.
        return FilledText(_("the encrypted body is longer than %s MiB"), failure.number);
    case ReadError::NotSecretDecoderRecord:
        return _("the body looks encrypted, but is not a record of Firefox's secret decoder ring");
    case ReadError::DecryptedBadEscape:
        return FilledText(_("the decrypted body has a broken %% escape at byte %s"),
                          failure.offset);
    case ReadError::EncryptedWithoutKeyStore:
        return _("the session is encrypted, and no key store was given to decrypt it");
    case ReadError::NotDecryptedWithKeyStore:
        // detail names the profile folder whose key store was tried.
        return FilledText(_("the session does not decrypt with the key store in %s: it was "
                            "encrypted with another key store (another Firefox profile's), or "
                            "it is damaged"),
                          detail);

    case ReadError::KeyStoreNoLibrary:
        // number carries an nss::LoadProblem and otherDetail the Firefox folder; NoFirefox, and
        // any value not listed, falls through to the no-Firefox sentence.
        switch (static_cast<nss::LoadProblem>(failure.number)) {
        case nss::LoadProblem::DoesNotLoad:
            return FilledText(_("cannot decrypt: Firefox's nss3.dll in %s does not load (a 32-bit "
                                "Firefox cannot serve 64-bit Vandrel)"),
                              failure.otherDetail);
        case nss::LoadProblem::LacksFunction:
            return FilledText(
                _("cannot decrypt: Firefox's nss3.dll in %s lacks a function Vandrel needs"),
                failure.otherDetail);
        case nss::LoadProblem::NoFirefox:
            break;
        }
        return _("cannot decrypt: no Firefox is installed: Vandrel decrypts sessions with "
                 "Firefox's own nss3.dll, from the folder of an installed Firefox");
    case ReadError::KeyStoreNssBusy:
        return _("NSS did not close the key store opened before");
    case ReadError::KeyStoreMissing:
        // detail is the folder in which neither key database was found.
        return FilledText(_("no key store in %s (neither key4.db nor key3.db)"), detail);
    case ReadError::KeyStoreLacksCertificates:
        // otherDetail names the file the key store lacks.
        return FilledText(_("the key store in %s lacks %s, which NSS opens with it: copy it from "
                            "the same profile"),
                          detail, failure.otherDetail);
    case ReadError::KeyStoreCannotOpen:
        return FilledText(_("the key store in %s cannot be opened (NSS error %s)"), detail,
                          nssError);
    case ReadError::KeyStoreNoKeySlot:
        return FilledText(_("the key store in %s has no key slot"), detail);
    case ReadError::PrimaryPasswordNeeded:
        return FilledText(_("the key store in %s has a primary password, and none was given"),
                          detail);
    case ReadError::PrimaryPasswordNotGiven:
        return FilledText(_("no primary password was given for the key store in %s"), detail);
    case ReadError::PrimaryPasswordWrong:
        return FilledText(_("wrong primary password for the key store in %s"), detail);
    case ReadError::KeyStoreLoginFailed:
        return FilledText(_("cannot log in to the key store in %s (NSS error %s)"), detail,
                          nssError);

    case ReadError::ClosedWindowsFileTooLarge:
        return _("the closed windows file is larger than 256 MiB");
    case ReadError::ClosedWindowGone:
        // failure.number is the window that was asked for.
        return FilledText(_("the closed windows file no longer holds window %s"), failure.number);

    case ReadError::NotSnss:
        return _("not a Chromium session file: it does not begin with \"SNSS\" and a version");
    case ReadError::SnssEncrypted:
        // failure.number is the file's version.
        return FilledText(_("the Chromium session file is encrypted (version %s): only the "
                            "unencrypted files beside it can be read"),
                          failure.number);
    case ReadError::SnssVersionUnsupported:
        return FilledText(_("the Chromium session file has version %s, which is not known"),
                          failure.number);
    case ReadError::SnssFileTooLarge:
        return FilledText(_("the Chromium session file is larger than %s MiB"), failure.number);
    case ReadError::SnssBadRecord:
        // offset and number name the record through SnssRecordText.
        return FilledText(_("%s does not hold what its command holds"), SnssRecordText(failure));
    case ReadError::SnssRecordOutOfPlace:
        return FilledText(_("%s belongs to a closed tab or window, but none comes before it"),
                          SnssRecordText(failure));
    case ReadError::SnssEndCut:
        // wxPLURAL chooses singular or plural by failure.number, the count of records read before
        // the cut record at offset.
        return FilledText(wxPLURAL("the file ends inside the record at byte %s (the browser may "
                                   "be writing it): the %s record before it was read",
                                   "the file ends inside the record at byte %s (the browser may "
                                   "be writing it): the %s records before it were read",
                                   failure.number),
                          failure.offset, failure.number);
    case ReadError::SnssEmptyRecord:
        return FilledText(wxPLURAL("an empty record at byte %s ends what can be read: the %s "
                                   "record before it was read",
                                   "an empty record at byte %s ends what can be read: the %s "
                                   "records before it were read",
                                   failure.number),
                          failure.offset, failure.number);

    case ReadError::TextListTooLarge:
        // failure.number is the limit in MiB.
        return FilledText(_("the list of addresses is larger than %s MiB"), failure.number);
    case ReadError::TextListNotAnAddress:
        // failure.number is the line of the list that failed.
        return FilledText(_("line %s of the list is not an address (an address begins with a "
                            "scheme such as \"https:\")"),
                          failure.number);
    case ReadError::TextListEmpty:
        return _("the list holds no address");

    case ReadError::JsonTooLarge:
        return FilledText(_("the file is larger than %s MiB"), failure.number);

    case ReadError::SessionBuddyUnreadable:
        // otherNumber carries the database's result code, turned into words by
        // DatabaseFailureReason; a non-empty detail is added in parentheses.
        if (failure.detail.empty())
            return FilledText(_("the database cannot be read: %s"),
                              DatabaseFailureReason(static_cast<int>(failure.otherNumber)));
        return FilledText(_("the database cannot be read: %s (%s)"),
                          DatabaseFailureReason(static_cast<int>(failure.otherNumber)),
                          failure.detail);
    case ReadError::NotSessionBuddyDatabase:
        return FilledText(
            _("not Session Buddy's database: its \"%s\" table is missing or has other columns"),
            failure.detail);
    case ReadError::SessionBuddyRowGone:
        return FilledText(_("%s is not in the database (any longer)"), RowText(failure));
    case ReadError::SessionBuddyWindowsTooLarge:
        // otherNumber is the limit in MiB, while number still names the row.
        return FilledText(_("the windows of %s are larger than %s MiB"), RowText(failure),
                          failure.otherNumber);
    case ReadError::SessionBuddyWindowsDamaged: {
        // The JSON grammar code is stored in otherNumber, so a temporary failure with that code
        // and the same offset is worded by a recursive call through the JSON table.
        ReadFailure syntax;
        syntax.code = static_cast<ReadError>(failure.otherNumber);
        syntax.offset = failure.offset;
        return FilledText(_("the windows of %s are not JSON: %s"), RowText(failure),
                          FailureSentence(syntax));
    }
    case ReadError::SessionBuddyWindowsNotWindows:
        // A window of 0 means the whole value is not a list; otherwise a nonzero tab names the
        // tab, and an empty detail means the item itself is not an object rather than one of its
        // members.
        if (failure.place.window == 0)
            return FilledText(_("the windows of %s are not a list of windows"), RowText(failure));
        if (failure.detail.empty())
            return FilledText(
                _("the windows of %s are not a list of windows (%s is not an object)"),
                RowText(failure),
                failure.place.tab ? TabText(failure.place) : WindowText(failure.place));
        return FilledText(
            _("the windows of %s are not a list of windows (%s has a \"%s\" of another kind)"),
            RowText(failure),
            failure.place.tab ? TabText(failure.place) : WindowText(failure.place), failure.detail);

    case ReadError::JsonNoSessionList:
        // detail is the name of the expected list; when it is empty, the file's top value is not a
        // list at all.
        if (failure.detail.empty())
            return _("the file is not a list of sessions");
        return FilledText(_("the file has no list of sessions \"%s\""), failure.detail);
    case ReadError::JsonSessionGone:
        // number is the session that was asked for, and otherNumber how many sessions the file now
        // holds.
        return FilledText(
            _("session %s is no longer in the file, which now holds %s: list the file again"),
            failure.number, failure.otherNumber);
    case ReadError::JsonMemberUnusable:
        // detail names the member, and JsonSessionPlaceText names where it sits.
        return FilledText(_("%s has no usable \"%s\""), JsonSessionPlaceText(failure),
                          failure.detail);
    default:
        break;
    }
    // Reached by any code the switch does not word, through its default.
    return _("unknown failure");
}

} // namespace

// The one exported way to word a failure: the translated sentence, converted to UTF-8.
std::string ReadFailureText(const ReadFailure& failure)
{
    return FailureSentence(failure).utf8_string();
}

} // namespace vandrel
