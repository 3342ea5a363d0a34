// The registry of named graphic resources: materials, models, engine particle systems and texture
// packs. Resource lists (XML) declare them under names built from the nesting of their elements;
// each is created at once or queued and created over many frames within a time budget per frame.
// A look-up of a name that is not registered is logged and gives the kind's default, so that a
// missing resource shows up on screen instead of ending the game.
//
// The registry owns every model, particle system and pack it registered and holds one use of every
// material. A resource offered under a name that is taken already is given back at once.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/model/Model.h"
#include "gametools/xml/XMLNode.h"

namespace Halvorn {
class ParticleSystem;
class Shader;
class ShaderDescriptor;
struct Timer;
}  // namespace Halvorn

namespace GameTools {

class TexturePack;

class DataKeeper {
public:
    enum Kind : std::uint32_t { KindShader = 0, KindModel = 1, KindParticleSystem = 2, KindTexturePack = 3 };

    // What a queued declaration keeps until it is created.
    struct PendingEntry {
        PendingEntry();
        ~PendingEntry();
        PendingEntry(const PendingEntry&) = delete;
        PendingEntry& operator=(const PendingEntry&) = delete;

        std::uint32_t kind = KindShader;
        std::string name;
        bool temporaryTextures = true;
        // Materials.
        std::unique_ptr<Halvorn::ShaderDescriptor> descriptor;
        bool unshared = false;
        std::int32_t lifeTime = -1;
        bool doNotSkipFrames = false;
        // Models, particle systems and packs.
        std::string fileName;
        bool colorVertices = true;
        bool speedSet = false;
        float animationSpeed = -1.0f;
        // Set once `LoadPending` has created the entry's resource, so that a later load of
        // everything does not offer it again.
        bool created = false;
    };

    // Needs the timer, shader, model, sprite-group and particle-system managers.
    DataKeeper();
    virtual ~DataKeeper();
    DataKeeper(const DataKeeper&) = delete;
    DataKeeper& operator=(const DataKeeper&) = delete;

    // Declares every resource of the list; a list that cannot be read or parsed is fatal.
    void LoadResourcesFile(const std::string& path, bool immediate);
    // One step of incremental loading, once a frame, until `step` reaches extra_steps + 101: step 0
    // looks for per-frame textures, steps 1 to 100 create the queued entries in percent slices, the
    // rest belong to LoadExtraStep.
    void LoadStep();
    // Creates queued entries up to `percent` percent of them (1 to 100) within the time budget,
    // the timer starting at `startTime`; -1 creates everything without a time limit. True when the
    // target is reached.
    bool LoadPending(int percent, double startTime);
    // A derived registry's own loading steps after the queued entries; -1 asks for all of them.
    virtual bool LoadExtraStep(int step);

    // The registered resource, or the kind's default after a logged error.
    Halvorn::Shader* GetShader(const std::string& name);
    Halvorn::Model* GetModel(const std::string& name);
    Halvorn::ParticleSystem* GetParticleSystem(const std::string& name);
    TexturePack* GetTexturePack(const std::string& name);
    bool HasModel(const std::string& name) const;

    // Registers the resource under the name; null is ignored. A taken name keeps its resource: the
    // error is logged and the offered one released (a material's use) or deleted.
    void AddShader(const std::string& name, Halvorn::Shader* shader);
    void AddModel(const std::string& name, std::unique_ptr<Halvorn::Model> model);
    void AddParticleSystem(const std::string& name, std::unique_ptr<Halvorn::ParticleSystem> system);
    void AddTexturePack(const std::string& name, std::unique_ptr<TexturePack> pack);

    // Declares one resource: created and registered now when `immediate`, else queued.
    void QueueShader(const std::string& name, const Halvorn::ShaderDescriptor& descriptor, bool doNotSkipFrames,
                     bool temporaryTextures, std::int32_t lifeTime, bool unshared, bool immediate);
    void QueueModel(const std::string& name, const std::string& fileName, bool colorVertices, bool speedSet,
                    float animationSpeed, bool temporaryTextures, bool immediate);
    void QueueParticleSystem(const std::string& name, const std::string& fileName, bool temporaryTextures,
                             bool immediate);
    void QueueTexturePack(const std::string& name, const std::string& fileName, bool temporaryTextures, bool immediate);

    Halvorn::Timer* load_timer = nullptr;  // owned by the timer manager, deleted through it
    float time_budget = 0.1f;              // seconds of loading work per call
    bool fill_budget = false;              // a percent step that ends early runs on into the next one
    std::vector<PendingEntry*> pending;    // every queued entry, in load order
    std::vector<std::unique_ptr<PendingEntry>> pending_shaders;
    std::vector<std::unique_ptr<PendingEntry>> pending_models;
    std::vector<std::unique_ptr<PendingEntry>> pending_particle_systems;
    std::vector<std::unique_ptr<PendingEntry>> pending_texture_packs;
    std::vector<PendingEntry*> expanded;
    std::uint32_t step = 0;
    std::uint32_t processed = 0;
    std::uint32_t extra_steps = 1;
    float progress = 0.0f;

    std::unique_ptr<Halvorn::Shader, Halvorn::ShaderRelease> default_shader;
    std::unique_ptr<Halvorn::Model> default_model;
    std::unique_ptr<Halvorn::ParticleSystem> default_particle_system;
    std::unique_ptr<TexturePack> default_texture_pack;

    std::map<std::string, std::unique_ptr<Halvorn::Shader, Halvorn::ShaderRelease>> shaders;
    std::map<std::string, std::unique_ptr<Halvorn::Model>> models;
    std::map<std::string, std::unique_ptr<Halvorn::ParticleSystem>> particle_systems;
    std::map<std::string, std::unique_ptr<TexturePack>> texture_packs;

protected:
    void ReadResourceNode(XMLNode<char>& node, const std::string& prefix, const std::string& listPath, bool immediate);
    // Step 0: puts before every entry that keeps its textures one material per frame of each of its
    // numbered-file layers, so those frames load as pictures of their own. True when done.
    bool ExpandPending();

private:
    void ReadShaderNode(XMLNode<char>& node, const std::string& name, const std::string& listPath, bool immediate);
    void ExpandEntry(std::uint32_t index, const PendingEntry& entry);
    void Create(const PendingEntry& entry);
    PendingEntry& Queue(std::unique_ptr<PendingEntry> entry);
};

}  // namespace GameTools
