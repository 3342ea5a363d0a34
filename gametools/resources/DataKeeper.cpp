/*
 * Loads the game's named shaders, models, particle systems and texture packs from XML resource
 * lists and answers lookups by name. A list entry marked immediate is created at once; any other
 * entry is queued, owned by one vector per kind while `pending` holds it in load order. LoadStep
 * spreads the queued work over calls, one stage per call under a time budget: step 0 expands the
 * queue with one shader per frame of image sequences, steps 1 to 100 create that percentage of the
 * queue, and step 101 is an extra stage. Lookups of an unknown name are logged and answered with a
 * default resource made in the constructor.
 */
#include "gametools/resources/DataKeeper.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "engine/core/base/Error.h"
#include "engine/core/files/FileManager.h"
#include "engine/core/files/PathUtils.h"
#include "engine/core/log/MessageManager.h"
#include "engine/core/math/Vector3.h"
#include "engine/core/strings/StringUtils.h"
#include "engine/core/time/TimerManager.h"
#include "engine/render/animation/AnimationControl.h"
#include "engine/render/material/ShaderDescriptor.h"
#include "engine/render/model/ModelManager.h"
#include "engine/render/particles/ParticleSystemManager.h"
#include "engine/render/shader/Shader.h"
#include "engine/render/shader/ShaderManager.h"
#include "engine/render/sprite/SpriteGroup.h"
#include "gametools/sprites/TexturePack.h"
#include "gametools/xml/XMLAttributeReaders.h"
#include "gametools/xml/XMLParser.h"

