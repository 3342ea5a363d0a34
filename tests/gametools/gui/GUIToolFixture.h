// The GUI manager and the engine below it with data files under a temporary root, for the text and
// font tables: writers for text files and font folders, and the log's lines.
#pragma once

#include <string>
#include <vector>

#include "tests/engine/gui_sound/gui/GUITestFixture.h"
#include "tests/support/TempDir.h"
#include "tests/support/XmlFiles.h"

namespace GUIToolTest {

// Writes a data file under `dir`/root; `name` uses backslashes as data names do.
void WriteRootData(const TestSupport::TempDir& dir, std::string name, const std::string& bytes);
// A font folder "data\fonts\" + `folder` under `dir`/root: the metrics as given (none: no
// "font.xml"), a white material and glyphs for "abzR" of width ratio 0.8.
void WriteFontFiles(const TestSupport::TempDir& dir, const std::string& folder,
                    const TestSupport::FontMetricsContent* metrics, bool material = true);

class GUIToolFixture : public GUITest::GUIFixture {
protected:
    void SetUp() override {
        GUIFixture::SetUp();
        Start();
    }

    // Writes a data file under the root; `name` uses backslashes as data names do.
    void WriteData(std::string name, const std::string& bytes);
    // A text file "data\texts\" + `name` whose input letters are set, so that it logs nothing.
    void WriteTexts(const std::string& name, std::vector<TestSupport::XmlElement> texts);

    // See WriteFontFiles.
    void WriteFontFolder(const std::string& folder, const TestSupport::FontMetricsContent* metrics,
                         bool material = true);

    // The log's lines that hold the text.
    std::vector<std::wstring> Logged(const std::wstring& text) const;
};

}  // namespace GUIToolTest
