/*
 * Wipes memory with the platform's own zeroing call: SecureZeroMemory on Windows, explicit_bzero
 * elsewhere.
 */
#include "platform/SecretText.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <string.h>
#endif

namespace vandrel {

void WipeMemory(void* bytes, std::size_t size)
{
#ifdef _WIN32
    SecureZeroMemory(bytes, size);
#else
    explicit_bzero(bytes, size);
#endif
}

} // namespace vandrel
