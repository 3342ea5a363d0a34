/*
 * Plays a particle effect file through the particle library, with EmberDevice as its render
 * device. The constructor reads the layer's attributes. Update loads or unloads the effect by the
 * window's visibility and steps the emitter in slices. Load builds the device, library, file and
 * emitter in that order, and Unload frees them in reverse. A scene variable named after the
 * layer's path decides whether a load pre-runs to the start time.
 */
#include "scenetools/effects/ember/Ember.h"

#include <algorithm>
#include <cmath>

#include "engine/core/base/Error.h"
#include "engine/core/log/MessageManager.h"
#include "engine/core/strings/StringUtils.h"
#include "engine/core/time/TimerManager.h"
#include "engine/gui_sound/gui/GUIWindow.h"
#include "gametools/xml/XMLAttributeReaders.h"
#include "particles/base/CEmberException.h"
#include "particles/base/CEmberGraphicsException.h"
#include "particles/base/CException.h"
#include "particles/emitter/IEmberParticleEmitter.h"
#include "particles/file/IEmberFile.h"
#include "scenetools/effects/SceneEffectsFactoryBase.h"
#include "scenetools/effects/ember/EmberDevice.h"
#include "scenetools/effects/ember/EmberLibrary.h"
#include "scenetools/layers/SceneLayer.h"
#include "scenetools/variables/SceneVariableManager.h"

