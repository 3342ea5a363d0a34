/*
 * Direct3D 8 index buffer: Unlock only clears the lock flag, and Use does nothing.
 */
#include "engine/render/buffers/IndexBuffer_D3D8.h"

namespace Halvorn {

IndexBuffer_D3D8::~IndexBuffer_D3D8() = default;

void IndexBuffer_D3D8::Unlock() { locked = false; }

void IndexBuffer_D3D8::Use() {}

}  // namespace Halvorn
