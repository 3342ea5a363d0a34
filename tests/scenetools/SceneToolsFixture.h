// A root folder under a temporary folder with the engine's file manager on it and a log kept in
// memory, for the scene tools.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/files/FileManager.h"
#include "engine/core/log/MessageManager.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestStrings.h"

namespace SceneToolsTest {

class SceneToolsFixture : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(m_root);
        Halvorn::MessageManager::Instance(new Halvorn::MessageManager(L"Test", L"", L"", false, false));
        Halvorn::FileManager::Instance(new Halvorn::FileManager(TestSupport::W(m_root), TestSupport::W(m_dir / "save"),
                                                                false, TestSupport::W(m_dir / "none")));
    }

    // A file under the root; data names use "\".
    std::string Loose(const std::string& name, const std::string& bytes) {
        std::string path = name;
        for (char& c : path)
            if (c == '\\') c = '/';
        return m_dir.Write("root/" + path, bytes);
    }

    // The texts the log received of that kind, as stored ("\n" + text + "!" for errors).
    static std::vector<std::wstring> Logged(int kind) {
        std::vector<std::wstring> texts;
        for (const Halvorn::LogMessage* message : Halvorn::MessageManager::Instance()->GetMessages())
            if (message->kind == kind) texts.push_back(message->text);
        return texts;
    }
    static std::vector<std::wstring> Errors() { return Logged(Halvorn::MessageManager::KindError); }

    TestSupport::TempDir m_dir;
    std::string m_root = m_dir / "root";
};

}  // namespace SceneToolsTest
