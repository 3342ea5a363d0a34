/*
 * Keeps every setting and command as a record owned by a map keyed by the lower-cased name, so
 * lookups ignore case and saved lines come out in name order. Owners call the Register functions
 * and keep the storage pointer handed back. Console and ".ini" lines go through ExecuteLine, which
 * stores a value or arms a command. Load reads the file into lines for LoadFromLines, which parks
 * lines for names not yet registered in m_keptLines until Register consumes them. Save writes
 * MakeSaveLines through a replacing write.
 */
#include "engine/core/config/Config.h"

#include "engine/core/base/Error.h"
#include "engine/core/config/ConfigVariable.h"
#include "engine/core/files/FileManager.h"
#include "engine/core/files/FileTextual.h"
#include "engine/core/files/PathUtils.h"
#include "engine/core/files/ReplacingWrite.h"
#include "engine/core/log/MessageManager.h"
#include "engine/core/strings/StringUtils.h"
#include "platform/win32/files/Win32Folder.h"

namespace Halvorn {

namespace {

// Tab, line feed, vertical tab, form feed and carriage return are the '\t'..'\r' range. A
// backslash also ends the name.
bool IsNameSeparator(char c) { return c == '\\' || c == ' ' || (c >= '\t' && c <= '\r'); }

constexpr std::uint32_t kIniWholeFileLimit = 1048576;

// Goes through the FileManager when one exists. Otherwise it opens the disk file directly,
// creating its folders first when writing.
std::unique_ptr<FileBinary> OpenIniFile(const std::wstring& path, bool write, std::uint32_t wholeFileLimit) {
    if (FileManager* files = FileManager::Instance()) return files->OpenDiskFile(path, write, wholeFileLimit);
    if (write) CreateFolderPath(path);
    return std::make_unique<FileBinary>(path, write ? 1 : 0, wholeFileLimit);
}

}  // namespace

// A video-mode reset is only armed when a mode text is given. The engine variables registered here
// start at their defaults until Load runs.
Config::Config(const std::wstring& configFolder, const std::wstring& configName, bool resetVideoModeAfterLoad,
               const std::string& videoMode, bool resetFullScreenAfterLoad, bool fullScreenDefault)
    : m_resetVideoModeAfterLoad(resetVideoModeAfterLoad && !videoMode.empty()),
      m_resetFullScreenAfterLoad(resetFullScreenAfterLoad) {
    const std::wstring name = configName.empty() ? std::wstring(L"Halvorn") : configName;
    // For example, folder "cfg" and an empty name give JoinPath("cfg", "Halvorn.ini").
    m_iniPath = configFolder.empty() ? name + L".ini" : JoinPath(configFolder, name + L".ini");

    RegisterCommand("reset_config");
    RegisterCommand("focus_lost");
    RegisterBool(&m_engine.fullScreen, fullScreenDefault ? "1" : "0", "v_fullscreen", true, false);
    RegisterBool(&m_engine.vsync, "1", "v_vsync", true, false);
    RegisterFloat(&m_engine.brightness, "1.0", "v_brightness");
    RegisterFloat(&m_engine.contrast, "1.0", "v_contrast");
    RegisterFloat(&m_engine.gamma, "1.0", "v_gamma");
    RegisterCommand("v_window_change_mode");
    RegisterBool(&m_engine.useMipMapping, "1", "r_use_mip_mapping", true, false);
    RegisterBool(&m_engine.showOctreeNodes, "0", "r_show_octree_nodes", true, false);
    RegisterBool(&m_engine.showFacesEdges, "0", "r_show_faces_edges", true, false);
    RegisterBool(&m_engine.showFacesNormals, "0", "r_show_faces_normals", true, false);
    RegisterBool(&m_engine.showMipMaps, "0", "r_show_mip_maps", true, false);
    RegisterInt(&m_engine.textureAnisotropy, "1", "r_texture_anisotropy", true);
    RegisterBool(&m_engine.invertMouse, "0", "c_invert_mouse", true, false);
    RegisterCommand("sc_take_screenshot");
    RegisterCommand("sc_take_screenshot_tga");
    RegisterCommand("sc_take_screenshot_jpg");
    RegisterInt(&m_engine.screenshotFormat, "0", "sc_take_screenshot_format", true);
    RegisterCommand("sc_start_movie_record");
    RegisterCommand("sc_stop_movie_record");
    RegisterCommand("exit");
}

Config::~Config() = default;

// The caller must pass the name already lower-cased, since the map keys are lower-case.
ConfigVariable* Config::Find(const std::string& lowerName) const {
    const auto it = m_variables.find(lowerName);
    return it == m_variables.end() ? nullptr : it->second.get();
}

ConfigVariable* Config::Register(std::int32_t type, const std::string& defaultText, const std::string& name, bool save,
                                 bool watch) {
    const std::string key = ToLowerCopy(name);
    // Registering a command over an existing name of any type returns that record without
    // throwing.
    if (ConfigVariable* existing = Find(key)) {
        // Handing out storage of another type would let the owner write past it.
        if (existing->type != type && type != ConfigVariable::TypeCommand) {
            throw Error(L"Configuration variable '" + ToWide(key) + L"' is already registered with another type");
        }
        if (existing->locked) {
            existing->locked = false;
            // A watched variable comes back marked as changed, so its watchers see the restored
            // value.
            existing->changed = existing->watch;
            existing->Store(existing->lockedText);
            existing->TrackChange();
        }
        return existing;
    }

    auto created = std::make_unique<ConfigVariable>(type, save, defaultText, watch);
    // A new watched variable starts marked as changed.
    created->changed = watch;
    ConfigVariable* variable = created.get();
    m_variables.emplace(key, std::move(created));
    // SetDefault stores the default and leaves a command idle, so it is not executed until a line
    // arms it.
    SetDefault(key);

    // An ".ini" line read before the owner existed takes effect now.
    const auto kept = m_keptLines.find(key);
    if (kept != m_keptLines.end()) {
        // The line is copied before the erase, which would otherwise free the text that
        // ExecuteLine reads.
        const std::string line = kept->second;
        m_keptLines.erase(kept);
        ExecuteLine(line);
    }
    // Change tracking starts from the value the variable registered with, so an unchanged value
    // is not reported as a change after the first ClearChangedFlags.
    variable->TrackChange();
    return variable;
}

// The cast holds because Register throws for a mismatched value type. Config erases no record, so
// the pointer stays valid as long as Config lives.
void Config::RegisterBool(bool** storage, const std::string& defaultText, const std::string& name, bool save,
                          bool watch) {
    *storage = static_cast<bool*>(Register(ConfigVariable::TypeBool, defaultText, name, save, watch)->storage);
}

void Config::RegisterFloat(float** storage, const std::string& defaultText, const std::string& name) {
    *storage = static_cast<float*>(Register(ConfigVariable::TypeFloat, defaultText, name, true, false)->storage);
}

void Config::RegisterInt(std::int32_t** storage, const std::string& defaultText, const std::string& name, bool save) {
    *storage = static_cast<std::int32_t*>(Register(ConfigVariable::TypeInt, defaultText, name, save, false)->storage);
}

void Config::RegisterString(std::string** storage, const std::string& name) {
    *storage = static_cast<std::string*>(Register(ConfigVariable::TypeString, "~", name, true, false)->storage);
}

// Commands are never saved and have no value.
void Config::RegisterCommand(const std::string& name) { Register(ConfigVariable::TypeCommand, "", name, false, false); }

// Unlike ExecuteLine, this does not check readOnly.
void Config::SetValue(const std::string& name, const std::string& value) {
    const std::string key = ToLowerCopy(name);
    ConfigVariable* variable = Find(key);
    if (variable && !variable->locked) Store(key, *variable, value);
}

bool Config::Store(const std::string& key, ConfigVariable& variable, const std::string& value) {
    if (variable.Store(value)) return true;
    // A mistyped value would otherwise become 0 (a black screen for "v_gamma"); the old one stays.
    LogWarning(L"Configuration variable '" + ToWide(key) + L"' refuses the value '" + ToWide(value) + L"' and stays '" +
               ToWide(variable.StoredText()) + L"'");
    return false;
}

std::string Config::GetValueText(const std::string& name) const {
    const ConfigVariable* variable = Find(ToLowerCopy(name));
    if (!variable) return std::string();
    // A locked variable reports the text frozen by Lock.
    return variable->locked ? variable->lockedText : variable->StoredText();
}

void Config::SetDefault(const std::string& name) {
    ConfigVariable* variable = Find(ToLowerCopy(name));
    if (!variable || variable->locked) return;
    variable->Store(variable->defaultText);
    // Any variable that is not a command gets idle set to false.
    variable->idle = variable->type == ConfigVariable::TypeCommand;
}

std::string Config::GetDefaultText(const std::string& name) const {
    const ConfigVariable* variable = Find(ToLowerCopy(name));
    return variable ? variable->defaultText : std::string();
}

void Config::ResetToDefaults() {
    for (const auto& [name, variable] : m_variables) {
        // Read-only variables keep their current value.
        if (!variable->readOnly) SetDefault(name);
    }
}

bool Config::IsCommandIdle(const std::string& name) const {
    const ConfigVariable* variable = Find(ToLowerCopy(name));
    return variable && !variable->locked && variable->idle;
}

void Config::SetCommandIdle(const std::string& name, bool idle) {
    // A mixed-case name finds nothing here.
    ConfigVariable* variable = Find(name);
    if (variable && !variable->locked) variable->idle = idle;
}

bool Config::IsChanged(const std::string& name) const {
    const ConfigVariable* variable = Find(ToLowerCopy(name));
    return variable && variable->changed;
}

void Config::Lock(const std::string& name) {
    ConfigVariable* variable = Find(ToLowerCopy(name));
    if (!variable || variable->locked) return;
    // The storage is kept, and a later Register of the name restores this text.
    variable->lockedText = variable->StoredText();
    variable->locked = true;
}

void Config::GetUnlockedVariableNames(std::vector<std::string>& names) const {
    names.clear();
    for (const auto& [name, variable] : m_variables) {
        if (!variable->locked) names.push_back(name);
    }
}

void Config::Update() {
    // A locked "reset_config" counts as unregistered, not as pending.
    ConfigVariable* reset = Find("reset_config");
    if (reset && !reset->locked && !reset->idle) {
        // The command is re-armed before the reset, so it runs once per execution.
        reset->idle = true;
        ResetToDefaults();
    }
    for (const auto& entry : m_variables) {
        ConfigVariable& variable = *entry.second;
        // TrackChange reports a difference from the last tracked value. Changed then stays set
        // until ClearChangedFlags.
        if (!variable.locked && variable.watch && variable.TrackChange()) variable.changed = true;
    }
}

void Config::ClearChangedFlags() {
    for (const auto& entry : m_variables) entry.second->changed = false;
}

int Config::ExecuteLine(const std::string& line, std::string* name) {
    if (name) name->clear();

    std::string text = line;
    TrimLeft(text);
    TrimRight(text);
    TrimLeft(text, '\\');
    if (text.empty()) return LineEmpty;

    std::size_t start = 0;
    while (start < text.size() && IsNameSeparator(text[start])) ++start;
    std::size_t end = start;
    while (end < text.size() && !IsNameSeparator(text[end])) ++end;
    const std::string key = ToLowerCopy(text.substr(start, end - start));
    if (name) *name = key;

    ConfigVariable* variable = Find(key);
    if (!variable || variable->locked) return LineUnknown;
    // A command runs by its name alone; any value after the name is ignored, and readOnly is not
    // checked.
    if (variable->type == ConfigVariable::TypeCommand) {
        variable->idle = false;
        return LineDone;
    }

    // With no "\\\\" comment marker, find returns npos and substr takes the rest of the text.
    std::string value = text.substr(end, text.find("\\\\", end) - end);
    TrimLeft(value);
    TrimRight(value);
    // A missing value is reported before the read-only check.
    if (value.empty()) return LineNoValue;
    if (variable->readOnly) return LineReadOnly;
    return Store(key, *variable, value) ? LineDone : LineRefused;
}

void Config::Load() {
    std::vector<std::string> lines;
    struct _stat info;
    // A missing path or a folder skips reading, and LoadFromLines still resets to defaults.
    if (_wstat(m_iniPath.c_str(), &info) == 0 && !(info.st_mode & _S_IFDIR)) {
        try {
            FileTextual text(OpenIniFile(m_iniPath, false, kIniWholeFileLimit), 0, FileTextual::EncodingAnsi);
            for (std::string line; text.ReadLine(line); line.clear()) lines.push_back(line);
        } catch (const FileError&) {
            // Reading stops quietly; the lines read so far still count.
        }
    }
    LoadFromLines(lines);
}

void Config::Save() {
    const FileManager* files = FileManager::Instance();
    try {
        // The full path is used so the temporary file is placed beside the real one. Only
        // FileError is caught and logged.
        WriteFileReplacing(files ? files->GetFullPath(m_iniPath) : m_iniPath, [this](const std::wstring& temporary) {
            FileTextual text(OpenIniFile(temporary, true, 0), 1, FileTextual::EncodingAnsi);
            for (const std::string& line : MakeSaveLines()) {
                text.Write(line);
                text.WriteNewLine();
            }
            text.Flush();
        });
    } catch (const FileError& error) {
        LogError(error.GetText());
    }
}

void Config::LoadFromLines(const std::vector<std::string>& lines) {
    ResetToDefaults();
    // Lines kept from an earlier load are dropped so they cannot apply later.
    m_keptLines.clear();
    for (const std::string& line : lines) {
        std::string name;
        // emplace keeps the first line stored for a name.
        if (ExecuteLine(line, &name) == LineUnknown) m_keptLines.emplace(name, line);
    }
    // If "v_mode" is not registered, SetDefault finds nothing and does nothing.
    if (m_resetVideoModeAfterLoad) SetDefault("v_mode");
    if (m_resetFullScreenAfterLoad) SetDefault("v_fullscreen");
}

std::vector<std::string> Config::MakeSaveLines() const {
    std::vector<std::string> lines;
    for (const auto& [name, variable] : m_variables) {
        if (!variable->save || variable->readOnly || variable->type == ConfigVariable::TypeCommand) continue;
        // Locked variables are still saved, with their frozen text.
        lines.push_back(name + " " + (variable->locked ? variable->lockedText : variable->StoredText()));
    }
    return lines;
}

void Config::ParseVideoMode(const std::string& text, std::uint32_t& width, std::uint32_t& height) {
    width = 640;
    height = 480;
    if (text.empty()) return;
    const std::size_t first = text.find_first_of("xX");
    // For example, "1024x768x32" gives first 4 and second 8, so 1024 by 768. "800x600" has no
    // second "x", so it is logged and 640 by 480 is used.
    const std::size_t second = first == std::string::npos ? first : text.find_first_of("xX", first + 1);
    std::uint32_t w = 0, h = 0;
    if (second == std::string::npos || !ParseWholeUInt(text.substr(0, first), w) ||
        !ParseWholeUInt(text.substr(first + 1, second - first - 1), h) || w == 0 || h == 0) {
        LogWarning(L"Video mode '" + ToWide(text) + L"' is not WIDTHxHEIGHTxDEPTH, 640x480 is used");
        return;
    }
    width = w;
    height = h;
}

}  // namespace Halvorn