namespace GameTools {

using Halvorn::MessageManager;
using Halvorn::ShaderDescriptor;
using Halvorn::ShaderManager;
using Halvorn::ToWide;

namespace {

// Blend factors of the ordinary alpha blend.
constexpr std::uint32_t kSourceAlpha = 4;
constexpr std::uint32_t kInverseSourceAlpha = 5;
// The model loader's flag that keeps the file's vertex colours.
constexpr std::uint32_t kColorVerticesFlag = 32;

void LogError(const std::wstring& text) { MessageManager::Instance()->Error(text); }

// The value of a path attribute resolved against the list; `fallback` when it is missing or empty.
std::string ResolvedAttribute(XMLNode<char>& node, const char* name, const std::string& listPath,
                              const std::string& fallback) {
    std::string value;
    ReadStringAttribute(node, name, value);
    std::string resolved = fallback;
    Halvorn::ResolveRelativePath(listPath, value, resolved);
    return resolved;
}

float FloatAttribute(XMLNode<char>& node, const char* name, float fallback) {
    const char* text = node.GetAttribute(name);
    return text ? static_cast<float>(Halvorn::CAtof(text)) : fallback;
}

std::int32_t IntAttribute(XMLNode<char>& node, const char* name, std::int32_t fallback) {
    const char* text = node.GetAttribute(name);
    return text ? Halvorn::CAtoi(text) : fallback;
}

// Registers the resource under a free name; a taken name keeps its resource and the offered one
// goes back at once through `owned`, which the caller lets go of.
template <class Map, class Owned>
void Register(Map& map, const std::string& name, Owned owned, const wchar_t* kind) {
    // Null is dropped silently, so a failed load adds nothing. owned is taken by value, so a
    // duplicate is freed by its owner type when this returns.
    if (!owned) return;
    if (map.find(name) != map.end()) {
        LogError(L"(DataKeeper::AddModel): " + std::wstring(kind) + L" '" + ToWide(name) + L"' is duplicated");
        return;
    }
    map.emplace(name, std::move(owned));
}

// An unknown name is logged with the getter's name and gives the fallback, so a missing resource
// shows up as the default one.
template <class Map>
typename Map::mapped_type::pointer Find(Map& map, const std::string& name, const wchar_t* getter,
                                        typename Map::mapped_type::pointer fallback) {
    const auto found = map.find(name);
    if (found != map.end()) return found->second.get();
    LogError(L"(DataKeeper::" + std::wstring(getter) + L"): There is no '" + ToWide(name) + L"' resource");
    return fallback;
}

}  // namespace

DataKeeper::PendingEntry::PendingEntry() = default;
DataKeeper::PendingEntry::~PendingEntry() = default;

DataKeeper::DataKeeper() {
    load_timer = Halvorn::TimerManager::Instance()->CreateTimer(false, 0.0);
    // The per-kind vectors hold unique_ptrs, so their growth never moves an entry that `pending`
    // points at.
    pending.reserve(4000);
    pending_shaders.reserve(2000);
    pending_models.reserve(2000);
    pending_particle_systems.reserve(1000);
    pending_texture_packs.reserve(100);

    default_shader.reset(
        ShaderManager::Instance()->GetShader(ShaderDescriptor{}, ShaderManager::ModeUnmanaged, true, false, -1));
    default_model =
        std::make_unique<Halvorn::Model>(Halvorn::Vector3{-1.0f, -1.0f, -1.0f}, Halvorn::Vector3{1.0f, 1.0f, 1.0f}, 0);
    default_particle_system = std::make_unique<Halvorn::ParticleSystem>();
    // The default particle system's sprite model is hidden, so a missing particle system draws
    // nothing.
    if (default_particle_system->spriteGroup && default_particle_system->spriteGroup->model)
        default_particle_system->spriteGroup->model->flags &= ~Halvorn::Model::kFlagVisible;
    // The default pack is built on the default shader, which therefore has to exist first.
    default_texture_pack = std::make_unique<TexturePack>(*default_shader);
}

DataKeeper::~DataKeeper() {
    Halvorn::TimerManager::Instance()->DeleteTimer(load_timer);
    // `pending` and `expanded` hold raw pointers into the per-kind vectors, so they are emptied
    // before those owners.
    pending.clear();
    expanded.clear();
    pending_shaders.clear();
    pending_models.clear();
    pending_particle_systems.clear();
    pending_texture_packs.clear();
    shaders.clear();
    models.clear();
    particle_systems.clear();
    texture_packs.clear();
    default_shader.reset();
    default_model.reset();
    default_particle_system.reset();
    default_texture_pack.reset();
}

void DataKeeper::LoadResourcesFile(const std::string& path, bool immediate) {
    std::unique_ptr<XMLNode<char>> root;
    try {
        XMLParser parser;
        parser.LoadFile(path, root);
    } catch (const Halvorn::FileError& error) {
        // If the report returns, root is still empty and nothing is read.
        MessageManager::Instance()->Fatal(error.GetText());
    }
    if (root) ReadResourceNode(*root, std::string(), path, immediate);
}

void DataKeeper::ReadResourceNode(XMLNode<char>& node, const std::string& prefix, const std::string& listPath,
                                  bool immediate) {
    std::string name;
    ReadStringAttribute(node, "name", name);
    // A node with a name is a resource and its children are not visited; a named element of an
    // unknown kind is ignored.
    if (!name.empty()) {
        const std::string fullName = prefix + name;
        const std::string& element = node.GetName();
        if (element == "model") {
            const std::string file = ResolvedAttribute(node, "file_name", listPath, listPath);
            bool colorVertices = true;
            ReadBoolAttribute(node, "color_verticies", colorVertices);
            const float speed = FloatAttribute(node, "animation_speed", -1.0f);
            bool temporaryTextures = true;
            ReadBoolAttribute(node, "temporary_textures", temporaryTextures);
            // animation_speed defaults to -1, meaning unset; a speed of 0 or any positive value
            // counts as set.
            QueueModel(fullName, file, colorVertices, speed > -0.0001f, speed, temporaryTextures, immediate);
        } else if (element == "shader") {
            ReadShaderNode(node, fullName, listPath, immediate);
        } else if (element == "particles") {
            QueueParticleSystem(fullName, ResolvedAttribute(node, "file_name", listPath, listPath), true, immediate);
        } else if (element == "texture_pack") {
            bool temporaryTextures = true;
            ReadBoolAttribute(node, "temporary_textures", temporaryTextures);
            QueueTexturePack(fullName, ResolvedAttribute(node, "file_name", listPath, listPath), temporaryTextures,
                             immediate);
        }
        return;
    }
    const std::string& element = node.GetName();
    // An unnamed element is a folder whose name prefixes its resources: <resources><units><model
    // name="tank"/></units></resources> registers "units/tank". "resources" itself and nameless
    // nodes add nothing to the prefix.
    const std::string childPrefix = element == "resources" || element.empty() ? prefix : prefix + element + "/";
    for (const auto& child : node.GetChildren()) ReadResourceNode(*child, childPrefix, listPath, immediate);
}

void DataKeeper::ReadShaderNode(XMLNode<char>& node, const std::string& name, const std::string& listPath,
                                bool immediate) {
    const std::string texture = ResolvedAttribute(node, "texture_name", listPath, std::string());
    bool alphaBlend = false;
    bool mipmaps = false;
    bool clamp = true;
    ReadBoolAttribute(node, "alpha_blend", alphaBlend);
    ReadBoolAttribute(node, "mip_map", mipmaps);
    ReadBoolAttribute(node, "border_clamp", clamp);
    std::int32_t grid[2] = {1, 1};
    if (const char* text = node.GetAttribute("net_size")) Halvorn::ToUIntPair(text, grid);
    const std::int32_t frameCount = IntAttribute(node, "frame_count", 1);
    const float speed = FloatAttribute(node, "animation_speed", 0.0f);
    bool temporaryTextures = true;
    ReadBoolAttribute(node, "temporary_textures", temporaryTextures);
    const std::int32_t lifeTime = IntAttribute(node, "life_time", -1);
    bool doNotSkipFrames = false;
    ReadBoolAttribute(node, "do_not_skip_frames", doNotSkipFrames);

    ShaderDescriptor descriptor;
    if (alphaBlend) {
        descriptor.alphaBlend = true;
        descriptor.blendSource = kSourceAlpha;
        descriptor.blendDestination = kInverseSourceAlpha;
    }
    // Without a texture the descriptor has no layer, only the blend settings.
    if (!texture.empty()) {
        // A layer counts its frames in 16 bits; a larger count keeps the most it can hold rather
        // than wrapping to a layer of no frames.
        const auto frames = static_cast<std::uint16_t>(std::min(frameCount, 0xFFFF));
        // One frame or fewer gives a plain texture. More frames over a 1x1 net give a sequence of
        // files; otherwise the layer is an atlas cut into net_size cells. The 16-bit clamp
        // therefore only meets counts of 2 or more, so 70000 becomes 65535.
        if (frameCount < 2)
            descriptor.AddLayer(texture, mipmaps, clamp);
        else if (grid[0] == 1 && grid[1] == 1)
            descriptor.AddSequenceLayer(texture, frames, speed, mipmaps, clamp);
        else
            descriptor.AddAtlasLayer(static_cast<std::uint32_t>(grid[0]), static_cast<std::uint32_t>(grid[1]), texture,
                                     frames, speed, mipmaps, clamp);
    }
    // Shaders read from a list are always queued as shared.
    QueueShader(name, descriptor, doNotSkipFrames, temporaryTextures, lifeTime, false, immediate);
}

void DataKeeper::LoadStep() {
    // The || chain runs one stage per call. At step 0 only ExpandPending can succeed, and
    // LoadPending rejects 0 and 101, so step 101 falls to LoadExtraStep. The step advances only
    // when its stage reports that it is done.
    if (ExpandPending() || LoadPending(static_cast<int>(step), 0.0) || LoadExtraStep(static_cast<int>(step))) ++step;
    // With no extra steps, step 50 gives 50/101, about 0.5, and step 101 gives 1.
    progress = static_cast<float>(step) / static_cast<float>(extra_steps + 101);
}

bool DataKeeper::ExpandPending() {
    if (step != 0) return false;
    load_timer->Update();
    // The timer is zeroed so that time measures only this call against time_budget; the work
    // resumes at `processed` on the next call.
    load_timer->time = 0.0;
    if (processed == 0) expanded.reserve(pending.size() * 10);
    while (processed < pending.size()) {
        PendingEntry* entry = pending[processed];
        // ExpandEntry puts the frame shaders into `expanded` before their owning entry, so they
        // are created first. Entries with temporary textures are not expanded.
        if (!entry->temporaryTextures) ExpandEntry(processed, *entry);
        expanded.push_back(entry);
        ++processed;
        load_timer->Update();
        if (load_timer->time > time_budget) break;
    }
    if (processed < pending.size()) return false;
    processed = 0;
    // The expanded order becomes the queue, and processed restarts at 0 for the loading steps.
    pending = expanded;
    expanded.clear();
    return true;
}

void DataKeeper::ExpandEntry(std::uint32_t index, const PendingEntry& entry) {
    std::unique_ptr<ShaderDescriptor> material;
    const ShaderDescriptor* source = entry.descriptor.get();
    if (entry.kind != KindShader) {
        std::string materialPath = entry.fileName;
        Halvorn::ChangeFileExtension(materialPath, "srf");
        // For a file resource, the material is a file beside it with the "srf" extension; without
        // that file there is nothing to expand.
        if (!Halvorn::FileManager::Instance()->FileExists(materialPath)) return;
        try {
            material = std::make_unique<ShaderDescriptor>(materialPath);
        } catch (const Halvorn::Error&) {
            // The reader has logged why; the resource's own loading meets the same file and copes.
            return;
        }
        source = material.get();
    }
    if (!source) return;
    for (std::uint32_t layerIndex = 0; layerIndex < source->layers.size(); ++layerIndex) {
        const ShaderDescriptor::Layer& layer = *source->layers[layerIndex];
        // Only sequence layers with several frames are expanded.
        if (layer.kind != ShaderDescriptor::Layer::KindSequence || layer.frameCount <= 1) continue;
        for (std::uint32_t frame = 0; frame < layer.frameCount; ++frame) {
            auto frameEntry = std::make_unique<PendingEntry>();
            frameEntry->kind = KindShader;
            char name[48];
            // The name is built from the entry's queue position, the layer and the frame, as in
            // "tl_7_0_3". Three 32-bit values of at most 10 digits each, plus the fixed text and
            // the terminator, need 36 bytes, which fits in the 48.
            std::snprintf(name, sizeof name, "tl_%u_%u_%u", index, layerIndex, frame);
            frameEntry->name = name;
            frameEntry->temporaryTextures = false;
            // Unshared makes Create ask for a ModePrivate shader.
            frameEntry->unshared = true;
            frameEntry->descriptor = std::make_unique<ShaderDescriptor>();
            frameEntry->descriptor->AddLayer(source->GetLayerFileName(layerIndex, frame), layer.mipmaps, true);
            expanded.push_back(frameEntry.get());
            // Ownership goes to pending_shaders like any other queued shader, while `expanded`
            // keeps the pointer in load order.
            pending_shaders.push_back(std::move(frameEntry));
        }
    }
}

bool DataKeeper::LoadPending(int percent, double startTime) {
    for (;;) {
        const bool everything = percent == -1;
        if (!everything && (percent < 1 || percent > 100)) return false;
        std::size_t target = pending.size();
        // -1 creates everything in one go without the timer; restarting at 0 costs nothing,
        // because entries already created are skipped.
        if (everything) {
            processed = 0;
        } else {
            load_timer->Update();
            // Starting from startTime counts the time already spent in this call when fill_budget
            // chains percentages.
            load_timer->time = startTime;
            // Percent 100 takes the whole size, so no entry is lost to rounding; any other share
            // is truncated, so 250 entries at 37% give 92.5 and then 92.
            if (percent < 100) target = static_cast<std::size_t>(static_cast<double>(pending.size()) / 100.0 * percent);
        }
        while (processed < target) {
            PendingEntry& entry = *pending[processed];
            if (!entry.created) {
                Create(entry);
                entry.created = true;
            }
            ++processed;
            if (everything) continue;
            load_timer->Update();
            // Stopping early leaves processed below target, and the same percentage resumes on the
            // next call.
            if (load_timer->time > time_budget) break;
        }
        if (processed != target) return false;
        // With fill_budget, time left over after one percentage goes to the next step in the same
        // call. Once step passes 100, the loop returns false and the same LoadStep call moves on
        // to LoadExtraStep.
        if (!everything && fill_budget && load_timer->time < time_budget) {
            ++step;
            percent = static_cast<int>(step);
            startTime = load_timer->time;
            continue;
        }
        return true;
    }
}

// Only step 101 and the everything mode -1 count as done.
bool DataKeeper::LoadExtraStep(int extraStep) { return extraStep == 101 || extraStep == -1; }

void DataKeeper::Create(const PendingEntry& entry) {
    switch (entry.kind) {
        case KindShader: {
            // Unshared entries, such as the frame shaders, are made with ModePrivate.
            Halvorn::Shader* shader = ShaderManager::Instance()->GetShader(
                *entry.descriptor, entry.unshared ? ShaderManager::ModePrivate : ShaderManager::ModeUnmanaged,
                !entry.temporaryTextures, false, entry.lifeTime);
            // doNotSkipFrames only takes effect on a shader whose first layer is animated; any
            // other shader ignores it.
            if (entry.doNotSkipFrames && !shader->layerStates.empty() && shader->layerStates[0]->animation)
                shader->layerStates[0]->animation->limitStep = true;
            AddShader(entry.name, shader);
            break;
        }
        case KindModel: {
            std::unique_ptr<Halvorn::Model> model = Halvorn::ModelManager::LoadModel(
                entry.fileName, entry.colorVertices ? kColorVerticesFlag : 0, entry.temporaryTextures);
            // The speed is applied only when the list set one and the model is animated.
            if (entry.speedSet && model->animationControl) model->animationControl->speed = entry.animationSpeed;
            AddModel(entry.name, std::move(model));
            break;
        }
        case KindParticleSystem:
            AddParticleSystem(entry.name, Halvorn::ParticleSystemManager::LoadParticleSystem(entry.fileName, true));
            break;
        case KindTexturePack:
            AddTexturePack(entry.name, std::make_unique<TexturePack>(entry.fileName, entry.temporaryTextures));
            break;
        default:
            break;
    }
}

DataKeeper::PendingEntry& DataKeeper::Queue(std::unique_ptr<PendingEntry> entry) {
    PendingEntry& queued = *entry;
    // Any kind other than the first three goes with the texture packs.
    std::vector<std::unique_ptr<PendingEntry>>& owners = entry->kind == KindShader           ? pending_shaders
                                                         : entry->kind == KindModel          ? pending_models
                                                         : entry->kind == KindParticleSystem ? pending_particle_systems
                                                                                             : pending_texture_packs;
    owners.push_back(std::move(entry));
    pending.push_back(&queued);
    return queued;
}

void DataKeeper::QueueShader(const std::string& name, const ShaderDescriptor& descriptor, bool doNotSkipFrames,
                             bool temporaryTextures, std::int32_t lifeTime, bool unshared, bool immediate) {
    auto entry = std::make_unique<PendingEntry>();
    entry->kind = KindShader;
    entry->name = name;
    entry->descriptor = std::make_unique<ShaderDescriptor>(descriptor);
    entry->doNotSkipFrames = doNotSkipFrames;
    entry->temporaryTextures = temporaryTextures;
    entry->lifeTime = lifeTime;
    entry->unshared = unshared;
    // An immediate entry is created now and freed when this returns; it never enters the queue, so
    // its sequence frames are not expanded.
    if (immediate)
        Create(*entry);
    else
        Queue(std::move(entry));
}

void DataKeeper::QueueModel(const std::string& name, const std::string& fileName, bool colorVertices, bool speedSet,
                            float animationSpeed, bool temporaryTextures, bool immediate) {
    auto entry = std::make_unique<PendingEntry>();
    entry->kind = KindModel;
    entry->name = name;
    entry->fileName = fileName;
    entry->colorVertices = colorVertices;
    entry->speedSet = speedSet;
    entry->animationSpeed = animationSpeed;
    entry->temporaryTextures = temporaryTextures;
    if (immediate)
        Create(*entry);
    else
        Queue(std::move(entry));
}

void DataKeeper::QueueParticleSystem(const std::string& name, const std::string& fileName, bool temporaryTextures,
                                     bool immediate) {
    auto entry = std::make_unique<PendingEntry>();
    entry->kind = KindParticleSystem;
    entry->name = name;
    entry->fileName = fileName;
    entry->temporaryTextures = temporaryTextures;
    if (immediate)
        Create(*entry);
    else
        Queue(std::move(entry));
}

void DataKeeper::QueueTexturePack(const std::string& name, const std::string& fileName, bool temporaryTextures,
                                  bool immediate) {
    auto entry = std::make_unique<PendingEntry>();
    entry->kind = KindTexturePack;
    entry->name = name;
    entry->fileName = fileName;
    entry->temporaryTextures = temporaryTextures;
    if (immediate)
        Create(*entry);
    else
        Queue(std::move(entry));
}

Halvorn::Shader* DataKeeper::GetShader(const std::string& name) {
    return Find(shaders, name, L"GetShader", default_shader.get());
}

Halvorn::Model* DataKeeper::GetModel(const std::string& name) {
    return Find(models, name, L"GetModel", default_model.get());
}

Halvorn::ParticleSystem* DataKeeper::GetParticleSystem(const std::string& name) {
    return Find(particle_systems, name, L"GetParticleSystem", default_particle_system.get());
}

TexturePack* DataKeeper::GetTexturePack(const std::string& name) {
    return Find(texture_packs, name, L"GetTexturePack", default_texture_pack.get());
}

// A silent check, unlike GetModel, which logs an unknown name.
bool DataKeeper::HasModel(const std::string& name) const { return models.find(name) != models.end(); }

void DataKeeper::AddShader(const std::string& name, Halvorn::Shader* shader) {
    // The shader is wrapped with ShaderRelease, so a duplicate name hands the new shader straight
    // back through that deleter.
    Register(shaders, name, std::unique_ptr<Halvorn::Shader, Halvorn::ShaderRelease>(shader), L"Shader");
}

void DataKeeper::AddModel(const std::string& name, std::unique_ptr<Halvorn::Model> model) {
    Register(models, name, std::move(model), L"Model");
}

void DataKeeper::AddParticleSystem(const std::string& name, std::unique_ptr<Halvorn::ParticleSystem> system) {
    Register(particle_systems, name, std::move(system), L"Particle System");
}

void DataKeeper::AddTexturePack(const std::string& name, std::unique_ptr<TexturePack> pack) {
    Register(texture_packs, name, std::move(pack), L"Texture Pack");
}

}  // namespace GameTools
