// Parses arbitrary bytes into both kinds of tree and looks names up in them; a malformed document
// must end in a FileError, never in a crash, a read out of bounds or a stack overflow.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "engine/core/base/Error.h"
#include "gametools/xml/XMLParser.h"

namespace {

template <class Char>
void LookUp(GameTools::XMLNode<Char>& node) {
    for (const auto& child : node.GetChildren()) {
        node.GetChild(child->GetName());
        for (const auto* attribute : child->GetAttributes()) node.GetAttribute(attribute->name);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    GameTools::XMLParser parser;
    try {
        std::unique_ptr<GameTools::XMLNode<char>> root;
        parser.Parse(data, size, L"fuzz.xml", root);
        if (root) LookUp(*root);
    } catch (const Halvorn::FileError&) {
    }
    try {
        std::unique_ptr<GameTools::XMLNode<wchar_t>> root;
        parser.ParseWide(data, size, L"fuzz.xml", root);
        if (root) LookUp(*root);
    } catch (const Halvorn::FileError&) {
    }
    return 0;
}
