// Readers of optional attributes: a missing attribute leaves the target as it was, so it keeps the
// reader's default.
#pragma once

#include <string>
#include <string_view>

#include "gametools/xml/XMLNode.h"

namespace Halvorn {
struct Vector2;
}

namespace GameTools {

// A decimal integer, non-zero is true.
void ReadBoolAttribute(XMLNode<char>& node, std::string_view name, bool& value);
void ReadStringAttribute(XMLNode<char>& node, std::string_view name, std::string& value);
// Up to two numbers; the ones the text lacks are 0.
void ReadVec2Attribute(XMLNode<char>& node, std::string_view name, Halvorn::Vector2& value);

}  // namespace GameTools
