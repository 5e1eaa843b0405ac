#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

namespace vandrel::test {

// A fresh folder under the temporary folder, removed with its files when the
// object goes. (tests/support's TempDir comes with the Session Manager
// reader's own SessionReadOptions, which clash with the readers' until that
// reader moves behind SessionReader.)
class ScratchFolder
{
public:
    ScratchFolder()
    {
        std::string name =
            (std::filesystem::temp_directory_path() / "vandrel-snss-XXXXXX").string();
        if (!mkdtemp(name.data()))
            throw std::runtime_error("cannot make a temporary folder");
        m_path = name;
    }
    ~ScratchFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& Path() const { return m_path; }

    // Writes bytes to the file name in the folder; its path.
    std::filesystem::path Write(const std::string& name, const std::string& bytes) const
    {
        const std::filesystem::path path = m_path / name;
        std::ofstream out(path, std::ios::binary);
        out << bytes;
        if (!out)
            throw std::runtime_error("cannot write " + path.string());
        return path;
    }

private:
    std::filesystem::path m_path;
};

} // namespace vandrel::test
