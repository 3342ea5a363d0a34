// Every named setting and command of the program. Owners register variables and get a pointer to
// storage that Config allocates and keeps, so a variable outlives its owner: an owner that goes
// away locks its variables, and registering the name again hands back the same storage. Variables
// are set by console lines and ".ini" lines ("name value"); commands are executed by lines and
// re-armed by their consumers.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/base/GlobalPointerHolder.h"

namespace Halvorn {

class ConfigVariable;

class Config : public GlobalPointerHolder<Config> {
public:
    // Storage of the engine's own variables. The render system reads the values in place through a
    // pointer to this block, so the order of the members is fixed.
    struct EngineVariables {
        bool* fullScreen = nullptr;                 // "v_fullscreen"
        bool* vsync = nullptr;                      // "v_vsync"
        float* brightness = nullptr;                // "v_brightness"
        float* contrast = nullptr;                  // "v_contrast"
        float* gamma = nullptr;                     // "v_gamma"
        bool* useMipMapping = nullptr;              // "r_use_mip_mapping"
        bool* showOctreeNodes = nullptr;            // "r_show_octree_nodes"
        bool* showFacesEdges = nullptr;             // "r_show_faces_edges"
        bool* showFacesNormals = nullptr;           // "r_show_faces_normals"
        bool* showMipMaps = nullptr;                // "r_show_mip_maps"
        std::int32_t* textureAnisotropy = nullptr;  // "r_texture_anisotropy"
        bool* invertMouse = nullptr;                // "c_invert_mouse"
        std::int32_t* screenshotFormat = nullptr;   // "sc_take_screenshot_format"
    };

    // Results of ExecuteLine.
    enum LineResult {
        LineDone = 0,      // value set or command executed
        LineReadOnly = 2,  // read-only variable, nothing changed
        LineNoValue = 3,   // no value given, nothing changed
        LineUnknown = 4,   // no unlocked variable of that name
        LineEmpty = 5,     // nothing left after trimming
        LineRefused = 6,   // the value is not one of the variable's type; logged, nothing changed
    };

    // The ".ini" file is folder\name.ini (name "Halvorn" when empty; no folder when the folder is
    // empty). Registers the engine's variables.
    Config(const std::wstring& configFolder, const std::wstring& configName, bool resetVideoModeAfterLoad,
           const std::string& videoMode, bool resetFullScreenAfterLoad, bool fullScreenDefault);
    virtual ~Config();
    Config(const Config&) = delete;
    Config& operator=(const Config&) = delete;

    // Registration. A new name gets fresh storage set to its default, then any kept ".ini" line for
    // it. An existing name hands back its storage (type, default and flags given now are ignored)
    // and is unlocked with its value from the time it was locked. Registering an existing name
    // under another value type throws Error, since its storage could not hold the value.
    void RegisterBool(bool** storage, const std::string& defaultText, const std::string& name, bool save, bool watch);
    void RegisterFloat(float** storage, const std::string& defaultText, const std::string& name);
    void RegisterInt(std::int32_t** storage, const std::string& defaultText, const std::string& name, bool save);
    // Default "~".
    void RegisterString(std::string** storage, const std::string& name);
    void RegisterCommand(const std::string& name);

    // By name; unregistered and locked names are ignored by setters. A value that is not one of the
    // variable's type is logged and leaves the value as it was.
    void SetValue(const std::string& name, const std::string& value);
    std::string GetValueText(const std::string& name) const;
    void SetDefault(const std::string& name);
    std::string GetDefaultText(const std::string& name) const;
    void ResetToDefaults();
    bool IsCommandIdle(const std::string& name) const;
    // The name is taken as given, not lower-cased. False executes the command, true re-arms it.
    void SetCommandIdle(const std::string& name, bool idle);
    bool IsChanged(const std::string& name) const;
    // The owner is gone: the value is frozen as text and the name acts as unregistered for lines.
    void Lock(const std::string& name);
    void GetUnlockedVariableNames(std::vector<std::string>& names) const;

    // Per frame: runs "reset_config" when executed, then tracks watched values.
    void Update();
    void ClearChangedFlags();

    // Parses and executes one "name value \\ comment" line: any white space separates the name from
    // the value. The name out-string receives the lower-cased name.
    int ExecuteLine(const std::string& line, std::string* name = nullptr);

    // Resets every variable to its default and executes the lines of the ".ini" file (read with
    // byte-order-mark detection); a missing or unreadable file leaves the defaults.
    void Load();
    // Writes the ".ini" file beside the old one and renames it over it, so that a failed save
    // leaves the old file whole; failures are logged.
    void Save();

    // The ".ini" contents without the file: resets every variable, executes the lines (keeping those
    // for unknown names until they register; the first line for a name wins), then applies the
    // after-load resets.
    void LoadFromLines(const std::vector<std::string>& lines);
    // The ".ini" contents without the file: "name value" for every saved variable, in name order.
    std::vector<std::string> MakeSaveLines() const;

    const std::wstring& GetIniPath() const { return m_iniPath; }
    EngineVariables* GetEngineVariables() { return &m_engine; }

    // "WIDTHxHEIGHTxDEPTH" ("x" or "X"); the depth is ignored. Empty text, or one without a width and
    // height above 0, gives 640 by 480 (the latter logged).
    static void ParseVideoMode(const std::string& text, std::uint32_t& width, std::uint32_t& height);

private:
    ConfigVariable* Find(const std::string& lowerName) const;
    // Stores the text, or logs why not; false leaves the value as it was.
    bool Store(const std::string& key, ConfigVariable& variable, const std::string& value);
    // Looks up or creates the record; returns it with its storage ready to hand out.
    ConfigVariable* Register(std::int32_t type, const std::string& defaultText, const std::string& name, bool save,
                             bool watch);

    std::wstring m_iniPath;
    std::map<std::string, std::unique_ptr<ConfigVariable>> m_variables;
    std::map<std::string, std::string> m_keptLines;
    bool m_resetVideoModeAfterLoad;
    bool m_resetFullScreenAfterLoad;
    EngineVariables m_engine;
};

}  // namespace Halvorn
