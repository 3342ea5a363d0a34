// The ".ini" file and console lines, as the configuration reads them: the file is loaded over
// variables of every type, some registered only after the load (their kept lines apply then), and
// each of its lines is then executed again as a console line.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/config/Config.h"
#include "engine/core/files/FileManager.h"
#include "fuzz/support/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > FuzzSupport::kMaxInput) return 0;
    const FuzzSupport::InputFile input("fuzz.ini", data, size);
    using Halvorn::Config;
    Config config(Halvorn::FileManager::Instance()->GetRootFolder(), L"fuzz", true, "1024x768x32", true, false);
    bool* watched = nullptr;
    std::int32_t* number = nullptr;
    std::string* mode = nullptr;
    config.RegisterBool(&watched, "0", "f_watched", true, true);
    config.RegisterInt(&number, "7", "f_number", true);
    config.RegisterString(&mode, "v_mode");
    config.Load();

    float* late = nullptr;
    std::string* text = nullptr;
    config.RegisterFloat(&late, "0.5", "f_late");
    config.RegisterString(&text, "f_text");
    config.RegisterCommand("f_command");
    config.Update();
    config.ClearChangedFlags();

    std::string name;
    for (std::size_t start = 0; start < size;) {
        std::size_t end = start;
        while (end < size && data[end] != '\n') ++end;
        config.ExecuteLine(std::string(reinterpret_cast<const char*>(data) + start, end - start), &name);
        start = end + 1;
    }
    config.Update();
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    Config::ParseVideoMode(*mode, width, height);
    config.Lock("f_text");
    config.RegisterString(&text, "f_text");
    config.MakeSaveLines();
    return 0;
}
