// The saved form of a variable manager: names and values alternating (element 2i is the name of
// pair i, 2i + 1 its value). Stored on its own as an "SVMSF" file and, as the same body, as a block
// of the scene state file.
//
// "SVMSF" file: the 13-byte header (magic "SVMSF", version 100, no checksums), u32 pair count N,
// then per pair the name and the value, each as u32 length L and L + 1 bytes (the text and a zero).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Halvorn {
class FileBinary;
}

namespace SceneTools {

class SceneVariableManagerState {
public:
    static constexpr std::uint32_t kFileVersion = 100;

    SceneVariableManagerState();
    virtual ~SceneVariableManagerState();

    // Writes a temporary file beside the target and renames it over the target, so that a failed
    // save leaves the old file whole. Failures are logged as errors, not thrown.
    static void SaveToFile(const std::wstring& path, const SceneVariableManagerState& state);
    // Replaces the pairs by those of the file. A missing or damaged file is a FileError and leaves
    // the pairs as they were.
    static void LoadFromFile(const std::wstring& path, SceneVariableManagerState& state);

    // The body: the pair count and the pairs. Reading checks the count and every length against
    // the bytes that remain before it allocates; a damaged body is a FileError and changes nothing.
    void WriteBody(Halvorn::FileBinary& file) const;
    void ReadBody(Halvorn::FileBinary& file);

    std::vector<std::string> values;
};

}  // namespace SceneTools
