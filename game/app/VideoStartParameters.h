// How a full-screen video starts: looping or not, fading in or shown at once, and where it lies.
#pragma once

namespace TheGame {

struct VideoStartParameters {
    bool loop = false;
    bool fade = false;
    float verticalPosition = 160.0f;  // GUI units
    float height = 528.0f;
};

}  // namespace TheGame
