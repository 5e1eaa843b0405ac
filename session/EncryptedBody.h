#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "session/ReadFailure.h"

namespace vandrel {

class FirefoxKeyStore;
class ReadBuffer;

// Session Manager (from 0.6) could save a session's body encrypted with the
// profile's key store: the body is then the base64 text of a record of
// Firefox's secret decoder ring, on one line, without the ':' that every
// plain body holds. The header lines stay plain.

// How the decrypted text is to be read.
enum class BodyEncoding {
    // "[SessionManager v2]" files and closed windows: the state was
    // URI-encoded (encodeURIComponent) before it was encrypted.
    UriComponent,
    // Older "[SessionManager]" files: the state was encrypted as written,
    // except by the add-on's last days before v2; as the add-on did when it
    // read them, the text is URI-decoded only when it holds no ':'.
    AsWrittenOrUriComponent,
};

// An encrypted body is held in memory whole: at most this many bytes.
constexpr std::size_t kMaxEncryptedBodySize = std::size_t{256} << 20;

// Reads the rest of input, the body, into text; false with the failure when
// it is longer than kMaxEncryptedBodySize.
bool ReadEncryptedBody(ReadBuffer& input, std::string& text, ReadFailure& failure);

// Decrypts an encrypted body (text as in the file) with keys and decodes it
// as encoding says, into body: the state as a plain file holds it. False
// with the failure when the text is not such a body, the key store cannot be
// used (missing, a wrong or no password), the session was encrypted with
// another key store, or the decrypted text is not URI-encoded.
bool DecryptSessionBody(std::string_view text, FirefoxKeyStore& keys, BodyEncoding encoding,
                        std::string& body, ReadFailure& failure);

} // namespace vandrel
