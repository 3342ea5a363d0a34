// A save folder with the hint files of both gameplays, "se" and "ce", written from small tables.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/files/FileBinary.h"
#include "tests/questengine/QuestFixture.h"

namespace QuestEngineTest {

class ProfileFixture : public QuestFixture {
protected:
    void SetUp() override {
        QuestFixture::SetUp();
        for (const std::string level : {"se", "ce"}) WriteHints(level);
    }

    // Quest "open_<level>" in the main file and "spare_<level>" in the specialty file.
    void WriteHints(const std::string& level) {
        WriteQuests("data\\hint_system\\quest_" + level + ".xml",
                    {"end", std::nullopt, {TestSupport::ClickRow("hall", "open_" + level, "door")}});
        WriteQuests("data\\hint_system\\quest_specialty_" + level + ".xml",
                    {std::nullopt, "1", {TestSupport::ClickRow("hall", "spare_" + level, "box")}});
        Loose("data\\hint_system\\navigation_" + level + ".xml",
              TestSupport::BuildNavigationFile({std::nullopt, {{"hall", std::nullopt, {}}}}));
    }

    std::wstring ProfileFolder() const { return TestSupport::W(m_dir / "save/profiles/anna"); }

    // Writes a file through `body` and gives back its path.
    template <typename Body>
    std::wstring WriteBody(const std::string& name, Body&& body) {
        const std::wstring path = TestSupport::W(m_dir / name);
        Halvorn::FileBinary file(path, 1, 0);
        body(file);
        return path;
    }

    static std::unique_ptr<Halvorn::FileBinary> OpenBody(const std::wstring& path) {
        return std::make_unique<Halvorn::FileBinary>(path, 0, 1 << 20);
    }
};

}  // namespace QuestEngineTest
