// Pictures that data files name inside a data folder (the guide's screens, the credits' logos).
#pragma once

#include <string>

namespace TheGame {

// `folder` + `fileName` as a data name, or empty (with an error logged) when the name is absolute
// or climbs out of the folder: data may only name pictures of its own folder.
std::string PictureFileName(const std::string& folder, const std::wstring& fileName);
// The texture that shows the picture file: its name without the extension, as textures are named.
std::string PictureTextureName(const std::string& pictureFile);

}  // namespace TheGame
