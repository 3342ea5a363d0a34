/*
 * Wraps one particle library for its whole life: the constructor creates it, Init hands it the
 * device, LoadFile reads effects, and the destructor destroys it.
 */
#include "scenetools/effects/ember/EmberLibrary.h"

#include <new>

#include "particles/file/IEmberParticleLibrary.h"
#include "scenetools/effects/ember/EmberFileIO.h"

namespace SceneTools {

EmberLibrary::EmberLibrary() : m_library(EmberParticles::CreateParticleLibrary(EmberParticles::EMBER_SDK_VERSION, 0)) {
    // A null library is reported as a failed allocation, so m_library is never null afterwards.
    if (!m_library) throw std::bad_alloc();
}

EmberLibrary::~EmberLibrary() { EmberParticles::DestroyParticleLibrary(m_library); }

void EmberLibrary::Init(EmberParticles::EmberGraphics::IDevice* device) { m_library->Init(device, nullptr); }

void EmberLibrary::Done() { m_library->Done(); }

EmberParticles::IEmberFile* EmberLibrary::LoadFile(const std::string& path) {
    // The stream and its file go as soon as the effect is read.
    EmberFileIO stream(path);
    // The stream is a local, so the library has to finish reading before LoadEmberFile returns.
    return m_library->LoadEmberFile(&stream);
}

}  // namespace SceneTools
