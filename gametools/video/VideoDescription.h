// What a video player shows: the colour ("diffuse") video or still picture, the alpha video, the
// grey mask picture and the sound library's sound played along. Empty means none.
#pragma once

#include <string>

namespace GameTools {

struct VideoDescription {
    std::string diffuseFile;
    std::string alphaFile;
    std::string maskFile;
    std::string soundName;
};

}  // namespace GameTools
