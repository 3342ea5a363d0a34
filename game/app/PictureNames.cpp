/*
 * Narrows a wide picture file name, lets the file manager's data-name check veto it, and cuts the
 * extension from the last path part to name the texture.
 */
#include "game/app/PictureNames.h"

#include "engine/core/base/Error.h"
#include "engine/core/files/FileManager.h"
#include "engine/core/log/MessageManager.h"
#include "engine/core/strings/StringUtils.h"

namespace TheGame {

std::string PictureFileName(const std::string& folder, const std::wstring& fileName) {
    const std::string name = Halvorn::ToNarrow(fileName);
    try {
        Halvorn::FileManager::CheckDataName(name);
    } catch (const Halvorn::FileError& error) {
        Halvorn::LogError(error.GetText());
        return std::string();
    }
    return folder + name;
}

std::string PictureTextureName(const std::string& pictureFile) {
    const std::size_t nameStart = pictureFile.find_last_of("\\/") + 1;  // 0 without a separator
    const std::size_t dot = pictureFile.rfind('.');
    // 'logos/a.png' gives 'logos/a', while 'v1.2/logo' has its dot before the name part and stays
    // whole.
    if (dot == std::string::npos || dot < nameStart) return pictureFile;
    return pictureFile.substr(0, dot);
}

}  // namespace TheGame