namespace SceneTools {

namespace {

constexpr const char* kParticleFolder = "data\\scenes\\common\\particles\\";
constexpr const char* kStartedSuffix = "_already_started";
// The emitter advances in steps of at most this much, so that a slow frame runs several steps.
constexpr float kLargestStep = 0.02f;
constexpr double kPreRunStep = 0.2;
constexpr double kStepTolerance = 1e-4;
// A pre-run this long shows an effect long settled; longer ones would only stall the load.
constexpr double kLongestStartTime = 600.0;

// An effect file names a file below the particle folder: it may neither climb out nor start at the
// root.
bool StaysInParticleFolder(const std::string& name) {
    if (!name.empty() && (name[0] == '\\' || name[0] == '/')) return false;
    std::size_t start = 0;
    // The <= lets the last segment be checked too, even an empty one after a trailing separator.
    while (start <= name.size()) {
        std::size_t end = name.find_first_of("\\/", start);
        if (end == std::string::npos) end = name.size();
        // Each segment between separators is compared whole: "a/../b" fails at its second segment,
        // while "..x" or "a.." pass.
        if (name.compare(start, end - start, "..") == 0) return false;
        start = end + 1;
    }
    return true;
}

}  // namespace

Ember::Ember(SceneLayer* layer, SceneVariableManager* variables) : m_variables(variables) {
    m_window = layer->GetWindow();
    m_startedVariable = layer->GetFullPath() + kStartedSuffix;
    bool hotStart = false;
    if (GameTools::XMLNode<char>* element = layer->GetElement()) {
        GameTools::ReadStringAttribute(*element, "effect_file", m_effectFile);
        GameTools::ReadBoolAttribute(*element, "manual_loop", m_manualLoop);
        if (const char* text = element->GetAttribute("start_time")) {
            double seconds = Halvorn::CAtof(text);
            // A negative, infinite or NaN time means no pre-run.
            if (!std::isfinite(seconds) || seconds < 0.0) seconds = 0.0;
            if (seconds > kLongestStartTime) {
                Halvorn::LogWarning(L"Ember effect start_time " + Halvorn::ToWide(text) + L" is above 600 s (" +
                                    Halvorn::ToWide(layer->GetName()) + L"): 600 s is used");
                seconds = kLongestStartTime;
            }
            m_startTime = static_cast<float>(seconds);
        }
        GameTools::ReadBoolAttribute(*element, "offset_movement", m_offsetMovement);
        GameTools::ReadBoolAttribute(*element, "hot_start", hotStart);
    }
    // Marks the effect as already started, so even its first load pre-runs to the start time.
    if (hotStart) m_variables->SetVariable(m_startedVariable, "1");
    if (m_effectFile.empty())
        Halvorn::LogFatal(L"Ember effect hasnt effect file_name (" + Halvorn::ToWide(layer->GetName()) + L")");
}

Ember::~Ember() { Unload(); }

std::unique_ptr<SceneEffectBase> Ember::Create(const SceneEffectArguments& arguments) {
    return std::make_unique<Ember>(&arguments.layer, arguments.variables);
}

void Ember::Update(bool paused) {
    // A disabled, invisible or nearly transparent window unloads the effect, so showing it again
    // loads it anew.
    const bool shown = active && m_window && m_window->effectiveEnabled && m_window->effectiveVisible &&
                       m_window->effectiveAlpha > Halvorn::GUIWindow::kAlphaEpsilon;
    if (shown) {
        Load();
    } else {
        Unload();
    }
    // Runs also when paused, so the model keeps following the window's camera and place.
    if (m_device) m_device->SyncModel(m_offsetMovement);
    if (!m_emitter || paused) return;

    const Halvorn::TimerManager* timers = Halvorn::TimerManager::Instance();
    float dt = timers ? timers->frameTime : 0.0f;
    while (dt > 0.0f) {
        // A 0.05 s frame runs as steps of 0.02, 0.02 and 0.01, with the emitter moved to the
        // window's current place each time.
        const float step = dt <= kLargestStep ? dt : kLargestStep;
        const Halvorn::Vector2 at = EmitterPosition();
        m_emitter->MoveParticles(m_time, step);
        m_emitter->Move(m_time, step, at.x, -at.y, 0.0f, 1);
        dt -= step;
        m_time += step;
    }

    // The peak count keeps the restart below from firing before the first particle has been
    // emitted.
    m_mostParticles = std::max(m_mostParticles, static_cast<std::uint32_t>(m_emitter->GetNumParticles()));
    // An effect without endless layers starts over once all its particles have died.
    if (m_manualLoop && m_emitter->HasInfiniteLife() == 0 && m_mostParticles > 0 && m_emitter->HasParticles() == 0) {
        m_mostParticles = 0;
        m_time = 0.0f;
        m_emitter->KillParticles();
    }
}

void Ember::Load() {
    // Already loaded: Update calls this every frame the window is shown.
    if (m_device) return;
    const std::string path = kParticleFolder + m_effectFile;
    try {
        m_device = std::make_unique<EmberDevice>(m_window);
        m_device->CreateModel(&Ember::Draw, this, m_offsetMovement);
        m_library = std::make_unique<EmberLibrary>();
        m_library->Init(m_device.get());
        // Checked after the device and library exist, so a refused name also goes through
        // LoadFailed, which frees them.
        if (!StaysInParticleFolder(m_effectFile))
            throw Halvorn::FileError(L"File name '" + Halvorn::ToWide(m_effectFile) + L"' leaves the particles folder");
        m_file.reset(m_library->LoadFile(path));
        m_file->CreateTextures();
        // Only the first emitter of a file is played.
        EmberParticles::IEmberParticleEmitter* prototype = m_file->GetEmitter(0);
        if (!prototype) throw EmberParticles::CEmberException("Ember file holds no emitter");
        // A fresh emitter is created from the prototype's name; the prototype itself stays with
        // the file.
        m_emitter.reset(m_file->CreateEmitter(prototype->GetName()));
    } catch (const Halvorn::Error& error) {
        LoadFailed(error.GetText() + L" file " + Halvorn::ToWide(path));
    } catch (const EmberParticles::CEmberException& error) {
        LoadFailed(Halvorn::ToWide(error.GetMessage()) + L" file " + Halvorn::ToWide(path));
    } catch (const EmberParticles::EmberGraphics::CEmberGraphicsException& error) {
        LoadFailed(Halvorn::ToWide(error.GetMessage()) + L" file " + Halvorn::ToWide(path));
    } catch (const ::Engine::CException& error) {
        LoadFailed(Halvorn::ToWide(error.GetMessage()) + L" file " + Halvorn::ToWide(path));
    }

    // A set variable means an earlier load has run, so this one jumps ahead by the start time;
    // otherwise the variable is set for the next load.
    const std::string* started = m_variables->GetVariable(m_startedVariable);
    if (started && !started->empty()) {
        PreRun(m_startTime);
    } else {
        m_variables->SetVariable(m_startedVariable, "1");
    }
}

void Ember::LoadFailed(const std::wstring& reason) {
    Unload();
    Halvorn::LogFatal(reason);
}

void Ember::Unload() {
    if (!m_device) return;
    // Textures go while the file, and with it the device, still exist.
    if (m_file) m_file->DestroyTextures();
    // A later load starts from an empty emitter at time 0.
    m_time = 0.0f;
    m_mostParticles = 0;
    // The library's order: emitters before their file, files before the library's device
    // resources, those before the library, the library before its device.
    m_emitter.reset();
    m_file.reset();
    if (m_library) m_library->Done();
    m_library.reset();
    m_device.reset();
}

void Ember::PreRun(float startTime) {
    if (!m_emitter || !(m_time < startTime)) return;
    // Counted, not summed: a float clock stops growing long before a large start time. The
    // tolerance keeps a start time on a step (0.6 read as a float) from costing one step more.
    const double from = m_time;
    // With startTime 0.6 read as a float, 0.6000000238 / 0.2 is 3.0000001; less the tolerance, it
    // rounds up to 3 steps, not 4.
    const auto steps = static_cast<std::int64_t>(std::ceil((startTime - from) / kPreRunStep - kStepTolerance));
    const auto step = static_cast<float>(kPreRunStep);
    for (std::int64_t i = 0; i < steps; ++i) {
        const Halvorn::Vector2 at = EmitterPosition();
        const auto time = static_cast<float>(from + static_cast<double>(i) * kPreRunStep);
        m_emitter->MoveParticles(time, step);
        m_emitter->Move(time, step, at.x, -at.y, 0.0f, 1);
    }
    // The clock lands on a whole number of steps, possibly just past startTime.
    m_time = static_cast<float>(from + static_cast<double>(steps) * kPreRunStep);
}

Halvorn::Vector2 Ember::EmitterPosition() const {
    // With offset movement, SyncModel translates the model to the window instead, so the emitter
    // stays at the origin.
    if (m_offsetMovement || !m_window) return Halvorn::Vector2{0.0f, 0.0f};
    return m_window->GetAbsolutePosition();
}

// Called by the model's draw with the Ember that CreateModel was given, so the particles draw
// where the model is sorted.
void Ember::Draw(Halvorn::Model*, void* user) {
    auto* effect = static_cast<Ember*>(user);
    if (effect->m_emitter) effect->m_emitter->Render();
}

}  // namespace SceneTools
