#include "engine/render/camera/Quaternion.h"

namespace Halvorn {

Matrix4 Quaternion::ToMatrix() const {
    const float s = 2.0f / (x * x + y * y + z * z + w * w);
    Matrix4 r;
    r.m[0] = 1.0f - s * (y * y + z * z);
    r.m[1] = s * (x * y - w * z);
    r.m[2] = s * (x * z + w * y);
    r.m[4] = s * (x * y + w * z);
    r.m[5] = 1.0f - s * (x * x + z * z);
    r.m[6] = s * (y * z - w * x);
    r.m[8] = s * (x * z - w * y);
    r.m[9] = s * (y * z + w * x);
    r.m[10] = 1.0f - s * (x * x + y * y);
    r.m[15] = 1.0f;
    return r;
}

}  // namespace Halvorn
