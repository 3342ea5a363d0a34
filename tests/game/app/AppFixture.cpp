#include "tests/game/app/AppFixture.h"

#include "engine/gui_sound/gui/GUIManager.h"
#include "engine/render/shader/ShaderManager.h"

namespace GameAppTest {

void AppFixture::AddShader(const std::string& name, SpriteTest::Page colour) {
    std::string folder = name;
    for (char& c : folder)
        if (c == '/') c = '_';
    const std::string material = WritePages("shaders\\" + folder, {colour});
    Keeper().AddShader(
        name, Halvorn::ShaderManager::Instance()->LoadShader(material, true, Halvorn::ShaderManager::ModeManaged));
}

void AppFixture::WriteXml(const std::string& name, const XmlElement& root) {
    WriteData(name, TestSupport::BuildXml(root));
}

std::size_t AppFixture::WidgetCount() {
    Halvorn::GUIManager& gui = Gui();
    return gui.windows.Count() + gui.buttons.Count() + gui.checkBoxes.Count() + gui.textLabels.Count() +
           gui.editBoxes.Count() + gui.sliders.Count() + gui.scrollAreas.Count();
}

std::vector<std::wstring> AppFixture::Errors(const std::wstring& text) const {
    std::vector<std::wstring> found;
    for (const std::wstring& line : LogErrors())
        if (line.find(text) != std::wstring::npos) found.push_back(line);
    return found;
}

void AppFixture::PointerAt(int x, int y) {
    PushMotion(Win().handle, x, 239 - y);
    Win().ProcessMessages();
}

}  // namespace GameAppTest
