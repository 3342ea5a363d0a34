// One particle library made for the scene's effects, which reads effect files by their data names.
#pragma once

#include <string>

namespace EmberParticles {
class IEmberFile;
class IEmberParticleLibrary;
namespace EmberGraphics {
class IDevice;
}
}  // namespace EmberParticles

namespace SceneTools {

class EmberLibrary {
public:
    // The library of the interface version the binding is built for, with no creation flags.
    // Throws the library's exceptions.
    EmberLibrary();
    // Destroys the library; its files must be gone and Done called before.
    ~EmberLibrary();
    EmberLibrary(const EmberLibrary&) = delete;
    EmberLibrary& operator=(const EmberLibrary&) = delete;

    // Without a shape provider: effects whose shapes are outside resources fail to load.
    void Init(EmberParticles::EmberGraphics::IDevice* device);
    void Done();
    // A new file owned by the caller. Throws FileError when the name serves no file, and the
    // library's exceptions for a file it refuses.
    EmberParticles::IEmberFile* LoadFile(const std::string& path);

    EmberParticles::IEmberParticleLibrary* Get() const { return m_library; }

private:
    EmberParticles::IEmberParticleLibrary* m_library;  // owned: destroyed through the library's entry point
};

}  // namespace SceneTools
