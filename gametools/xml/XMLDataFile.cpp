/*
 * Loads a required data file into a tree with XMLParser and turns a FileError into the log's fatal
 * report with its text. Any other exception reaches the caller.
 */
#include "gametools/xml/XMLDataFile.h"

#include "engine/core/base/Error.h"
#include "engine/core/log/MessageManager.h"
#include "gametools/xml/XMLParser.h"

namespace GameTools {

std::unique_ptr<XMLNode<char>> LoadDataXmlOrFatal(const std::string& path) {
    std::unique_ptr<XMLNode<char>> root;
    try {
        XMLParser().LoadFile(path, root);
    } catch (const Halvorn::FileError& error) {
        Halvorn::LogFatal(error.GetText());
    }
    return root;
}

}  // namespace GameTools
