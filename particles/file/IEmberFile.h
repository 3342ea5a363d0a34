// A loaded effect file as the host sees it.
#pragma once

#include <cstdint>

namespace EmberParticles {

class IEmberParticleEmitter;
class IEmberParticleEmitterPrototype;

// The emitters a host draws together through RenderEmitters.
class IEmberParticleEmitterList {
public:
    virtual std::int32_t GetCount() = 0;
    virtual IEmberParticleEmitter* GetEmitter(std::int32_t index) = 0;

protected:
    ~IEmberParticleEmitterList() = default;
};

class IEmberFile {
public:
    // Textures of every used shape frame, then the bitmaps of the mesh images.
    virtual void CreateTextures() = 0;
    virtual void DestroyTextures() = 0;
    // A new emitter of the named prototype (see FindEmitter); throws CEmberException when there is none.
    virtual IEmberParticleEmitter* CreateEmitter(const char* name) = 0;
    virtual std::int32_t GetNumEmitters() = 0;
    // The first prototype of that name; a null or empty name finds the first unnamed one.
    virtual IEmberParticleEmitterPrototype* FindEmitter(const char* name) = 0;
    // Null for an index outside 0 to GetNumEmitters() - 1.
    virtual IEmberParticleEmitterPrototype* GetEmitter(std::int32_t index) = 0;
    virtual void RestoreTextures() = 0;
    // Draws several emitters of one prototype as one; returns the number of particles drawn.
    virtual std::int32_t RenderEmitters(IEmberParticleEmitterList* list) = 0;
    virtual ~IEmberFile() = default;
    virtual void GetTextureSizeInfo(std::int32_t* a, std::int32_t* b) = 0;
    virtual void SetUserValue(std::int32_t value) = 0;
    virtual std::int32_t GetUserValue() = 0;
};

}  // namespace EmberParticles
