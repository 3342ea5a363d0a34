// Index buffer of the Direct3D 8 renderer: the indices travel with the draw call, so locking and
// using it need no device work.
#pragma once

#include "engine/render/buffers/IndexBuffer.h"

namespace Halvorn {

class IndexBuffer_D3D8 : public IndexBuffer {
public:
    using IndexBuffer::IndexBuffer;
    ~IndexBuffer_D3D8() override;

    void Unlock() override;
    void Use() override;
};

}  // namespace Halvorn
