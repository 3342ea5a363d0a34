/*
 * Keeps one typed configuration value behind an untyped pointer. The constructor allocates an
 * int32, float, bool or string according to `type`, and every other method casts `storage` back by
 * that same `type`, so the field must not change after construction. Store parses text into the
 * storage and StoredText turns it back into text. TrackChange compares the storage with the
 * `last*` copy of the matching type.
 */
#include "engine/core/config/ConfigVariable.h"

#include <cmath>
#include <utility>

#include "engine/core/strings/StringUtils.h"

namespace Halvorn {

ConfigVariable::ConfigVariable(std::int32_t type_, bool save_, std::string defaultText_, bool watch_)
    : type(type_), save(save_), defaultText(std::move(defaultText_)), watch(watch_) {
    // A command or unknown type gets no storage, so `storage` stays null and every method below
    // falls to its default case for it.
    switch (type) {
        case TypeInt:
            storage = new std::int32_t(0);
            break;
        case TypeFloat:
            storage = new float(0.0f);
            break;
        case TypeBool:
            storage = new bool(false);
            break;
        case TypeString:
            storage = new std::string();
            break;
        default:
            break;
    }
}

ConfigVariable::~ConfigVariable() {
    // The delete must use the type that was allocated, and only `type` records it; casting to
    // another type would destroy the wrong object.
    switch (type) {
        case TypeInt:
            delete static_cast<std::int32_t*>(storage);
            break;
        case TypeFloat:
            delete static_cast<float*>(storage);
            break;
        case TypeBool:
            delete static_cast<bool*>(storage);
            break;
        case TypeString:
            delete static_cast<std::string*>(storage);
            break;
        default:
            break;
    }
}

std::string ConfigVariable::StoredText() const {
    switch (type) {
        case TypeInt:
            return IntToString(*static_cast<const std::int32_t*>(storage));
        case TypeFloat:
            return FloatToString(*static_cast<const float*>(storage), 6);
        case TypeBool:
            return BoolToString(*static_cast<const bool*>(storage));
        case TypeString:
            return *static_cast<const std::string*>(storage);
        default:
            return std::string();
    }
}

bool ConfigVariable::Store(const std::string& text) {
    switch (type) {
        case TypeInt:
            return ParseWholeInt(text, *static_cast<std::int32_t*>(storage));
        case TypeFloat:
            return ParseWholeFloat(text, *static_cast<float*>(storage));
        case TypeBool: {
            // A bool is parsed as an integer, so "2" stores true, while "true" is refused and the
            // old value stays.
            std::int32_t number = 0;
            if (!ParseWholeInt(text, number)) return false;
            *static_cast<bool*>(storage) = number != 0;
            return true;
        }
        case TypeString:
            *static_cast<std::string*>(storage) = text;
            return true;
        default:
            return true;
    }
}

bool ConfigVariable::TrackChange() {
    switch (type) {
        case TypeInt: {
            // The `last*` fields start at zero, false and empty, which matches the zeroed storage,
            // so the first call after construction returns false until the value is set.
            const std::int32_t value = *static_cast<const std::int32_t*>(storage);
            if (value == lastInt) return false;
            lastInt = value;
            return true;
        }
        case TypeFloat: {
            const float value = *static_cast<const float*>(storage);
            // A float counts as changed only beyond 0.0001. After 1.0, the value 1.00005 gives
            // false and keeps lastFloat at 1.0, so slow drift is reported once it adds up past the
            // threshold. A NaN difference also fails the comparison and reads as no change.
            if (!(std::fabs(value - lastFloat) > 0.0001f)) return false;
            lastFloat = value;
            return true;
        }
        case TypeBool: {
            const bool value = *static_cast<const bool*>(storage);
            if (value == lastBool) return false;
            lastBool = value;
            return true;
        }
        case TypeString: {
            const std::string& value = *static_cast<const std::string*>(storage);
            if (value == lastString) return false;
            lastString = value;
            return true;
        }
        default:
            return false;
    }
}

}  // namespace Halvorn
