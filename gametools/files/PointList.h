// Lists of 2-D points in binary files: a u32 count, then count pairs of 32-bit floats.
#pragma once

#include <string>
#include <vector>

#include "engine/core/math/Vector2.h"

namespace Halvorn {
class FileBinary;
}

namespace GameTools {

// Replaces the list with the points read; a count of 0 leaves the list as it was. A count that
// claims more pairs than the file still holds is refused before anything is allocated for it, with
// FileError "Incorrect '<name>' file format"; `name` is the file as the reader knows it.
void ReadPointList(Halvorn::FileBinary& file, std::vector<Halvorn::Vector2>& points, const std::wstring& name);

}  // namespace GameTools
