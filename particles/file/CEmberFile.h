// A loaded effect file: its meshes, shapes and emitter prototypes.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "particles/file/CEmberAse.h"
#include "particles/file/IEmberFile.h"

namespace Engine {
class CArchive;
}

namespace EmberParticles {

class CEmberParticleEmitterPrototype;
class CEmberParticleLibrary;
class CEmberParticleShape;

class CEmberFile : public IEmberFile {
public:
    static constexpr std::uint32_t kFileId = 0x52424D45;  // "EMBR"
    static constexpr std::int32_t kOldestVersion = 0x24000;
    static constexpr std::int32_t kNewestVersion = 0x28000;

    explicit CEmberFile(CEmberParticleLibrary* library);
    ~CEmberFile() override;
    CEmberFile(const CEmberFile&) = delete;
    CEmberFile& operator=(const CEmberFile&) = delete;

    // Reads the whole file; throws CEmberException for a wrong ID, version or a damaged file,
    // Engine::CException for a short stream and CEmberGraphicsException for a failed mesh buffer.
    void Read(Engine::CArchive& archive);

    void CreateTextures() override;
    void DestroyTextures() override;
    IEmberParticleEmitter* CreateEmitter(const char* name) override;
    std::int32_t GetNumEmitters() override { return static_cast<std::int32_t>(prototypes.size()); }
    IEmberParticleEmitterPrototype* FindEmitter(const char* name) override;
    IEmberParticleEmitterPrototype* GetEmitter(std::int32_t index) override;
    void RestoreTextures() override;
    std::int32_t RenderEmitters(IEmberParticleEmitterList* list) override;
    void GetTextureSizeInfo(std::int32_t* a, std::int32_t* b) override;
    void SetUserValue(std::int32_t value) override { m_userValue = value; }
    std::int32_t GetUserValue() override { return m_userValue; }

    CEmberParticleLibrary* GetLibrary() const { return m_library; }
    // The first shape of that id, or null.
    CEmberParticleShape* FindShape(std::int32_t id) const;

    CEmberAse meshes;
    std::vector<std::unique_ptr<CEmberParticleShape>> shapes;
    std::vector<std::unique_ptr<CEmberParticleEmitterPrototype>> prototypes;

private:
    void FreeUnusedShapes();

    CEmberParticleLibrary* m_library;
    std::int32_t m_userValue = 0;
};

}  // namespace EmberParticles
