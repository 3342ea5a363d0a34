// One configuration variable: its type, flags, default, change tracking and the storage that its
// owner reads and writes through a pointer. The record owns the storage, so the pointer outlives the
// owner.
#pragma once

#include <cstdint>
#include <string>

namespace Halvorn {

class ConfigVariable {
public:
    enum Type : std::int32_t { TypeInt = 0, TypeFloat = 1, TypeBool = 2, TypeString = 3, TypeCommand = 4 };

    // Allocates zeroed storage of the type (none for a command).
    ConfigVariable(std::int32_t type, bool save, std::string defaultText, bool watch);
    ~ConfigVariable();
    ConfigVariable(const ConfigVariable&) = delete;
    ConfigVariable& operator=(const ConfigVariable&) = delete;

    // The stored value as text (floats with six decimals, bools "1" or "0"); empty for a command.
    // Ignores the lock.
    std::string StoredText() const;
    // Converts the text by type into the storage: an integer, a finite float, or for a bool an
    // integer (0 is false, any other true). Text that is not wholly such a number is refused (false)
    // and the value stays. Ignores the lock and the read-only flag; a command is left alone.
    bool Store(const std::string& text);
    // Compares the value with the one last seen; on a difference records it and returns true.
    bool TrackChange();

    std::int32_t type;
    bool readOnly = false;
    bool save;
    void* storage = nullptr;
    std::string defaultText;
    bool idle = false;
    bool watch;
    std::int32_t lastInt = 0;
    float lastFloat = 0.0f;
    bool lastBool = false;
    std::string lastString;
    bool changed = false;
    bool locked = false;
    std::string lockedText;
};

}  // namespace Halvorn
