// How a credits roll moves and looks; the roll keeps its own copy.
#pragma once

#include <string>

namespace TheGame {

struct CreditsRollSettings {
    float speed = 50.0f;  // GUI units a second
    bool loop = false;    // start again after the last item
    bool final = false;   // end with the closing title "credits/block_end/title"
    float top = 30.0f;    // the fade-in zone at the bottom
    float band = 480.0f;  // the fully visible band above it
    float fade = 30.0f;   // the fade-out zone above the band
    float lineGap = 0.0f;
    float titleGap = 0.0f;
    float logoGap = 80.0f;
    std::string titleFont = "credits_title";
    std::string lineFont = "credits_line";
};

}  // namespace TheGame
