#pragma once

#include <cstddef>
#include <string>

namespace vandrel {

// Overwrites size bytes at bytes with zeros in a way the compiler cannot
// leave out as a dead store.
void WipeMemory(void* bytes, std::size_t size);

// A password held only as long as it is needed: its bytes are wiped when it
// is cleared or destroyed. Not copyable, so that no copy outlives the wipe.
class SecretText
{
public:
    // Room for any password typed, so that filling it never moves the
    // bytes and leaves an unwiped copy behind.
    SecretText() { m_text.reserve(1024); }
    ~SecretText() { Clear(); }
    SecretText(const SecretText&) = delete;
    SecretText& operator=(const SecretText&) = delete;

    // The text's storage, to be filled in place (a prompt reads into it).
    std::string& Text() { return m_text; }
    const char* CString() const { return m_text.c_str(); }
    void Clear()
    {
        // The whole capacity: a shorter text may have left bytes behind it.
        m_text.resize(m_text.capacity());
        WipeMemory(m_text.data(), m_text.size());
        m_text.clear();
    }

private:
    std::string m_text;
};

} // namespace vandrel
