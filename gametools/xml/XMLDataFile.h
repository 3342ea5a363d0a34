// The game's data files that it cannot run without: a missing or damaged one ends the game.
#pragma once

#include <memory>
#include <string>

#include "gametools/xml/XMLNode.h"

namespace GameTools {

// The tree of a data name (read as XMLParser::LoadFile reads it); a file error is the log's fatal
// report with the error's own text. A document without any element gives a null root.
std::unique_ptr<XMLNode<char>> LoadDataXmlOrFatal(const std::string& path);

}  // namespace GameTools
