// Records that more than one DirectX stand-in passes, so that a file using two of them sees one
// definition.
#pragma once

using D3DVALUE = float;

struct D3DVECTOR {
    float x, y, z;
};
