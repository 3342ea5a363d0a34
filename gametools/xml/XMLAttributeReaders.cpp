/*
 * Copies optional attribute text from a node into a caller's variable, converting it with the
 * engine's string helpers.
 */
#include "gametools/xml/XMLAttributeReaders.h"

#include "engine/core/math/Vector2.h"
#include "engine/core/strings/StringUtils.h"

namespace GameTools {

void ReadBoolAttribute(XMLNode<char>& node, std::string_view name, bool& value) {
    // An attribute that is present but has no value also yields null, so the target keeps its
    // value.
    if (const char* text = node.GetAttribute(name)) value = Halvorn::CAtoi(text) != 0;
}

void ReadStringAttribute(XMLNode<char>& node, std::string_view name, std::string& value) {
    if (const char* text = node.GetAttribute(name)) value = text;
}

void ReadVec2Attribute(XMLNode<char>& node, std::string_view name, Halvorn::Vector2& value) {
    if (const char* text = node.GetAttribute(name)) value = Halvorn::ToVector2(text);
}

}  // namespace GameTools
