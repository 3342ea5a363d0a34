// Draws particles as textured, coloured quads: collects a layer's quads in the library's scratch
// array and hands them to the device in batches through the library's one vertex buffer, used as a
// ring that restarts (with discard) only when it is full.
#pragma once

#include <cstdint>

namespace EmberParticles {

struct CEmberLayerInstance;

class CEmberParticleRenderer {
public:
    // limit -1 draws every particle, 0 none, a positive limit at most that many (chosen at random
    // when random is set). Returns the number drawn; a failed buffer update throws
    // CEmberGraphicsException "Can't copy data to particles vertex buffer".
    static std::int32_t RenderLayer(CEmberLayerInstance& instance, std::int32_t limit, std::int32_t random);
};

}  // namespace EmberParticles
