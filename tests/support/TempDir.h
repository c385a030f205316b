// A fresh temporary directory for one test, removed with everything in it afterwards, and the
// small file helpers tests use in it.
#pragma once

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

class TempDir {
public:
    TempDir()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "ovtest-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            throw std::runtime_error("cannot create a temporary directory");
        m_path = pattern;
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    ~TempDir()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }

    const std::filesystem::path& path() const { return m_path; }
    std::string file(const std::string& name) const { return (m_path / name).string(); }

private:
    std::filesystem::path m_path;
};

inline void writeFile(const std::string& name, const std::string& content)
{
    std::ofstream(name, std::ios::binary) << content;
}

inline std::string readFile(const std::string& name)
{
    std::string content(std::filesystem::file_size(name), '\0');
    std::ifstream(name, std::ios::binary).read(content.data(), std::streamsize(content.size()));
    return content;
}

// Names in the directory, sorted, so a test can see that nothing was left behind.
inline std::vector<std::string> listing(const std::filesystem::path& dir)
{
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}
