#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace vandrel {

// SHA-256 (FIPS 180-4), fed in pieces: the export writers derive their stable
// ids from it, so the ids are the same on every platform and in every version.
class Sha256
{
public:
    using Digest = std::array<std::uint8_t, 32>;

    Sha256();
    void Update(const void* data, std::size_t size);
    // The digest of everything fed so far; the object is spent afterwards.
    Digest Finish();

private:
    void ProcessBlock(const std::uint8_t* block);

    std::array<std::uint32_t, 8> m_state;
    std::array<std::uint8_t, 64> m_block{};
    std::size_t m_blockSize = 0;
    std::uint64_t m_totalBytes = 0;
};

} // namespace vandrel
