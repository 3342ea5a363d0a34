// A fresh folder under the system's temporary folder, removed with everything in it at scope end.
#pragma once

#include <string>

namespace TestSupport {

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& Path() const { return m_path; }
    // Path of a name inside the folder ("a/b.txt" -> "<dir>/a/b.txt").
    std::string operator/(const std::string& name) const { return m_path + "/" + name; }

    // Writes a file (creating its parent folders) and returns its full path.
    std::string Write(const std::string& name, const std::string& bytes) const;
    static std::string Read(const std::string& fullPath);

private:
    std::string m_path;
};

}  // namespace TestSupport
