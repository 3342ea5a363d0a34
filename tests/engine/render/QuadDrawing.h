// Draws quads through the render system the way models do: from vertex and index buffers made by
// its factories.
#pragma once

#include "RenderTestFixture.h"

namespace RenderTest {

void DrawQuad(Halvorn::RenderSystem& renderSystem, const Quad& quad);

}  // namespace RenderTest
