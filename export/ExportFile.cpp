/*
 * Writes an export either to standard output or through an OutputFile, with text collected in a 64
 * KiB FileBuffer behind an ostream that this object owns. Open picks the target, Stream hands out
 * the stream to write to, and Commit flushes everything and, for a file, asks the OutputFile to
 * Finish. A failed Commit drops the stream, buffer and output, and once Commit has succeeded every
 * later call of it returns false.
 */
#include "export/ExportFile.h"

#include <cerrno>
#include <cstdio>
#include <iostream>
#include <vector>

namespace vandrel {

// Writes straight to the output, so that Commit can sync it before it takes
// the target's place and every failed write shows in the stream's state.
class ExportFile::FileBuffer : public std::streambuf
{
public:
    explicit FileBuffer(OutputFile& output) : m_output(output), m_buffer(64 * 1024)
    {
        setp(m_buffer.data(), m_buffer.data() + m_buffer.size());
    }

protected:
    // Runs when the put area is full: the whole buffer is written first, then c goes into the
    // freshly reset area; eof on failure makes the ostream set badbit.
    int_type overflow(int_type c) override
    {
        if (!FlushBuffer())
            return traits_type::eof();
        if (!traits_type::eq_int_type(c, traits_type::eof())) {
            *pptr() = traits_type::to_char_type(c);
            pbump(1);
        }
        return traits_type::not_eof(c);
    }

    int sync() override { return FlushBuffer() ? 0 : -1; }

private:
    bool FlushBuffer()
    {
        const std::size_t size = static_cast<std::size_t>(pptr() - pbase());
        // The area is reset even after a failure, so later text still has room but is thrown away
        // instead of written.
        setp(m_buffer.data(), m_buffer.data() + m_buffer.size());
        if (!m_failed && size > 0)
            m_failed = !m_output.Write(m_buffer.data(), size);
        return !m_failed;
    }

    OutputFile& m_output;
    // Sticky: after one failed write nothing more is written and every flush fails, so a file with
    // a gap in it never reaches Commit's success.
    bool m_failed = false;
    std::vector<char> m_buffer;
};

ExportFile::ExportFile(std::filesystem::path target)
    : m_target(std::move(target)), m_standardOutput(m_target == "-")
{
}

ExportFile::~ExportFile()
{
    // The stream goes before the buffer it points at; neither destructor flushes, so buffered text
    // that was never committed is dropped.
    m_stream.reset();
    m_buffer.reset();
}

bool ExportFile::Open()
{
    if (m_stream || m_committed)
        return false;
    if (!m_standardOutput) {
        const OutputTarget target = ResolveOutputTarget(m_target);
        // A name other than "-" can still resolve to standard output, such as /dev/stdout; it is
        // then written like "-".
        m_standardOutput = target.kind == OutputTarget::Kind::StandardOutput;
        if (!m_standardOutput) {
            m_output = OpenOutputFile(target);
            if (!m_output)
                return false;
            m_buffer = std::make_unique<FileBuffer>(*m_output);
            m_stream = std::make_unique<std::ostream>(m_buffer.get());
            return true;
        }
    }
    SetStandardOutputBinary();
    m_standardOpened = true;
    return true;
}

std::ostream& ExportFile::Stream()
{
    if (m_standardOpened)
        return std::cout;
    // m_unopened has no buffer, so every write to it fails and sets badbit.
    return m_stream ? *m_stream : m_unopened;
}

bool ExportFile::Commit()
{
    if (m_committed)
        return false;
    if (m_standardOpened) {
        std::cout.flush();
        // Flushes the C++ stream, then the C stdio buffer under it; ferror also catches a failed
        // write that happened earlier on stdout.
        m_committed = std::cout.good() && std::fflush(stdout) == 0 && !std::ferror(stdout);
        return m_committed;
    }
    if (!m_stream)
        return false;
    // The flush runs FileBuffer::sync, which reports any earlier failed write; Finish runs only
    // when that succeeded.
    m_committed = m_stream->flush().good() && m_output->Finish();
    if (!m_committed) {
        // The reason of the failed step, not of the clean-up after it.
        const int reason = errno;
        // Released in dependency order, with the output last, after nothing refers to it.
        m_stream.reset();
        m_buffer.reset();
        m_output.reset();
        errno = reason;
    }
    return m_committed;
}

} // namespace vandrel
