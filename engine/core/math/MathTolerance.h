// The one tolerance every engine comparison of floats uses to decide whether a value changed.
#pragma once

namespace Halvorn {

inline constexpr float kMathTolerance = 0.0001f;

}  // namespace Halvorn
