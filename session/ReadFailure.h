#pragma once

#include <cstdint>
#include <string>

namespace vandrel {

// Why a session could not be read, raised where it happened. The text a
// person reads is made from it in one place, ReadFailureText, so that the
// codes can be tested and the texts translated.
enum class ReadError : std::uint8_t {
    None,

    // The file itself. detail: the system's words, where it gave any.
    CannotOpen,
    NotRegularFile,
    NameHasZeroByte,
    CannotRead,
    ChangedUnderRead,
    NotEnoughMemory,

    // A Session Manager file's header. number: the header line, from 1.
    HeaderLineMissing,
    HeaderLineTooLong,
    HeaderFirstLineWrong,
    HeaderNoName,
    HeaderNoTimestamp,

    // The JSON grammar of a body; offset says where (see OffsetIn).
    BodyBadStart,      // the body does not begin with '{' (or "({")
    BodyBadMemberName, // a member name is not a quoted string
    BodyNoColon,       // no ':' after a member name
    BodyBadValue,      // a value is missing, or not a string, number, object, array or literal
    BodyBadSeparator,  // neither ',' nor the container's end after a value
    BodyUnexpectedEnd, // the body ends inside a string or with a container open
    BodyZeroByte,
    BodyAfterOuterObject, // more than white space after the outer object
    BodyTooDeep,          // more containers open at once than kMaxBodyDepth

    // Session Manager's older bodies, converted to JSON before the read;
    // offset: in the file.
    OlderUnexpectedCharacter,
    OlderEndsInsideString,
    OlderUnknownWord,
    OlderZeroByte,
    OlderTooDeep,
    IniBadEntry,
    IniBadSection,
    IniRepeated,
    IniSkippedNumber,
    IniBadEscape,
    IniTooDeep,

    // What a body must hold to be a session. place: where.
    // detail: the member ("width") or the history index as written.
    NoWindowsList,
    ClosedWindowsNotList,
    WindowGeometryUnusable,
    WindowNoTabsList,
    WindowClosedTabsNotList,
    TabIndexNotNumber,
    TabNoEntriesList,
    TabAttributesNotObject,
    TabImageNotText,
    TabXulTabNotText,
    TabNoHistoryEntry,
    TabNoUrl,
    TabTitleNotText,
    ClosedTabNoState,

    // Firefox's compressed files (mozLz4). offset: in the file; for the
    // block's faults, the first byte of the sequence at fault or where the
    // block ran out.
    NotMozLz4,
    MozLz4HeaderCut,
    MozLz4SizeImplausible,  // number: stated, otherNumber: the block's size
    MozLz4BlockCut,         // the block ends inside a sequence, or after a match
    MozLz4BadMatchOffset,   // number: the match's distance back (0 or beyond
                            // the start), otherNumber: the bytes decoded before it
    MozLz4BeyondStatedSize, // number: stated
    MozLz4SizeMismatch,     // the block ends short; number: decoded, otherNumber: stated

    // Encrypted bodies. offset: in the body.
    NotBase64,
    EncryptedBodyTooLong, // number: the limit in MiB
    NotSecretDecoderRecord,
    DecryptedBadEscape,
    EncryptedWithoutKeyStore,
    NotDecryptedWithKeyStore, // detail: the key store's folder

    // The key store refused: it stays so for every later session.
    // detail: the key store's folder as shown; number: NSS's error code.
    KeyStoreNoLibrary, // number: nss::LoadProblem; otherDetail: the folder of the nss3.dll
    KeyStoreNssBusy,
    KeyStoreMissing,
    KeyStoreLacksCertificates, // otherDetail: the certificate file's name
    KeyStoreCannotOpen,
    KeyStoreNoKeySlot,
    PrimaryPasswordNeeded, // asked for by the run, never by the store
    PrimaryPasswordNotGiven,
    PrimaryPasswordWrong,
    KeyStoreLoginFailed,

    // Session Manager's closed windows file. number: the entry, from 1.
    ClosedWindowsFileTooLarge,
    ClosedWindowGone,

