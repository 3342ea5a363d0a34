// Long strings of the game's binary files: u32 length n, then n + 1 bytes, the text and a zero.
#pragma once

#include <string>

namespace Halvorn {
class FileBinary;
}

namespace GameTools {

// Keeps the text up to the first zero byte. A length beyond the end of the file is a FileError.
void ReadLongString(Halvorn::FileBinary& file, std::string& text);
// Writes the text up to its first zero byte.
void WriteLongString(Halvorn::FileBinary& file, const std::string& text);

}  // namespace GameTools