    // Chromium's session files (SNSS). offset: the record's first byte in
    // the file; number: its command id.
    NotSnss,
    SnssEncrypted,          // number: the file's version
    SnssVersionUnsupported, // number: the file's version
    SnssFileTooLarge,       // number: the limit in MiB
    SnssBadRecord,          // the payload is not what its command holds
    SnssRecordOutOfPlace,   // a closed tab's or window's part outside one
    // Notices of a file read up to a point (SessionData::notice), never a
    // failure. offset: where reading stopped; number: the records before it.
    SnssEndCut,      // the file ends inside a record
    SnssEmptyRecord, // a record of size 0, as a write cut by a crash leaves

    // Lists of addresses (OneTab's, plain ones).
    TextListTooLarge,     // number: the limit in MiB
    TextListNotAnAddress, // number: the line, from 1; offset: its first byte
    TextListEmpty,

    // JSON documents (the extensions' backup and export files). offset: in
    // the document.
    JsonTooLarge,        // number: the limit in MiB
    JsonUnexpectedEnd,   // the text ends inside a value or with a container open
    JsonBadValue,        // not a string, number, object, array, true, false or null
    JsonBadNumber,       // a number outside JSON's grammar ("01", "1.", "-")
    JsonControlInString, // a raw byte below 0x20, a zero byte too, inside a string
    JsonBadEscape,       // a backslash that starts no escape ("\x", a short "\u")
    JsonBadMemberName,   // a member name is not a string
    JsonNoColon,         // no ':' after a member name
    JsonBadSeparator,    // neither ',' nor the container's end after a value
    JsonAfterValue,      // more than white space after the outer value
    JsonTooDeep,         // more containers open at once than kMaxBodyDepth

    // Session Buddy's database. number: the row's id, for a failure of one row.
    SessionBuddyUnreadable,        // otherNumber: SQLite's result code; detail: its message
    NotSessionBuddyDatabase,       // detail: the table missing or not of Session Buddy's columns
    SessionBuddyRowGone,           // no such row, or no longer one
    SessionBuddyWindowsTooLarge,   // otherNumber: the limit in MiB
    SessionBuddyWindowsDamaged,    // not JSON; offset: in the windows text
    SessionBuddyWindowsNotWindows, // not a list of windows of tabs; place, detail: the member

    // An extension's JSON file of sessions (Session Buddy's backup or export,
    // Tab Session Manager's export). number: the session, from 1; place: its
    // window and tab; detail: the member; offset: where the value at fault
    // begins in the file.
    JsonNoSessionList,  // no list of sessions where the kind keeps it (detail: its member)
    JsonSessionGone,    // fewer sessions than when listed; otherNumber: how many now
    JsonMemberUnusable, // a member needed is missing, or one is of the wrong type
};

// Where a body's byte offset counts, and so which body the text names.
enum class OffsetIn : std::uint8_t {
    File,         // the file as it is on disk
    Decompressed, // the contents of a compressed file
    Decrypted,    // an encrypted body after decryption
    Converted,    // an older body after its conversion to JSON
    ClosedWindow, // an entry of Session Manager's closed windows file
};

// The window and tab a failure is about, both counted from 1 (0: none).
struct ReadPlace
{
    std::uint32_t window = 0;
    std::uint32_t tab = 0;
    bool closedWindow = false; // among the closed windows
    bool closedTab = false;    // among a window's closed tabs
};

struct ReadFailure
{
    ReadError code = ReadError::None;
    std::uint64_t offset = 0;
    OffsetIn offsetIn = OffsetIn::File;
    ReadPlace place;
    std::uint64_t number = 0;
    std::uint64_t otherNumber = 0;
    std::string detail;
    std::string otherDetail;

    explicit operator bool() const { return code != ReadError::None; }
};

// A failure of the key store itself rather than of one session: every
// session it would decrypt fails alike until it is opened again.
bool IsKeyStoreRefusal(ReadError code);

// The text a person reads for failure.
std::string ReadFailureText(const ReadFailure& failure);

} // namespace vandrel
