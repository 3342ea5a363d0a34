// The built game program on the demo data in a real X window, played as a person plays it: a virtual
// X server of the test's own, the pointer and the keys through XTEST, the screen read back from the
// server. Where things are comes from the demo's own scene files, what they say from its texts, how
// they look from the pictures and fonts the demo is made of.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <pugixml.hpp>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/game/program/DemoScenes.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/GlyphReference.h"
#include "tests/support/TempDir.h"
#include "tests/support/x11/VirtualDisplay.h"
#include "tests/support/x11/XClient.h"

namespace {

using DemoProgram::Hex;
using DemoProgram::kStartMs;
using DemoProgram::kStepMs;
using DemoProgram::Near;
using DemoProgram::Rect;
using DemoProgram::Rgb;
using DemoProgram::UnderCi;
using TestX11::Frame;

constexpr int kScreenWidth = 1366;
constexpr int kScreenHeight = 768;
// Between a key's press and its release, and after it.
constexpr int kTypingGapMs = 150;

// One server for the whole process: a server stopped under a running client ends it.
const TestX11::VirtualDisplay& Server() {
    static const TestX11::VirtualDisplay server(kScreenWidth, kScreenHeight);
    return server;
}

// The demo's sources: its scenes, texts, fonts and pictures.
class DemoSources {
public:
    DemoSources() {
        for (auto& [document, file] :
             {std::pair<pugi::xml_document*, const char*>{&m_menu, "data/ui/main_menu_loaded_ce.xml"},
              {&m_gui, "data/ui/gui_loaded.xml"},
              {&m_texts, "data/texts/texts.xml"},
              {&m_fonts, "data/fonts/fonts.xml"},
              {&m_assets, "assets.xml"}})
            EXPECT_TRUE(document->load_file((std::string(DEMO_SOURCES) + "/" + file).c_str())) << file;
    }

    // A scene file of the demo's data, read once.
    const pugi::xml_document& Scene(const std::string& file) {
        auto [entry, added] = m_scenes.try_emplace(file);
        if (added) {
            EXPECT_TRUE(entry->second.load_file((std::string(DEMO_SOURCES) + "/data/" + file).c_str())) << file;
        }
        return entry->second;
    }

    const pugi::xml_document& Menu() const { return m_menu; }
    const pugi::xml_document& Gui() const { return m_gui; }

    // A layer's place on the screen: the scene's positions count from the bottom left and add up
    // from parent to child, and the GUI has the screen's pixels.
    static pugi::xml_node Layer(const pugi::xml_document& scene, const std::string& path) {
        return DemoProgram::Layer(scene, path);
    }
    static Rect Place(const pugi::xml_document& scene, const std::string& path) {
        return DemoProgram::Place(scene, path, kScreenHeight);
    }

    // A text of texts.xml by its path ("main_menu/welcome/title").
    std::string Text(const std::string& key) const {
        pugi::xml_node node = m_texts.document_element();
        std::istringstream parts(key);
        for (std::string part; std::getline(parts, part, '/');) node = node.child(part.c_str());
        EXPECT_TRUE(node) << key;
        return node.attribute("text").as_string();
    }

    // The colour of a flat picture that the demo draws, and of the mark drawn over it.
    std::uint32_t Picture(const std::string& name) const { return DemoProgram::PictureColour(m_assets, name); }
    std::uint32_t Mark(const std::string& name) const { return DemoProgram::PictureColour(m_assets, name, "mark"); }

    struct Font {
        std::string face;
        int pixelSize = 0;
        TestSupport::Rgb color;
    };
    // A font name of the scenes: its folder and colour in fonts.xml, the face and size the demo's
    // generator set that folder with.
    Font FontOf(const std::string& name) const {
        Font font;
        const pugi::xml_node entry = m_fonts.child("fonts").find_child_by_attribute("font", "name", name.c_str());
        EXPECT_TRUE(entry) << name;
        float r = 1.0f, g = 1.0f, b = 1.0f;
        std::istringstream(entry.attribute("font_color").as_string("1 1 1 1")) >> r >> g >> b;
        font.color = {static_cast<int>(r * 255.0f + 0.5f), static_cast<int>(g * 255.0f + 0.5f),
                      static_cast<int>(b * 255.0f + 0.5f)};
        const pugi::xml_node face = m_assets.child("assets").child("fonts").find_child_by_attribute(
            "font", "folder", entry.attribute("font_folder").as_string());
        EXPECT_TRUE(face) << name;
        font.face = std::string(DEMO_FONT_FOLDER) + "/" + face.attribute("face").as_string();
        font.pixelSize = face.attribute("pixel_size").as_int(24);
        return font;
    }

    // A logo's caption and the font the demo's generator set it with, in the middle of the screen.
    struct Caption {
        std::string text;
        Font font;
        std::uint32_t background = 0;
    };
    Caption LogoCaption(const char* kind) const {
        const DemoProgram::Logo logo = DemoProgram::LogoOf(m_assets, kind);
        Caption caption;
        caption.text = logo.caption;
        caption.font.face = std::string(DEMO_FONT_FOLDER) + "/" + logo.face;
        caption.font.pixelSize = logo.pixelSize;
        caption.font.color = {DemoProgram::Channel(logo.ink, 16), DemoProgram::Channel(logo.ink, 8),
                              DemoProgram::Channel(logo.ink, 0)};
        caption.background = logo.background;
        return caption;
    }

private:
    pugi::xml_document m_menu;
    pugi::xml_document m_gui;
    pugi::xml_document m_texts;
    pugi::xml_document m_fonts;
    pugi::xml_document m_assets;
    std::map<std::string, pugi::xml_document> m_scenes;
};

// The demo's texts are UTF-8.
std::u32string Utf32(const std::string& text) {
    const std::wstring wide = pugi::as_wide(text.c_str());
    return std::u32string(wide.begin(), wide.end());
}

// The first and the last row where FreeType's string has ink (more than a third covered); -1 for none.
std::pair<int, int> InkRows(const TestSupport::AlphaBitmap& bitmap) {
    std::pair<int, int> rows{-1, -1};
    for (int y = 0; y < bitmap.height; ++y)
        for (int x = 0; x < bitmap.width; ++x)
            if (bitmap.At(x, y) > 255 / 3) {
                if (rows.first < 0) rows.first = y;
                rows.second = y;
                break;
            }
    return rows;
}

// The game program over the demo data beside it, in folders of the test's own, drawing on the
// test's X server.
class GameProgram {
public:
    GameProgram(const std::string& dataHome, const std::string& folders, const std::string& soundDriver = "dummy")
        : m_process(GAME_PROGRAM, {}, DemoProgram::GameEnvironment(Server().Name(), dataHome, folders, soundDriver),
                    TestSupport::ChildProcess::Output::StdoutAndStderr) {}

    ~GameProgram() {
        if (!m_ended && m_process.Started()) {
            kill(m_process.Pid(), SIGTERM);
            m_process.Wait(kStepMs);
        }
    }

    bool Started() const { return m_process.Started(); }
    // The exit code, and what the program wrote on its outputs.
    std::optional<int> End(int limitMs) {
        m_lines = m_process.ReadRest(limitMs);
        m_ended = true;
        return m_process.Wait(limitMs);
    }
    const std::vector<std::string>& Lines() const { return m_lines; }
    // The lines written up to the first that begins with `start` and a blank, that one included.
    std::optional<std::vector<std::string>> ReadUntil(const std::string& start, int limitMs) {
        return m_process.ReadUntil(start, limitMs);
    }
    // Ends the program at once, whatever it waits on.
    void Kill() {
        kill(m_process.Pid(), SIGKILL);
        m_process.Wait(kStepMs);
        m_ended = true;
    }

private:
    TestSupport::ChildProcess m_process;
    std::vector<std::string> m_lines;
    bool m_ended = false;
};

std::vector<std::string> NonEmpty(const std::vector<std::string>& lines) {
    std::vector<std::string> kept;
    for (const std::string& line : lines)
        if (line.find_first_not_of(" \t\r") != std::string::npos) kept.push_back(line);
    return kept;
}

std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

class GameProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (Server().Name().empty()) {
            if (UnderCi()) FAIL() << "Xvfb could not start; scripts/install-deps.sh installs it";
            GTEST_SKIP() << "no X server could be started (is Xvfb installed?)";
        }
        m_x = std::make_unique<TestX11::XClient>(Server().Name());
        ASSERT_TRUE(m_x->Connected()) << "the X server lacks XTEST";
        for (const char* folder : {"data", "config", "runtime"}) std::filesystem::create_directories(m_dir / folder);
        // The pointer starts where a new server puts it, in the middle of the screen.
        m_x->MovePointer(kScreenWidth / 2, kScreenHeight / 2);
    }

    std::string DataHome() const { return m_dir / "data"; }

    // The first file with this extension under the game's save folders.
    std::filesystem::path SavedFile(const std::string& extension) const {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(DataHome()))
            if (entry.path().extension() == extension) return entry.path();
        return {};
    }

    Frame Grab() const {
        std::optional<Frame> frame = m_x->GrabScreen();
        EXPECT_TRUE(frame.has_value());
        return frame ? std::move(*frame) : Frame{};
    }

    // Polls the screen until `ready` holds for it; false (with the last frame kept) at the limit.
    bool WaitFor(const std::function<bool(const Frame&)>& ready, int limitMs = kStepMs) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
        for (;;) {
            m_frame = Grab();
            if (!m_frame.pixels.empty() && ready(m_frame)) return true;
            if (std::chrono::steady_clock::now() > end) return false;
            TestX11::SleepMs(100);
        }
    }

    // The share of a rectangle's pixels, looked at every `step` pixels, that pass the test.
    static double Share(const Frame& frame, Rect area, int step, const std::function<bool(std::uint32_t)>& test) {
        int hits = 0;
        int total = 0;
        for (int y = area.y; y < area.y + area.height; y += step)
            for (int x = area.x; x < area.x + area.width; x += step) {
                ++total;
                hits += test(frame.At(x, y)) ? 1 : 0;
            }
        return total > 0 ? static_cast<double>(hits) / total : 0.0;
    }
    // Most of a rectangle (its middle, away from labels) shows the colour.
    static bool Shows(const Frame& frame, Rect area, std::uint32_t colour) {
        const Rect inside{area.x + 2, area.y + 2, area.width - 4, area.height - 4};
        return Share(frame, inside, 3, [colour](std::uint32_t pixel) { return Near(pixel, colour); }) > 0.5;
    }
    // A third of the screen shows the colour: the place in it is on screen.
    static bool Covers(const Frame& frame, std::uint32_t colour) {
        return Share(frame, {0, 0, frame.width, frame.height}, 8,
                     [colour](std::uint32_t pixel) { return Near(pixel, colour); }) > 1.0 / 3.0;
    }
    bool WaitShown(Rect area, std::uint32_t colour, int limitMs = kStepMs) {
        return WaitFor([&](const Frame& frame) { return Shows(frame, area, colour); }, limitMs);
    }
    bool WaitGone(Rect area, std::uint32_t colour, int limitMs = kStepMs) {
        return WaitFor([&](const Frame& frame) { return !Shows(frame, area, colour); }, limitMs);
    }

    // The label shows its text as FreeType sets it from the demo's face at the font's size, in the
    // font's colour, somewhere in the label's rectangle: a glyph of another cell, a missing glyph or
    // scraps of other glyphs under the line do not match. A label on a box of its own that ends
    // at the label's edges (an edit box) is compared over that box's colour: what lies beyond the
    // box is the window's, not the label's.
    void ExpectLabel(const pugi::xml_document& scene, const std::string& path, const std::string& text,
                     std::optional<std::uint32_t> box = std::nullopt) {
        SCOPED_TRACE(path + " \"" + text + "\"");
        EXPECT_TRUE(LabelShows(scene, path, text, box, false));
    }
    // A label that a player expects in the middle of its rectangle both ways (a title, a caption,
    // a line over a box below it) is looked for there only, whatever its scene says.
    void ExpectCentredLabel(const pugi::xml_document& scene, const std::string& path, const std::string& text) {
        SCOPED_TRACE(path + " \"" + text + "\" in the middle");
        EXPECT_TRUE(LabelShows(scene, path, text, std::nullopt, true));
    }
    // The label in the frame in hand or, failing that, in the frames that follow within a step's
    // limit: on a busy machine the frame may show the label still fading in or its window opening.
    ::testing::AssertionResult LabelShows(const pugi::xml_document& scene, const std::string& path,
                                          const std::string& text, std::optional<std::uint32_t> box, bool inTheMiddle) {
        TestSupport::TextMatch match = LookAtLabel(m_frame, scene, path, text, box, inTheMiddle);
        if (!match.found)
            WaitFor([&](const Frame& frame) {
                match = LookAtLabel(frame, scene, path, text, box, inTheMiddle);
                return match.found;
            });
        if (match.found) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << match.Describe();
    }
    TestSupport::TextMatch LookAtLabel(const Frame& frame, const pugi::xml_document& scene, const std::string& path,
                                       const std::string& text, std::optional<std::uint32_t> box = std::nullopt,
                                       bool inTheMiddle = false) const {
        const pugi::xml_node layer = DemoSources::Layer(scene, path);
        const auto centred = [&](const char* attribute) {
            return inTheMiddle || std::string(layer.attribute(attribute).as_string()) == "center";
        };
        return LookFor(frame, m_demo.FontOf(layer.attribute("font").as_string()), text, DemoSources::Place(scene, path),
                       box, centred("alignment_h"), centred("alignment_v"));
    }
    // The text as FreeType sets it in the font, looked for in the rectangle. A label aligns its text
    // to a side or the middle of its rectangle, each way, or to the middle where it says so.
    TestSupport::TextMatch LookFor(const Frame& frame, const DemoSources::Font& font, const std::string& text,
                                   const Rect& place, std::optional<std::uint32_t> box = std::nullopt,
                                   bool centredAcross = false, bool centredDown = false) const {
        const TestSupport::AlphaBitmap bitmap = TestSupport::DrawString(font.face, font.pixelSize, Utf32(text));
        // Only the pixels the looks below can reach are copied: the rectangle, as far again as the
        // text reaches past it, and a few pixels more.
        TestSupport::RgbFrame picture;
        picture.width = frame.width;
        picture.height = frame.height;
        picture.rgb.assign(frame.pixels.size() * 3, 0);
        const int reachX = std::max(0, bitmap.width - place.width) + 8;
        const int reachY = std::max(0, bitmap.height - place.height) + 8;
        for (int y = std::max(0, place.y - reachY); y < std::min(frame.height, place.y + place.height + reachY); ++y)
            for (int x = std::max(0, place.x - reachX); x < std::min(frame.width, place.x + place.width + reachX);
                 ++x) {
                const bool beyond =
                    x < place.x || y < place.y || x >= place.x + place.width || y >= place.y + place.height;
                const std::uint32_t pixel = box && beyond ? *box : frame.At(x, y);
                std::uint8_t* rgb = &picture.rgb[(static_cast<std::size_t>(y) * frame.width + x) * 3];
                for (int c = 0; c < 3; ++c) rgb[c] = static_cast<std::uint8_t>((pixel >> (16 - 8 * c)) & 0xFF);
            }
        // The text's width may round apart from FreeType's by a pixel, and each look covers a pixel
        // either way.
        const auto anchors = [](int start, int room, bool centred) {
            std::vector<int> places;
            for (int anchor :
                 centred ? std::vector<int>{start + room / 2} : std::vector<int>{start, start + room / 2, start + room})
                for (int offset : {-2, 0, 2}) places.push_back(anchor + offset);
            return places;
        };
        TestSupport::TextMatch best;
        for (int y : anchors(place.y, place.height - bitmap.height, centredDown))
            for (int x : anchors(place.x, place.width - bitmap.width, centredAcross)) {
                const TestSupport::TextMatch match = TestSupport::FindString(picture, bitmap, x, y, font.color);
                const bool better = match.found != best.found ? match.found
                                                              : match.wrongPixels < best.wrongPixels ||
                                                                    (match.wrongPixels == best.wrongPixels &&
                                                                     match.meanError < best.meanError);
                if (best.inkedPixels == 0 || better) best = match;
            }
        return best;
    }
    // Each letter of the line as FreeType sets it, looked for on its own about its place in the line
    // centred in `area`, over the background colour: a video shows its coded frame, whose width is
    // whole blocks of 16, across the screen, so the line may drift by a few pixels from end to end
    // while every letter keeps its shape. The letters that do not match, empty when all do.
    std::string LettersMissing(const Frame& frame, const DemoSources::Font& font, const std::string& text,
                               const Rect& area, std::uint32_t background) const {
        const std::u32string letters = Utf32(text);
        const TestSupport::AlphaBitmap line = TestSupport::DrawString(font.face, font.pixelSize, letters);
        const int left = area.x + (area.width - line.width) / 2 + line.originX;
        const int top = area.y + (area.height - line.height) / 2;
        std::string missing;
        for (std::size_t i = 0; i < letters.size(); ++i) {
            // A space has nothing to look for.
            if (letters[i] == U' ') continue;
            const int pen = i == 0 ? 0 : TestSupport::DrawString(font.face, font.pixelSize, letters.substr(0, i)).width;
            const TestSupport::AlphaBitmap letter =
                TestSupport::DrawString(font.face, font.pixelSize, letters.substr(i, 1));
            bool found = false;
            for (int drift = -8; drift <= 8 && !found; drift += 4) {
                const Rect cell{left + pen - letter.originX - 1 + drift, top, letter.width + 2, letter.height};
                found = LookFor(frame, font, text.substr(i, 1), cell, background, true, true).found;
            }
            if (!found) missing += text[i];
        }
        return missing;
    }
    void ExpectLabels(const pugi::xml_document& scene, const std::vector<std::string>& paths) {
        for (std::string path : paths) {
            pugi::xml_node layer = DemoSources::Layer(scene, path);
            // A button shows its caption through a label of its own inside it.
            if (!layer.attribute("text"))
                for (const pugi::xml_node& child : layer.children())
                    if (child.attribute("text")) {
                        layer = child;
                        path += std::string("/") + child.name();
                        break;
                    }
            ExpectLabel(scene, path, m_demo.Text(layer.attribute("text").as_string()));
        }
    }

    // The first line of a label's text as the label wraps it at its width, word by word.
    std::string FirstLine(const pugi::xml_document& scene, const std::string& path, const std::string& text) {
        const pugi::xml_node layer = DemoSources::Layer(scene, path);
        const DemoSources::Font font = m_demo.FontOf(layer.attribute("font").as_string());
        const int width = DemoSources::Place(scene, path).width;
        std::istringstream words(text);
        std::string line;
        for (std::string word; words >> word;) {
            const std::string longer = line.empty() ? word : line + " " + word;
            if (!line.empty() && TestSupport::DrawString(font.face, font.pixelSize, Utf32(longer)).width > width) break;
            line = longer;
        }
        return line;
    }

    // A strip of a menu window below its title, where no label or button lies.
    static Rect Gap(const Rect& window) { return {window.x + 20, window.y + 90, window.width - 40, 20}; }

    // The run of pixels of `colour` along row `y` through column `x`: its first and last columns, or
    // {-1, -1} where (x, y) shows another colour.
    static std::pair<int, int> RunThrough(const Frame& frame, int x, int y, std::uint32_t colour) {
        if (!Near(frame.At(x, y), colour)) return {-1, -1};
        int first = x;
        int last = x;
        while (first > 0 && Near(frame.At(first - 1, y), colour)) --first;
        while (last + 1 < frame.width && Near(frame.At(last + 1, y), colour)) ++last;
        return {first, last};
    }
    // A window of `colour` that its scene puts at `place` stands in the middle of the game's picture:
    // along a `row` of it where nothing lies over it, its colour runs as wide as the scene makes it,
    // and the run's middle lies within a few pixels of the picture's.
    static ::testing::AssertionResult InTheMiddle(const Frame& frame, const Rect& place, int row,
                                                  std::uint32_t colour) {
        const auto [first, last] = RunThrough(frame, place.Centre().first, row, colour);
        if (first < 0) return ::testing::AssertionFailure() << "not shown at " << place.Centre().first << "," << row;
        const double middle = (first + last + 1) / 2.0;
        if (std::abs(last - first + 1 - place.width) > 2 || std::abs(middle - kScreenWidth / 2.0) > 2.0)
            return ::testing::AssertionFailure() << "its colour runs along row " << row << " over columns " << first
                                                 << ".." << last << ", " << place.width << " wide in its scene, "
                                                 << "its middle " << middle << " of the picture's " << kScreenWidth / 2;
        return ::testing::AssertionSuccess();
    }
    // In the frame in hand or in those that follow: on a busy machine it may still be fading in.
    void ExpectInTheMiddle(const std::string& what, const Rect& place, int row, std::uint32_t colour) {
        SCOPED_TRACE(what + " in the middle of the picture");
        if (!InTheMiddle(m_frame, place, row, colour))
            WaitFor([&](const Frame& frame) { return static_cast<bool>(InTheMiddle(frame, place, row, colour)); },
                    3'000);
        EXPECT_TRUE(InTheMiddle(m_frame, place, row, colour));
    }

    // A close button shows its close mark, an X over its middle half in the mark's colour, and its
    // own colour round it.
    void ExpectCloseMark(const pugi::xml_document& scene, const std::string& path, const std::string& picture) {
        SCOPED_TRACE(path + " shows a close mark");
        const Rect button = DemoSources::Place(scene, path);
        const auto [x, y] = button.Centre();
        const std::uint32_t mark = m_demo.Mark(picture);
        const std::uint32_t colour = m_demo.Picture(picture);
        const int arm = button.width * 3 / 16;
        const int corner = button.width / 2 - 3;
        for (const auto& [dx, dy] :
             {std::pair{0, 0}, std::pair{-arm, -arm}, std::pair{arm, -arm}, std::pair{-arm, arm}, std::pair{arm, arm}})
            EXPECT_TRUE(Near(m_frame.At(x + dx, y + dy), mark))
                << "no mark at " << dx << "," << dy << " from its middle: " << Hex(m_frame.At(x + dx, y + dy));
        for (const auto& [dx, dy] : {std::pair{-corner, -corner}, std::pair{corner, -corner},
                                     std::pair{-corner, corner}, std::pair{corner, corner}})
            EXPECT_TRUE(Near(m_frame.At(x + dx, y + dy), colour))
                << "not the button's colour at " << dx << "," << dy
                << " from its middle: " << Hex(m_frame.At(x + dx, y + dy));
    }

    void Click(const pugi::xml_document& scene, const std::string& path) {
        const auto [x, y] = DemoSources::Place(scene, path).Centre();
        m_x->Click(x, y);
    }

    // One press on the button opens the window with its picture; the frame is then read with the
    // pointer aside.
    bool Opens(const pugi::xml_document& scene, const std::string& button, const std::string& window,
               const std::string& picture) {
        Click(scene, button);
        if (!WaitShown(Gap(DemoSources::Place(scene, window)), m_demo.Picture(picture))) return false;
        GrabWithPointerAside();
        return true;
    }

    // The frame once fades are over and the cursor is off every label: the pointer goes to the
    // upper right corner, where no window, button or thing of a place of the demo lies (the Hint
    // button takes the lower right one).
    void GrabWithPointerAside() {
        const int x = kScreenWidth - 40;
        const int y = 40;
        m_x->MovePointer(x, y);
        TestX11::SleepMs(400);
        WaitFor([&](const Frame& frame) { return CursorAt(frame, x, y); }, 2'000);
    }

    // The demo's game cursor, a square of the default cursor's colour, shows at the pointer.
    bool CursorAt(const Frame& frame, int x, int y) const {
        const std::uint32_t cursor = m_demo.Picture("data\\cursors\\default");
        for (const auto& [dx, dy] : {std::pair{8, 8}, std::pair{16, 16}, std::pair{24, 24}})
            if (!Near(frame.At(x + dx, y + dy), cursor)) return false;
        return true;
    }

    // From the welcome window through its OK to the main menu's Exit, as a first start goes; the
    // game ends normally.
    void WelcomeThenExit(GameProgram& game) {
        const pugi::xml_document& menu = m_demo.Menu();
        const Rect welcomeGap = Gap(DemoSources::Place(menu, "window_welcome"));
        GrabWithPointerAside();
        m_x->TapKey("Return");
        ASSERT_TRUE(WaitShown(welcomeGap, m_demo.Picture("data\\ui\\main_menu\\background")));
        GrabWithPointerAside();
        const auto [x, y] = DemoSources::Place(menu, "window_main_menu/controls/button_exit").Centre();
        m_x->Click(x, y);
        EXPECT_EQ(game.End(kStepMs), 0) << "the game did not go on to its normal end";
    }

    // A start that Alt+F4 ends once the welcome window shows: the lines it wrote on standard error,
    // empty ones left out.
    std::vector<std::string> SaidByAStartEndedAtTheWelcome() {
        GameProgram game(DataHome(), m_dir.string());
        if (!game.Started()) {
            ADD_FAILURE() << "the game did not start";
            return {};
        }
        EXPECT_TRUE(WaitShown(Gap(DemoSources::Place(m_demo.Menu(), "window_welcome")),
                              m_demo.Picture("data\\ui\\windows\\welcome"), kStartMs))
            << Joined(game.Lines());
        m_x->PressKey("Alt_L");
        m_x->TapKey("F4");
        m_x->ReleaseKey("Alt_L");
        EXPECT_EQ(game.End(kStepMs), 0) << "Alt+F4 did not end the game normally";
        return NonEmpty(game.Lines());
    }

    TestSupport::TempDir m_tempDir;
    std::filesystem::path m_dir = m_tempDir.Path();
    std::unique_ptr<TestX11::XClient> m_x;
    DemoSources m_demo;
    Frame m_frame;
};

float IniValue(const std::filesystem::path& file, const std::string& name) {
    std::ifstream ini(file);
    std::string key;
    std::string value;
    while (ini >> key >> value)
        if (key == name) return std::stof(value);
    return -1.0f;
}

TEST_F(GameProgramTest, APlayerGoesThroughTheMenusIntoPlayAndBackWithOnePressEach) {
    const pugi::xml_document& menu = m_demo.Menu();
    const pugi::xml_document& gui = m_demo.Gui();
    const std::uint32_t background = m_demo.Picture("data\\ui\\main_menu\\background");
    const Rect welcome = DemoSources::Place(menu, "window_welcome");
    const Rect profiles = DemoSources::Place(menu, "window_profiles");
    const Rect options = DemoSources::Place(menu, "window_options");
    const Rect pause = DemoSources::Place(gui, "window_pause");
    const Rect welcomeGap = Gap(welcome);
    const std::string player = m_demo.Text("main_menu/welcome/player");

    GameProgram game(DataHome(), m_dir.string());
    ASSERT_TRUE(game.Started());

    // Each logo says what it is in the middle of the screen: the video first, then the picture. The
    // screen is kept while it shows the logo's colour in its corners, and the words looked for there
    // once both have passed.
    std::vector<std::pair<DemoSources::Caption, Frame>> logos;
    for (const char* kind : {"video", "jpeg"}) {
        const DemoSources::Caption caption = m_demo.LogoCaption(kind);
        ASSERT_TRUE(WaitFor(
            [&](const Frame& frame) {
                return Near(frame.At(8, 8), caption.background) &&
                       Near(frame.At(kScreenWidth - 8, kScreenHeight - 8), caption.background);
            },
            kStartMs))
            << "the " << kind << " logo did not show";
        logos.emplace_back(caption, m_frame);
    }
    for (const auto& [caption, frame] : logos)
        EXPECT_EQ(
            LettersMissing(frame, caption.font, caption.text, {0, 0, kScreenWidth, kScreenHeight}, caption.background),
            "")
            << "letters the logo lacks of \"" << caption.text << "\"";
    ASSERT_TRUE(WaitShown(welcomeGap, m_demo.Picture("data\\ui\\windows\\welcome"), kStartMs))
        << "the welcome window did not open";
    // Its fade-in over.
    GrabWithPointerAside();
    ExpectLabels(menu, {"window_welcome/controls/title", "window_welcome/controls/button_0"});
    ExpectCentredLabel(menu, "window_welcome/controls/prompt", m_demo.Text("main_menu/welcome/enter_name"));
    // The name is read while the edit box's blinking caret is off, so that it is not taken for ink.
    const std::uint32_t editBox = m_demo.Picture("data\\ui\\windows\\edit_box");
    WaitFor(
        [&](const Frame& frame) {
            return LookAtLabel(frame, menu, "window_welcome/controls/edit_box/text", player, editBox).found;
        },
        3'000);
    ExpectLabel(menu, "window_welcome/controls/edit_box/text", player, editBox);

    // The cursor over a window is drawn on top of it.
    const int pointerX = welcome.x + 40;
    const int pointerY = welcome.y + 30;
    m_x->MovePointer(pointerX, pointerY);
    EXPECT_TRUE(WaitFor([&](const Frame& frame) { return CursorAt(frame, pointerX, pointerY); }, 5'000))
        << "no cursor over the welcome window at " << pointerX << "," << pointerY << ": "
        << Hex(m_frame.At(pointerX + 16, pointerY + 16));

    // One press on OK takes the default name and closes the window.
    Click(menu, "window_welcome/controls/button_0");
    ASSERT_TRUE(WaitGone(welcomeGap, m_demo.Picture("data\\ui\\windows\\welcome"))) << "OK did not close the welcome";
    ASSERT_TRUE(WaitShown(welcomeGap, background));
    GrabWithPointerAside();
    ExpectLabels(menu, {"window_main_menu/controls/button_play", "window_main_menu/controls/button_options",
                        "window_main_menu/controls/button_exit"});
    std::string greeting = m_demo.Text("main_menu/profile_name");
    const std::string name = "%PROFILE_NAME%";
    ASSERT_NE(greeting.find(name), std::string::npos) << greeting;
    greeting.replace(greeting.find(name), name.size(), player);
    ExpectCentredLabel(menu, "window_main_menu/controls/button_profile/profile_name_text", greeting);

    // The players: their list, a new player's window and back.
    const Rect profilesGap = Gap(profiles);
    ASSERT_TRUE(
        Opens(menu, "window_main_menu/controls/button_profile", "window_profiles", "data\\ui\\windows\\profiles"))
        << "the players did not open";
    ExpectLabels(menu, {"window_profiles/controls/title", "window_profiles/controls/button_0",
                        "window_profiles/controls/button_create", "window_profiles/controls/button_delete",
                        "window_profiles/controls/button_close"});
    ExpectLabel(menu, "window_profiles/controls/scroll/window_users/name_00/title", player);

    ASSERT_TRUE(Opens(menu, "window_profiles/controls/button_create", "window_create_profile",
                      "data\\ui\\windows\\create_profile"))
        << "New did not open the new player's window";
    ExpectLabels(menu, {"window_create_profile/controls/title", "window_create_profile/controls/button_0",
                        "window_create_profile/controls/button_1"});
    ExpectCentredLabel(menu, "window_create_profile/controls/prompt",
                       m_demo.Text("main_menu/create_profile/enter_name"));
    // The players' window stays under the one over it, and nothing of it, not the top of its title,
    // shows round that one.
    const auto coversPlayers = [&](const char* window) {
        SCOPED_TRACE(window);
        EXPECT_EQ(
            Share(m_frame, profiles, 2,
                  [&](std::uint32_t pixel) { return Near(pixel, m_demo.Picture("data\\ui\\windows\\profiles")); }),
            0.0);
    };
    coversPlayers("window_create_profile");
    Click(menu, "window_create_profile/controls/button_1");
    ASSERT_TRUE(WaitShown(profilesGap, m_demo.Picture("data\\ui\\windows\\profiles"))) << "Cancel did not go back";
    // The delete window asks about the player by name; No keeps the player.
    ASSERT_TRUE(Opens(menu, "window_profiles/controls/button_delete", "window_delete_profile",
                      "data\\ui\\windows\\delete_profile"))
        << "Delete did not open its window";
    ExpectLabels(menu, {"window_delete_profile/controls/title", "window_delete_profile/controls/button_0",
                        "window_delete_profile/controls/button_1"});
    coversPlayers("window_delete_profile");
    std::string question = m_demo.Text("main_menu/delete_profile/text");
    question.replace(question.find("%PROFILE_NAME%"), std::string("%PROFILE_NAME%").size(), player);
    ExpectLabel(menu, "window_delete_profile/controls/text", question);
    Click(menu, "window_delete_profile/controls/button_1");
    ASSERT_TRUE(WaitShown(profilesGap, m_demo.Picture("data\\ui\\windows\\profiles"))) << "No did not go back";
    Click(menu, "window_profiles/controls/button_close");
    ASSERT_TRUE(WaitShown(profilesGap, background)) << "Close did not close the players";

    // The options: every label, a drag of the music knob to a quarter, a check box toggled each press.
    const Rect optionsGap = Gap(options);
    ASSERT_TRUE(Opens(menu, "window_main_menu/controls/button_options", "window_options", "data\\ui\\windows\\options"))
        << "Options did not open";
    ExpectLabels(menu, {"window_options/controls/title", "window_options/controls/music_text",
                        "window_options/controls/sound_text", "window_options/controls/environment_text",
                        "window_options/controls/voice_text", "window_options/controls/fullscreen_text",
                        "window_options/controls/custom_cursor_text", "window_options/controls/button_0",
                        "window_options/controls/button_1", "window_options/controls/button_2"});

    const Rect track = DemoSources::Place(menu, "window_options/controls/slider_music");
    const Rect knob = DemoSources::Place(menu, "window_options/controls/slider_music/knob");
    const int travel = track.width - knob.width;
    const std::uint32_t knobColour = m_demo.Picture("data\\ui\\windows\\slider_knob");
    const auto knobAt = [&](const Frame& frame, float fraction) {
        const int x = track.x + static_cast<int>(travel * fraction) + knob.width / 2;
        return Near(frame.At(x, knob.y + knob.height / 2), knobColour);
    };
    const auto [fromX, fromY] =
        std::pair{track.x + static_cast<int>(travel * 0.7f) + knob.width / 2, knob.y + knob.height / 2};
    EXPECT_TRUE(knobAt(m_frame, 0.7f)) << "the music knob is not at the default volume";
    // At a hand's pace: each step a frame or more apart even on a loaded machine.
    m_x->Drag(fromX, fromY, track.x + static_cast<int>(travel * 0.25f) + knob.width / 2, fromY, 10, 80);
    EXPECT_TRUE(WaitFor([&](const Frame& frame) { return knobAt(frame, 0.25f) && !knobAt(frame, 0.7f); }, 5'000))
        << "the drag did not move the music knob";

    // The box's picture is green while ticked, a shade lighter while the pointer is over it; it is
    // read at its upper left, where the cursor hanging from a pointer at its middle does not reach.
    const Rect box = DemoSources::Place(menu, "window_options/controls/custom_cursor_check_box");
    const auto ticked = [&](const Frame& frame) {
        const std::uint32_t pixel = frame.At(box.x + 3, box.y + 3);
        return static_cast<int>((pixel >> 8) & 0xFF) > static_cast<int>((pixel >> 16) & 0xFF) + 50;
    };
    const bool tickedAtFirst = ticked(m_frame);
    for (int press = 1; press <= 2; ++press) {
        const bool expected = press % 2 == 1 ? !tickedAtFirst : tickedAtFirst;
        m_x->Click(box.Centre().first, box.Centre().second);
        EXPECT_TRUE(WaitFor([&](const Frame& frame) { return ticked(frame) == expected; }, 5'000))
            << "press " << press << " did not toggle the check box: " << Hex(m_frame.At(box.x + 3, box.y + 3));
    }
    Click(menu, "window_options/controls/button_0");
    ASSERT_TRUE(WaitShown(optionsGap, background)) << "OK did not close the options";

    // Play, the pause window, on again, and back to the menu.
    Click(menu, "window_main_menu/controls/button_play");
    const std::uint32_t hall = m_demo.Picture("data\\scenes\\hall\\background");
    ASSERT_TRUE(WaitFor([&](const Frame& frame) { return Covers(frame, hall); }, kStartMs))
        << "Play did not lead into the hall";
    // The place's fade-in over.
    TestX11::SleepMs(1'000);
    const std::uint32_t pauseColour = m_demo.Picture("data\\ui\\pause\\window");
    const Rect pauseGap = Gap(pause);
    const auto pauseAndLeave = [&](const std::string& leave) {
        SCOPED_TRACE(leave);
        m_x->TapKey("Escape");
        ASSERT_TRUE(WaitShown(pauseGap, pauseColour)) << "Escape did not pause";
        GrabWithPointerAside();
        ExpectLabels(gui, {"window_pause/controls/title", "window_pause/controls/button_continue",
                           "window_pause/controls/button_options", "window_pause/controls/button_main_menu"});
        ExpectInTheMiddle("the pause window", pause, pauseGap.y + 10, pauseColour);
        Click(gui, "window_pause/controls/" + leave);
        ASSERT_TRUE(WaitGone(pauseGap, pauseColour)) << "one press did not close the pause window";
    };
    pauseAndLeave("button_continue");
    if (HasFatalFailure()) return;

    // One press on its button opens the diary at its page, one on its close button closes it.
    const pugi::xml_document& panelScene = m_demo.Scene("ingame_ui/ui.xml");
    const pugi::xml_document& diary = m_demo.Scene("diary/scene.xml");
    const Rect book = DemoSources::Place(diary, "book");
    // Below the page's text and left of nothing: the book's own picture.
    const Rect bookFoot{book.x + 20, book.y + book.height - 40, book.width - 80, 20};
    const std::uint32_t pageColour = m_demo.Picture("data\\diary\\page");
    // The panel's buttons say what they are.
    GrabWithPointerAside();
    ExpectLabels(panelScene, {"left_part_parent/diary_ui_parent/book_selection", "left_part_parent/map_button",
                              "right_part_parent/hint_skip_button_parent/hint_button_parent/hint_button"});
    // The Diary button stands at the picture's lower left corner, the Hint button as far from its
    // right edge: each measured along a row near its foot, below its word.
    {
        const auto runAlongFoot = [&](const std::string& path, const std::string& picture) {
            const Rect button = DemoSources::Place(panelScene, path);
            return RunThrough(m_frame, button.Centre().first, button.y + button.height - 4, m_demo.Picture(picture));
        };
        const auto diaryButton =
            runAlongFoot("left_part_parent/diary_ui_parent/book_selection", "data\\ingame_ui\\diary_button");
        const auto hintButton = runAlongFoot("right_part_parent/hint_skip_button_parent/hint_button_parent/hint_button",
                                             "data\\ingame_ui\\hint_button");
        ASSERT_GE(diaryButton.first, 0) << "no Diary button where its scene has it";
        ASSERT_GE(hintButton.first, 0) << "no Hint button where its scene has it";
        EXPECT_NEAR(kScreenWidth - 1 - hintButton.second, diaryButton.first, 1)
            << "the Hint button's right margin against the Diary button's left one";
    }
    Click(panelScene, "left_part_parent/diary_ui_parent/book_selection");
    ASSERT_TRUE(WaitShown(bookFoot, pageColour)) << "one press did not open the diary";
    GrabWithPointerAside();
    ExpectLabel(diary, "book/page", FirstLine(diary, "book/page", m_demo.Text("gameplay/diary/page")));
    ExpectInTheMiddle("the diary", book, bookFoot.y + 10, pageColour);
    ExpectCloseMark(diary, "book/close", "data\\diary\\close");
    Click(diary, "book/close");
    ASSERT_TRUE(WaitGone(bookFoot, pageColour)) << "one press did not close the diary";

    // One press on its button opens the map, where each place's name stands under its picture. With
    // the cursor on a picture the map's own title takes that name's place, and no scrap of its scroll
    // shows where the map hangs it.
    const pugi::xml_document& map = m_demo.Scene("map/scene.xml");
    const Rect mapPlace = DemoSources::Place(map, "root_container");
    const std::uint32_t mapColour = m_demo.Picture("data\\map\\background");
    // Along the map's top, left of its close button.
    const Rect mapTop{mapPlace.x + 10, mapPlace.y + 10, 300, 20};
    Click(panelScene, "left_part_parent/map_button");
    ASSERT_TRUE(WaitShown(mapTop, mapColour)) << "one press did not open the map";
    GrabWithPointerAside();
    // Above the close button.
    ExpectInTheMiddle("the map", mapPlace, mapPlace.y + 8, mapColour);
    ExpectCloseMark(map, "root_container/close", "data\\map\\close");
    for (const char* place : {"hall", "study"}) {
        SCOPED_TRACE(place);
        const std::string slot = std::string("root_container/") + place + "_slot/slot";
        const std::string name = m_demo.Text(std::string("gameplay/map/location_titles/") + place);
        ExpectLabel(map, slot + "/place_name", name);
        const Rect picture = DemoSources::Place(map, slot + "/opened_picture");
        const Rect hung = DemoSources::Place(map, slot + "/scene_name_label");
        // The scroll's origin: 50 right of the layer and 90 above its foot.
        const Rect scroll{hung.x + 50 - 3, hung.y + hung.height - 90 - 4, 7, 7};
        m_x->MovePointer(picture.x + 8, picture.y + 8);
        EXPECT_TRUE(WaitFor(
            [&](const Frame& frame) { return !LookAtLabel(frame, map, slot + "/place_name", name).found; }, 5'000))
            << "the name stays under the cursor's title";
        TestX11::SleepMs(400);
        m_frame = Grab();
        const Rect label = DemoSources::Place(map, slot + "/place_name");
        EXPECT_GT(Share(m_frame, label, 1, [](std::uint32_t pixel) { return Near(pixel, Rgb(255, 255, 255)); }), 0.02)
            << "no white title where the name stood";
        EXPECT_EQ(Share(m_frame, scroll, 1, [&](std::uint32_t pixel) { return !Near(pixel, mapColour); }), 0.0)
            << "a dot where the map hangs its title";
        GrabWithPointerAside();
        ExpectLabel(map, slot + "/place_name", name);
    }
    Click(map, "root_container/close");
    ASSERT_TRUE(WaitGone(mapTop, mapColour)) << "one press did not close the map";

    // The music box's close-up tells at the top what its mini game asks; its close button closes it.
    const pugi::xml_document& musicBox = m_demo.Scene("scenes/hall/music_box.xml");
    const pugi::xml_document& description = m_demo.Scene("ingame_ui/ui_minigame_description.xml");
    const Rect closeUp = DemoSources::Place(musicBox, "box");
    // The box's upper left, away from its key.
    const Rect boxCorner{closeUp.x + 10, closeUp.y + 10, 100, 20};
    const std::uint32_t boxColour = m_demo.Picture("data\\scenes\\hall\\music_box_close_up");
    const Rect panelTop = DemoSources::Place(description, "parent/background");
    // Above the text: the panel's own picture.
    const Rect panelStrip{panelTop.x + 10, panelTop.y + 1, panelTop.width - 20, 5};
    Click(m_demo.Scene("scenes/hall/scene.xml"), "music_box");
    ASSERT_TRUE(WaitShown(boxCorner, boxColour)) << "one press did not open the music box";
    ASSERT_TRUE(WaitShown(panelStrip, m_demo.Picture("data\\ingame_ui\\description")))
        << "the mini game's description did not show";
    GrabWithPointerAside();
    ExpectCentredLabel(description, "parent/background/text", m_demo.Text("gameplay/mini_games/music_box_game"));
    // Below the close button, above the key.
    ExpectInTheMiddle("the close-up", closeUp, closeUp.y + closeUp.height / 4, boxColour);
    ExpectInTheMiddle("the mini game's line", panelTop, panelStrip.y + 2,
                      m_demo.Picture("data\\ingame_ui\\description"));
    ExpectCloseMark(musicBox, "close_button", "data\\scenes\\hall\\close_button");
    Click(musicBox, "close_button");
    ASSERT_TRUE(WaitGone(boxCorner, boxColour)) << "one press did not close the music box";
    // The close-up's leaving fade.
    TestX11::SleepMs(1'000);

    // Through the door to the study, where the five curios are found with a press each.
    const pugi::xml_document& hallScene = m_demo.Scene("scenes/hall/scene.xml");
    const pugi::xml_document& study = m_demo.Scene("scenes/study/scene.xml");
    Click(hallScene, "door");
    ASSERT_TRUE(WaitFor([&](const Frame& frame) {
        return Covers(frame, m_demo.Picture("data\\scenes\\study\\background"));
    })) << "the door did not lead to the study";
    TestX11::SleepMs(1'000);
    const pugi::xml_document& listScene = m_demo.Scene("ingame_ui/ui_ho_list.xml");
    const Rect list = DemoSources::Place(listScene, "parent/slide_parent/background");
    // The middle of the list's entry, where its title is written and crossed out.
    Rect entry = DemoSources::Place(listScene, "parent/slide_parent/background/titles_parent");
    entry = {entry.x + entry.width / 2 - 50, entry.y, 100, entry.height};
    const std::uint32_t panel = m_demo.Picture("data\\ingame_ui\\ho_list");
    const auto dark = [](std::uint32_t pixel) { return ((pixel >> 16) & 0xFF) < 40 && ((pixel >> 8) & 0xFF) < 40; };
    const auto ofPanel = [&](std::uint32_t pixel) { return Near(pixel, panel); };
    // The list counts the groups left to find in its own line, a group to a curio, down as they are
    // found.
    const std::vector<const char*> curios = {"feather", "cup", "coin", "bell", "key"};
    std::set<std::string> groups;
    for (const pugi::xml_node& item : m_demo.Scene("scenes/study/items.xml").document_element().children())
        groups.insert(item.attribute("group").as_string());
    ASSERT_EQ(groups.size(), curios.size());
    const auto countLine = [&](std::size_t left) {
        std::string line = m_demo.Text("gameplay/ui/items_list");
        for (const auto& [field, value] : {std::pair<std::string, std::size_t>{"%ITEMS_LEFT%", left},
                                           std::pair<std::string, std::size_t>{"%ITEMS_TOTAL%", groups.size()}})
            line.replace(line.find(field), field.size(), std::to_string(value));
        return line;
    };
    const std::string countLabel = "parent/slide_parent/background/items_list_label";
    ASSERT_TRUE(WaitFor([&](const Frame& frame) { return Share(frame, list, 2, ofPanel) > 0.5; }))
        << "the list did not show";
    GrabWithPointerAside();
    // Above its entries.
    ExpectInTheMiddle("the list", list, list.y + 5, panel);
    ExpectLabel(listScene, countLabel, countLine(curios.size()));
    // Each curio's entry, a column of the list's row, and the rows its title inks while not yet found.
    const Rect titlesRow = DemoSources::Place(listScene, "parent/slide_parent/background/titles_parent");
    const auto cellOf = [&](std::size_t column) {
        const int width = titlesRow.width / static_cast<int>(curios.size());
        return Rect{titlesRow.x + static_cast<int>(column) * width, titlesRow.y, width, titlesRow.height};
    };
    const DemoSources::Font titleFont = m_demo.FontOf("ho_item_title");
    const auto rowsWhere = [&](const Rect& cell, const std::function<bool(std::uint32_t)>& test) {
        std::pair<int, int> rows{-1, -1};
        for (int y = cell.y - 4; y < cell.y + cell.height + 4; ++y)
            for (int x = cell.x; x < cell.x + cell.width; ++x)
                if (test(m_frame.At(x, y))) {
                    if (rows.first < 0) rows.first = y;
                    rows.second = y;
                    break;
                }
        return rows;
    };
    const auto titleInk = [&](std::uint32_t pixel) {
        return ((pixel >> 8) & 0xFF) > ((panel >> 8) & 0xFF) + (titleFont.color.g - ((panel >> 8) & 0xFF)) / 3;
    };
    std::vector<std::pair<int, int>> titleRows;
    for (std::size_t column = 0; column < curios.size(); ++column)
        titleRows.push_back(rowsWhere(cellOf(column), titleInk));
    for (std::size_t found = 1; found <= curios.size(); ++found) {
        const char* curio = curios[found - 1];
        SCOPED_TRACE(curio);
        const Rect place = DemoSources::Place(study, curio);
        const std::uint32_t colour = m_demo.Picture(std::string("data\\scenes\\study\\") + curio);
        ASSERT_TRUE(WaitShown(place, colour));
        Click(study, curio);
        EXPECT_TRUE(WaitGone(place, colour)) << "one press did not find it";
        const std::string line = countLine(curios.size() - found);
        EXPECT_TRUE(
            WaitFor([&](const Frame& frame) { return LookAtLabel(frame, listScene, countLabel, line).found; }, 5'000))
            << "the count line does not read \"" << line
            << "\": " << LookAtLabel(m_frame, listScene, countLabel, line).Describe();
    }

    // The finished list keeps its panel's look: its entry is crossed out with a stroke, not hidden
    // under a dark box, while the panel stays.
    const auto asPanel = [&](const Frame& frame) {
        return Share(frame, entry, 2, dark) < 0.3 && Share(frame, list, 2, ofPanel) > 0.5;
    };
    EXPECT_TRUE(WaitFor(asPanel, 3'000));
    for (int look = 0; look < 5 && asPanel(m_frame); ++look) {
        TestX11::SleepMs(200);
        m_frame = Grab();
    }
    EXPECT_TRUE(asPanel(m_frame)) << "the finished list is a black box: " << Share(m_frame, entry, 2, dark)
                                  << " of its entry dark, " << Share(m_frame, list, 2, ofPanel) << " of it the panel's";
    // Each stroke stays inside its own entry: none runs into the panel's margins beside the entries
    // or past the panel's ends, where it would darken the panel or the place behind it.
    const Rect titles = DemoSources::Place(listScene, "parent/slide_parent/background/titles_parent");
    const std::uint32_t place = m_demo.Picture("data\\scenes\\study\\background");
    const auto struck = [&](std::uint32_t pixel) {
        return !Near(pixel, panel) && !Near(pixel, place) &&
               static_cast<int>((pixel >> 8) & 0xFF) < static_cast<int>((place >> 8) & 0xFF) / 2;
    };
    for (const Rect& beside :
         {Rect{list.x - 12, titles.y, titles.x - list.x + 12, titles.height},
          Rect{titles.x + titles.width, titles.y, list.x + list.width + 12 - (titles.x + titles.width), titles.height}})
        EXPECT_EQ(Share(m_frame, beside, 1, struck), 0.0)
            << "a stroke runs past the entries at " << beside.x << ".." << beside.x + beside.width;
    // Each stroke crosses its title through the middle of the lower-case letters, where FreeType
    // puts the middle of an "x" between the top and the foot of the title's ink, not along their tops.
    const auto [xTop, xFoot] = InkRows(TestSupport::DrawString(titleFont.face, titleFont.pixelSize, U"x"));
    for (std::size_t column = 0; column < curios.size(); ++column) {
        const std::string title = m_demo.Text(std::string("gameplay/ho_items/study/") + curios[column] + "/_1");
        SCOPED_TRACE(title);
        const auto [top, foot] = InkRows(TestSupport::DrawString(titleFont.face, titleFont.pixelSize, Utf32(title)));
        const auto [shownTop, shownFoot] = titleRows[column];
        ASSERT_GE(shownTop, 0) << "the title did not show";
        const double middle =
            shownTop + (shownFoot - shownTop) * ((xTop + xFoot) / 2.0 - top) / static_cast<double>(foot - top);
        const auto [strokeTop, strokeFoot] = rowsWhere(cellOf(column), struck);
        ASSERT_GE(strokeTop, 0) << "no stroke";
        EXPECT_NEAR((strokeTop + strokeFoot) / 2.0, middle, 1.5)
            << "the stroke lies on rows " << strokeTop << ".." << strokeFoot << " of a title inked on rows " << shownTop
            << ".." << shownFoot;
    }

    // Back in the hall the pop-up hands over the key, which takes its slot's size in the bar.
    Click(study, "way_back");
    ASSERT_TRUE(WaitFor([&](const Frame& frame) { return Covers(frame, hall); }))
        << "the way back did not lead to the hall";
    const pugi::xml_document& inventory = m_demo.Scene("ingame_ui/ui_inventory.xml");
    const Rect popUp = DemoSources::Place(inventory, "give_item_pop_up");
    const Rect popUpGap{popUp.x + 10, popUp.y + popUp.height - 30, popUp.width - 20, 20};
    const std::uint32_t popUpColour = m_demo.Picture("data\\ingame_ui\\pop_up");
    ASSERT_TRUE(WaitShown(popUpGap, popUpColour)) << "no pop-up gave the key";
    TestX11::SleepMs(400);
    // The pop-up names the key above it: the key is shown in the middle of its place.
    GrabWithPointerAside();
    std::string gotKey = m_demo.Text("gameplay/ui/give_item_window/you_got_a");
    gotKey.replace(gotKey.find("%ITEM_NAME%"), std::string("%ITEM_NAME%").size(),
                   m_demo.Text("gameplay/inventory_items/key"));
    ExpectCentredLabel(inventory, "give_item_pop_up/window/background/you_got_label", gotKey);
    ExpectInTheMiddle("the pop-up", popUp, popUpGap.y + 10, popUpColour);
    Click(inventory, "give_item_pop_up/window/background/item_place");
    ASSERT_TRUE(WaitGone(popUpGap, popUpColour)) << "one press did not take the key from the pop-up";
    const Rect clipper =
        DemoSources::Place(inventory, "inventory/slots_parent/slots_slide_parent/slots_scroll_clipper");
    pugi::xml_node slots = DemoSources::Layer(inventory, "inventory/info").child("inventory");
    int slotWidth = 0;
    int slotHeight = 0;
    std::istringstream(slots.attribute("slot_size").as_string()) >> slotWidth >> slotHeight;
    const std::uint32_t keyIcon = m_demo.Picture("data\\inventory\\key");
    // Measured along the lines through the first slot's middle, from well outside it.
    const int middleX = clipper.x + slotWidth / 2;
    const int middleY = clipper.y + clipper.height - slotHeight / 2;
    const auto extents = [&](const Frame& frame) {
        std::pair<int, int> size{0, 0};
        for (int x = std::max(0, clipper.x - 80); x < std::min(kScreenWidth, clipper.x + slotWidth + 80); ++x)
            size.first += Near(frame.At(x, middleY), keyIcon) ? 1 : 0;
        for (int y = std::max(0, middleY - slotHeight / 2 - 80);
             y < std::min(kScreenHeight, middleY + slotHeight / 2 + 80); ++y)
            size.second += Near(frame.At(middleX, y), keyIcon) ? 1 : 0;
        return size;
    };
    // The slot flashes as the key arrives, in a square of 128 reaching 12 left of the slot and 5
    // below it: a glow that leaves the square's corners as they were, never a pale square. They are
    // looked at in every frame until well after the key has landed.
    const int slotBottom = clipper.y + clipper.height;
    std::vector<std::pair<int, int>> corners;
    for (int x : {clipper.x - 12 + 4, clipper.x - 12 + 128 - 5})
        for (int y : {slotBottom + 5 - 128 + 4, slotBottom + 5 - 5}) corners.emplace_back(x, y);
    const auto pale = [](std::uint32_t pixel) {
        return ((pixel >> 16) & 0xFF) > 200 && ((pixel >> 8) & 0xFF) > 200 && (pixel & 0xFF) > 180;
    };
    int squareFrames = 0;
    const auto lookForSquare = [&](const Frame& frame) {
        squareFrames += std::all_of(corners.begin(), corners.end(),
                                    [&](const auto& at) { return pale(frame.At(at.first, at.second)); })
                            ? 1
                            : 0;
    };
    m_x->MovePointer(kScreenWidth - 40, 40);
    EXPECT_TRUE(WaitFor(
        [&](const Frame& frame) {
            lookForSquare(frame);
            const auto [width, height] = extents(frame);
            return std::abs(width - slotWidth) <= 3 && std::abs(height - slotHeight) <= 3;
        },
        5'000))
        << "the key in the bar is " << extents(m_frame).first << "x" << extents(m_frame).second << ", its slot "
        << slotWidth << "x" << slotHeight;
    WaitFor(
        [&](const Frame& frame) {
            lookForSquare(frame);
            return false;
        },
        1'500);
    EXPECT_EQ(squareFrames, 0) << "a pale square flashed over the key's slot";

    pauseAndLeave("button_main_menu");
    if (HasFatalFailure()) return;
    ASSERT_TRUE(WaitShown(welcomeGap, background, kStartMs)) << "Main menu did not lead back to the menu";
    TestX11::SleepMs(400);
    Click(menu, "window_main_menu/controls/button_exit");
    const std::optional<int> code = game.End(kStepMs);
    EXPECT_EQ(code, 0) << Joined(game.Lines());
    EXPECT_NEAR(IniValue(SavedFile(".ini"), "g_music_volume"), 0.25f, 0.02f) << "the dragged volume was not kept";
}

// From the start until the first logo has faded in, every frame shows black or that logo and
// nothing else: nothing half made, not the game's cursor, not a window of the menu. The screen is
// read again as soon as the last frame has been looked at.
TEST_F(GameProgramTest, TheFirstFramesShowOnlyBlackOrTheFirstLogo) {
    const DemoSources::Caption caption = m_demo.LogoCaption("video");
    const TestSupport::AlphaBitmap letters =
        TestSupport::DrawString(caption.font.face, caption.font.pixelSize, Utf32(caption.text));
    // The caption in the middle, give or take the drift of a coded video.
    const Rect captionBox{(kScreenWidth - letters.width) / 2 - 24, (kScreenHeight - letters.height) / 2 - 24,
                          letters.width + 48, letters.height + 48};
    const auto logoShown = [&](const Frame& frame) {
        return Near(frame.At(8, 8), caption.background) &&
               Near(frame.At(kScreenWidth - 8, kScreenHeight - 8), caption.background);
    };

    GameProgram game(DataHome(), m_dir.string());
    ASSERT_TRUE(game.Started());
    int looked = 0;
    std::string fault;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kStartMs);
    for (;;) {
        m_frame = Grab();
        ASSERT_FALSE(m_frame.pixels.empty());
        ++looked;
        if (fault.empty())
            fault = DemoProgram::NotOfTheLogo(m_frame, caption.background,
                                              Rgb(caption.font.color.r, caption.font.color.g, caption.font.color.b),
                                              {0, 0, kScreenWidth, kScreenHeight}, captionBox);
        if (logoShown(m_frame)) break;
        ASSERT_LT(std::chrono::steady_clock::now(), end) << "the video logo did not show";
    }
    EXPECT_EQ(fault, "") << "a frame before the logo shows more than black or the logo (" << looked
                         << " frames looked at)";
}

// The pointer rests on the menu's Options, under the middle of the screen, where the game puts it
// at the start. A press ends the picture logo, the last one; at another start a second press
// follows it at a moment around the logos' end: while the logo fades out, as the menu is
// announced, while the menu fades in. No press opens a window of the menu: one press, one action.
TEST_F(GameProgramTest, PressesThatEndTheLogosOpenNoWindow) {
    const pugi::xml_document& menu = m_demo.Menu();
    const std::uint32_t background = m_demo.Picture("data\\ui\\main_menu\\background");
    const Rect welcomeGap = Gap(DemoSources::Place(menu, "window_welcome"));
    // The players', new player's, delete and options windows all lie here.
    const Rect windowGap = Gap(DemoSources::Place(menu, "window_options"));
    const Rect options = DemoSources::Place(menu, "window_main_menu/controls/button_options");
    const DemoSources::Caption picture = m_demo.LogoCaption("jpeg");
    // Left of every window and below the greeting: the menu's own background.
    const Rect menuAside{20, 200, 300, 300};

    // A player first, so that the menu asks for no name and takes presses at once.
    {
        GameProgram first(DataHome(), m_dir.string());
        ASSERT_TRUE(first.Started());
        ASSERT_TRUE(WaitShown(welcomeGap, m_demo.Picture("data\\ui\\windows\\welcome"), kStartMs));
        WelcomeThenExit(first);
    }
    if (HasFatalFailure()) return;

    for (const int secondMs : {-1, 200, 600, 1000}) {
        SCOPED_TRACE(secondMs < 0 ? std::string("the ending press alone")
                                  : "a second press " + std::to_string(secondMs) + " ms after the ending one");
        const auto [x, y] = options.Centre();
        m_x->MovePointer(x, y);
        GameProgram game(DataHome(), m_dir.string());
        ASSERT_TRUE(game.Started());
        ASSERT_TRUE(WaitFor(
            [&](const Frame& frame) {
                return Near(frame.At(8, 8), picture.background) &&
                       Near(frame.At(kScreenWidth - 8, kScreenHeight - 8), picture.background);
            },
            kStartMs))
            << "the picture logo did not show";
        const auto pressed = std::chrono::steady_clock::now();
        m_x->PressButton(1);
        TestX11::SleepMs(80);
        m_x->ReleaseButton(1);
        if (secondMs >= 0) {
            std::this_thread::sleep_until(pressed + std::chrono::milliseconds(secondMs));
            m_x->PressButton(1);
            TestX11::SleepMs(80);
            m_x->ReleaseButton(1);
        }
        ASSERT_TRUE(WaitShown(menuAside, background)) << "the menu did not follow the logos";
        // Its fade-in over, and time for a window that a press asked for to show.
        TestX11::SleepMs(1'500);
        GrabWithPointerAside();
        EXPECT_TRUE(Shows(m_frame, windowGap, background)) << "a window opened";
        Click(menu, "window_main_menu/controls/button_exit");
        EXPECT_EQ(game.End(kStepMs), 0) << Joined(game.Lines());
    }
}

TEST_F(GameProgramTest, ASecondStartSaysOnStderrThatAnotherCopyRuns) {
    GameProgram first(DataHome(), m_dir.string());
    ASSERT_TRUE(first.Started());
    // Up once its window shows anything but black.
    ASSERT_TRUE(WaitFor(
        [](const Frame& frame) {
            return std::any_of(frame.pixels.begin(), frame.pixels.end(), [](std::uint32_t p) { return p != 0; });
        },
        kStartMs));
    GameProgram second(DataHome(), m_dir.string());
    ASSERT_TRUE(second.Started());
    EXPECT_EQ(second.End(kStepMs), 1);
    const std::vector<std::string> said = NonEmpty(second.Lines());
    ASSERT_EQ(said.size(), 1u) << Joined(second.Lines());
    std::string line = said.front();
    std::transform(line.begin(), line.end(), line.begin(), [](unsigned char c) { return std::tolower(c); });
    EXPECT_TRUE(line.find("running") != std::string::npos || line.find("runs") != std::string::npos) << said.front();
}

// Root writes into any folder, so the file the game keeps its options in is made a folder once the
// game has made its save folder: the save at the exit cannot replace it.
TEST_F(GameProgramTest, ASaveThatCannotBeWrittenGetsOneErrorOnStderr) {
    const pugi::xml_document& menu = m_demo.Menu();
    const Rect welcomeGap = Gap(DemoSources::Place(menu, "window_welcome"));
    GameProgram game(DataHome(), m_dir.string());
    ASSERT_TRUE(game.Started());
    ASSERT_TRUE(WaitShown(welcomeGap, m_demo.Picture("data\\ui\\windows\\welcome"), kStartMs));
    // The log lies in the save folder, and the options beside it under the same name.
    std::filesystem::path options = SavedFile(".html");
    ASSERT_FALSE(options.empty()) << "the game wrote no log";
    options.replace_extension(".ini");
    std::filesystem::remove(options);
    std::filesystem::create_directories(options / "blocked");

    WelcomeThenExit(game);
    const std::vector<std::string> said = NonEmpty(game.Lines());
    ASSERT_EQ(said.size(), 1u) << Joined(game.Lines());
    // The file as this system names it, and the system's reason.
    EXPECT_EQ(said.front(),
              "Cannot save '" + options.string() + "': Is a directory. The program goes on without saving.");
}

// What the start says of a save folder that nothing of the run can be kept in.
const std::string kNothingKept =
    "Players, their progress, the options and the log will not be saved, and no new player "
    "can be made: naming one ends the game with an error.";

// The save folder's path cannot be made: even root cannot make a folder beneath a plain file, nor
// in a folder of sysfs, and one of them lies where the maker's folder of the save folder goes. The
// start says so once, with the reason the system gave for the folder it could not make, not for
// the ones below it that failed for want of it; that the options cannot be saved when Alt+F4 ends
// the game is not said again.
TEST_F(GameProgramTest, AStartWhoseSaveFolderCannotBeMadeSaysSoOnceOnStderr) {
    const std::filesystem::path sysfs = "/sys/kernel";
    const std::filesystem::path maker = std::filesystem::path(DataHome()) / "Tessaly Games";
    const std::filesystem::path folder = maker / "Quennowen Vorsaline CE" / "default";
    struct Case {
        const char* what;
        bool inSysfs;
        std::function<void()> block;
        std::function<std::string()> reason;
    };
    const Case cases[] = {
        {"a file where the maker's folder goes", false, [&] { std::ofstream(maker) << "not a folder"; },
         [] { return std::string("Not a directory"); }},
        {"the maker's folder in sysfs", true, [&] { std::filesystem::create_directory_symlink(sysfs, maker); },
         // What the system says to the same step, made by the test.
         [&] {
             std::error_code refused;
             std::filesystem::create_directory(sysfs / "Quennowen Vorsaline CE", refused);
             EXPECT_TRUE(refused) << "a folder was made in " << sysfs;
             return refused.message();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.inSysfs && !std::filesystem::is_directory(sysfs)) {
            if (UnderCi()) ADD_FAILURE() << sysfs << " is missing";
            continue;
        }
        std::filesystem::remove_all(maker);
        c.block();
        const std::vector<std::string> said = SaidByAStartEndedAtTheWelcome();
        ASSERT_EQ(said.size(), 1u) << Joined(said);
        EXPECT_EQ(said.front(),
                  "Cannot make the save folder '" + folder.string() + "': " + c.reason() + ". " + kNothingKept);
    }
}

// No file can be made in a folder of sysfs, not even by root, who writes into any folder of its own:
// the save folder is a link to one. The start says once that nothing of the run will be kept and
// that no player can be made; at a first start the welcome window's name then ends the game with
// the error that the player was not made.
TEST_F(GameProgramTest, AStartWhoseSaveFolderCannotBeWrittenSaysOnceThatProgressWillNotBeSaved) {
    const std::filesystem::path unwritable = "/sys/kernel";
    if (!std::filesystem::is_directory(unwritable)) {
        if (UnderCi()) FAIL() << unwritable << " is missing";
        GTEST_SKIP() << "no sysfs folder to stand for a folder nobody may write into";
    }
    const std::filesystem::path title = std::filesystem::path(DataHome()) / "Tessaly Games" / "Quennowen Vorsaline CE";
    std::filesystem::create_directories(title);
    const std::filesystem::path folder = title / "default";
    std::filesystem::create_directory_symlink(unwritable, folder);

    GameProgram game(DataHome(), m_dir.string());
    ASSERT_TRUE(game.Started());
    ASSERT_TRUE(WaitShown(Gap(DemoSources::Place(m_demo.Menu(), "window_welcome")),
                          m_demo.Picture("data\\ui\\windows\\welcome"), kStartMs));
    GrabWithPointerAside();
    m_x->TapKey("Return");
    const std::optional<std::vector<std::string>> lines = game.ReadUntil("Fatal Error:", kStepMs);
    game.Kill();
    ASSERT_TRUE(lines.has_value()) << "naming the first player did not end in an error";
    const std::vector<std::string> said = NonEmpty(*lines);
    ASSERT_EQ(said.size(), 2u) << Joined(said);
    EXPECT_EQ(said[0], "Cannot write in the save folder '" + folder.string() + "': Permission denied. " + kNothingKept);
    const std::string notMade =
        "Fatal Error: Profile '" + m_demo.Text("main_menu/welcome/player") + "' is not created: ";
    EXPECT_EQ(said[1].rfind(notMade, 0), 0u) << said[1];
}

// SDL picks the system's own sound driver, as at a player's start. Without a sound card the sound
// library's search prints lines of its own (ALSA's "cannot find card '0'") unless kept quiet; the
// game then goes on silent, which its log says.
TEST_F(GameProgramTest, AStartWithTheSystemsSoundDriverSaysNothingOnStderr) {
    GameProgram game(DataHome(), m_dir.string(), "");
    ASSERT_TRUE(game.Started());
    ASSERT_TRUE(WaitShown(Gap(DemoSources::Place(m_demo.Menu(), "window_welcome")),
                          m_demo.Picture("data\\ui\\windows\\welcome"), kStartMs))
        << Joined(game.Lines());
    WelcomeThenExit(game);
    EXPECT_EQ(Joined(NonEmpty(game.Lines())), "");
}

// The greeting of the main menu for the player.
std::string Greeting(const DemoSources& demo, const std::string& name) {
    std::string text = demo.Text("main_menu/profile_name");
    const std::string mark = "%PROFILE_NAME%";
    text.replace(text.find(mark), mark.size(), name);
    return text;
}

// Nobody plays without a player: a press where Play sits finds a window that asks for a name over
// it, at the first start and once the last player is deleted. The names typed there may hold a space.
TEST_F(GameProgramTest, ANameWithASpaceIsTypedAndPlayNeverStartsWithoutAPlayer) {
    const pugi::xml_document& menu = m_demo.Menu();
    const std::uint32_t background = m_demo.Picture("data\\ui\\main_menu\\background");
    const std::uint32_t hall = m_demo.Picture("data\\scenes\\hall\\background");
    const Rect welcomeGap = Gap(DemoSources::Place(menu, "window_welcome"));
    const std::uint32_t welcome = m_demo.Picture("data\\ui\\windows\\welcome");
    const Rect newPlayerGap = Gap(DemoSources::Place(menu, "window_create_profile"));
    const std::uint32_t newPlayer = m_demo.Picture("data\\ui\\windows\\create_profile");
    const std::string greetingPath = "window_main_menu/controls/button_profile/profile_name_text";
    // A press where Play sits starts nothing while the window that asks for a name stays up.
    const auto pressWherePlaySits = [&](const Rect& gap, std::uint32_t colour) {
        Click(menu, "window_main_menu/controls/button_play");
        EXPECT_FALSE(WaitFor([&](const Frame& frame) { return Covers(frame, hall); }, 3'000)) << "play started";
        EXPECT_TRUE(WaitShown(gap, colour, 1'000)) << "the window that asks for a name went";
    };

    GameProgram game(DataHome(), m_dir.string());
    ASSERT_TRUE(game.Started());
    ASSERT_TRUE(WaitShown(welcomeGap, welcome, kStartMs)) << "the welcome window did not open";
    {
        SCOPED_TRACE("at the first start");
        pressWherePlaySits(welcomeGap, welcome);
    }

    // The first key typed replaces the default name; Enter takes the name. The game takes one key a
    // frame: the keys come at a hand's pace, a frame or more apart even on a loaded machine.
    m_x->TypeText("Ann Lee", kTypingGapMs);
    m_x->TapKey("Return");
    ASSERT_TRUE(WaitShown(welcomeGap, background)) << "Enter did not close the welcome window";
    GrabWithPointerAside();
    ExpectCentredLabel(menu, greetingPath, Greeting(m_demo, "Ann Lee"));

    // Deleting the only player: the list goes and the new player's window asks for a name.
    ASSERT_TRUE(
        Opens(menu, "window_main_menu/controls/button_profile", "window_profiles", "data\\ui\\windows\\profiles"))
        << "the players did not open";
    ExpectLabel(menu, "window_profiles/controls/scroll/window_users/name_00/title", "Ann Lee");
    ASSERT_TRUE(Opens(menu, "window_profiles/controls/button_delete", "window_delete_profile",
                      "data\\ui\\windows\\delete_profile"))
        << "Delete did not open its window";
    Click(menu, "window_delete_profile/controls/button_0");
    ASSERT_TRUE(WaitShown(newPlayerGap, newPlayer)) << "nobody was asked for after the last player went";
    // The menu greets nobody by the deleted name: no letter of its font's colour stands in its bar.
    GrabWithPointerAside();
    const DemoSources::Font greetingFont =
        m_demo.FontOf(DemoSources::Layer(menu, greetingPath).attribute("font").as_string());
    const std::uint32_t ink = Rgb(greetingFont.color.r, greetingFont.color.g, greetingFont.color.b);
    EXPECT_EQ(Share(m_frame, DemoSources::Place(menu, greetingPath), 1,
                    [&](std::uint32_t pixel) { return Near(pixel, ink); }),
              0.0)
        << "the greeting still names someone: "
        << LookAtLabel(m_frame, menu, greetingPath, Greeting(m_demo, "Ann Lee")).Describe();
    {
        SCOPED_TRACE("after the last player went");
        // Where the list's Close sat, then where Play sits.
        Click(menu, "window_profiles/controls/button_close");
        pressWherePlaySits(newPlayerGap, newPlayer);
    }

    m_x->TypeText("Bo Li", kTypingGapMs);
    m_x->TapKey("Return");
    ASSERT_TRUE(WaitShown(newPlayerGap, background)) << "Enter did not close the new player's window";
    GrabWithPointerAside();
    ExpectCentredLabel(menu, greetingPath, Greeting(m_demo, "Bo Li"));
    Click(menu, "window_main_menu/controls/button_exit");
    EXPECT_EQ(game.End(kStepMs), 0) << Joined(game.Lines());
    std::ifstream log(SavedFile(".html"));
    const std::string logged((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    EXPECT_FALSE(logged.empty()) << "the game wrote no log";
    for (const char* complaint : {"without an active profile", "no current profile"})
        EXPECT_EQ(logged.find(complaint), std::string::npos) << complaint;
}

// The whole demo played to its end: the key from the study opens the chest, the gear comes out of
// it, and three turns of the music box's key end the game. The menu comes back with the
// congratulations and the credits; the finished game, read again at the next start, is played anew.
TEST_F(GameProgramTest, APlayerPlaysTheDemoToItsEndAndSeesTheCongratulationsAndTheCredits) {
    const pugi::xml_document& menu = m_demo.Menu();
    const pugi::xml_document& gui = m_demo.Gui();
    const pugi::xml_document& hallScene = m_demo.Scene("scenes/hall/scene.xml");
    const pugi::xml_document& study = m_demo.Scene("scenes/study/scene.xml");
    const pugi::xml_document& musicBox = m_demo.Scene("scenes/hall/music_box.xml");
    const pugi::xml_document& inventory = m_demo.Scene("ingame_ui/ui_inventory.xml");
    const std::uint32_t background = m_demo.Picture("data\\ui\\main_menu\\background");
    const std::uint32_t hall = m_demo.Picture("data\\scenes\\hall\\background");
    const Rect welcomeGap = Gap(DemoSources::Place(menu, "window_welcome"));
    const Rect popUp = DemoSources::Place(inventory, "give_item_pop_up");
    const Rect popUpGap{popUp.x + 10, popUp.y + popUp.height - 30, popUp.width - 20, 20};
    const std::uint32_t popUpColour = m_demo.Picture("data\\ingame_ui\\pop_up");
    // The pop-up hands the item over with a press on it.
    const auto takeFromPopUp = [&](const std::string& item) {
        SCOPED_TRACE(item);
        ASSERT_TRUE(WaitShown(popUpGap, popUpColour)) << "no pop-up gave the " << item;
        TestX11::SleepMs(400);
        Click(inventory, "give_item_pop_up/window/background/item_place");
        ASSERT_TRUE(WaitGone(popUpGap, popUpColour)) << "one press did not take the " << item;
        TestX11::SleepMs(400);
    };
    const Rect chest = DemoSources::Place(hallScene, "chest");
    const std::uint32_t chestShut = m_demo.Picture("data\\scenes\\hall\\chest");

    {
        GameProgram game(DataHome(), m_dir.string());
        ASSERT_TRUE(game.Started());
        ASSERT_TRUE(WaitShown(welcomeGap, m_demo.Picture("data\\ui\\windows\\welcome"), kStartMs));
        GrabWithPointerAside();
        m_x->TapKey("Return");
        ASSERT_TRUE(WaitShown(welcomeGap, background));
        GrabWithPointerAside();
        Click(menu, "window_main_menu/controls/button_play");
        ASSERT_TRUE(WaitFor([&](const Frame& frame) { return Covers(frame, hall); }, kStartMs)) << "no hall";
        TestX11::SleepMs(1'000);

        // The study's five curios, the last of them the key, which the hall's pop-up hands over.
        Click(hallScene, "door");
        ASSERT_TRUE(WaitFor([&](const Frame& frame) {
            return Covers(frame, m_demo.Picture("data\\scenes\\study\\background"));
        })) << "the door did not lead to the study";
        TestX11::SleepMs(1'000);
        for (const char* curio : {"feather", "cup", "coin", "bell", "key"}) {
            SCOPED_TRACE(curio);
            const Rect place = DemoSources::Place(study, curio);
            const std::uint32_t colour = m_demo.Picture(std::string("data\\scenes\\study\\") + curio);
            ASSERT_TRUE(WaitShown(place, colour));
            Click(study, curio);
            ASSERT_TRUE(WaitGone(place, colour)) << "one press did not find it";
        }
        TestX11::SleepMs(2'000);
        Click(study, "way_back");
        ASSERT_TRUE(WaitFor([&](const Frame& frame) { return Covers(frame, hall); })) << "no way back to the hall";
        takeFromPopUp("key");
        if (HasFatalFailure()) return;

        // The key, taken from its slot in the bar, opens the chest; the gear in it is taken too.
        const Rect clipper =
            DemoSources::Place(inventory, "inventory/slots_parent/slots_slide_parent/slots_scroll_clipper");
        int slotWidth = 0;
        int slotHeight = 0;
        std::istringstream(
            DemoSources::Layer(inventory, "inventory/info").child("inventory").attribute("slot_size").as_string()) >>
            slotWidth >> slotHeight;
        const int slotX = clipper.x + slotWidth / 2;
        const int slotY = clipper.y + clipper.height - slotHeight / 2;
        const std::uint32_t keyIcon = m_demo.Picture("data\\inventory\\key");
        m_x->MovePointer(slotX, slotY);
        ASSERT_TRUE(WaitFor([&](const Frame& frame) { return Near(frame.At(slotX - 8, slotY - 8), keyIcon); }))
            << "the key is not in the bar";
        m_x->Click(slotX, slotY);
        TestX11::SleepMs(600);
        Click(hallScene, "chest");
        const Rect gear = DemoSources::Place(hallScene, "gear");
        ASSERT_TRUE(WaitShown(chest, m_demo.Picture("data\\scenes\\hall\\chest_open")))
            << "the key did not open the chest";
        ASSERT_TRUE(WaitShown(gear, m_demo.Picture("data\\scenes\\hall\\gear"))) << "no gear in the open chest";
        TestX11::SleepMs(400);
        Click(hallScene, "gear");
        takeFromPopUp("gear");
        if (HasFatalFailure()) return;

        // Three turns of the music box's key solve its mini game, the last task.
        const Rect closeUp = DemoSources::Place(musicBox, "box");
        const Rect boxCorner{closeUp.x + 10, closeUp.y + 10, 100, 20};
        Click(hallScene, "music_box");
        ASSERT_TRUE(WaitShown(boxCorner, m_demo.Picture("data\\scenes\\hall\\music_box_close_up")))
            << "one press did not open the music box";
        TestX11::SleepMs(600);
        for (int turn = 0; turn < 3; ++turn) {
            Click(musicBox, "box/winder");
            TestX11::SleepMs(400);
        }

        // The menu comes back with the congratulations over the credits' backdrop.
        const Rect congratulationsGap = Gap(DemoSources::Place(menu, "window_congratulations"));
        const std::uint32_t congratulations = m_demo.Picture("data\\ui\\windows\\congratulations");
        const std::uint32_t backdrop = m_demo.Picture("data\\ui\\main_menu\\credits");
        ASSERT_TRUE(WaitShown(congratulationsGap, congratulations, kStartMs)) << "no congratulations at the end";
        GrabWithPointerAside();
        EXPECT_TRUE(Covers(m_frame, backdrop)) << "the menu shows through the congratulations";
        ExpectCentredLabel(menu, "window_congratulations/controls/title",
                           m_demo.Text("main_menu/congratulations/title"));
        ExpectCentredLabel(menu, "window_congratulations/controls/text", m_demo.Text("main_menu/congratulations/text"));
        ExpectLabels(menu, {"window_congratulations/controls/button_0"});

        // The credits roll up in front of the backdrop; their closing title stops inside their band.
        Click(menu, "window_congratulations/controls/button_0");
        ASSERT_TRUE(WaitGone(congratulationsGap, congratulations)) << "OK did not close the congratulations";
        // Where the game sets the roll in the credits window (a point at the screen's lower left),
        // its closing title's size and where the title stops in the roll's band.
        const int rollX = 560;
        const int rollY = 30;
        const int titleWidth = 250;
        const int titleHeight = 60;
        const int stop = 30 + static_cast<int>(480 * 0.65f);
        const DemoSources::Font titleFont = m_demo.FontOf("credits_title");
        const std::string closing = m_demo.Text("credits/block_end/title");
        const auto closingTitleShown = [&](const Frame&) {
            // The title stops in the frame that takes it past the stop: up to a few pixels above it.
            for (int past = 0; past <= 8; past += 2) {
                const Rect place{rollX, kScreenHeight - (rollY + stop + past + titleHeight), titleWidth, titleHeight};
                if (LookFor(m_frame, titleFont, closing, place).found) return true;
            }
            return false;
        };
        // While the roll rises, each run of rows that shows ink in its column is one item: no taller
        // than the tallest item as FreeType sets it (two items that touch make one run), and apart
        // from the next by half a line's height at least.
        m_x->MovePointer(kScreenWidth - 40, kScreenHeight - 40);
        const DemoSources::Font lineFont = m_demo.FontOf("credits_line");
        const int apart = TestSupport::DrawString(lineFont.face, lineFont.pixelSize, U"x").height / 2;
        int tallest = 0;
        for (const auto& [font, ids] :
             {std::pair{m_demo.FontOf("credits_title"),
                        std::vector<std::string>{"credits/block_00/title", "credits/block_01/title",
                                                 "credits/block_end/title"}},
              std::pair{lineFont, std::vector<std::string>{"credits/block_00/text_00", "credits/block_01/text_00"}}})
            for (const std::string& id : ids) {
                const TestSupport::AlphaBitmap item =
                    TestSupport::DrawString(font.face, font.pixelSize, Utf32(m_demo.Text(id)));
                const auto [top, foot] = InkRows(item);
                tallest = std::max(tallest, foot - top + 1);
            }
        const auto inked = [&](std::uint32_t pixel) {
            for (int shift : {16, 8, 0})
                if (std::abs(DemoProgram::Channel(pixel, shift) - DemoProgram::Channel(backdrop, shift)) > 60)
                    return true;
            return false;
        };
        std::string touching;
        TestX11::SleepMs(500);
        for (const auto rising = std::chrono::steady_clock::now() + std::chrono::milliseconds(8'500);
             touching.empty() && std::chrono::steady_clock::now() < rising;) {
            const Frame frame = Grab();
            int runTop = -1;
            int lastFoot = -1000;
            for (int y = 0; y <= frame.height && touching.empty(); ++y) {
                bool ink = false;
                for (int x = rollX; y < frame.height && x < rollX + titleWidth && !ink; ++x)
                    ink = inked(frame.At(x, y));
                if (ink && runTop < 0) {
                    if (y - lastFoot <= apart)
                        touching = "rows " + std::to_string(lastFoot) + " and " + std::to_string(y) + " of two items";
                    runTop = y;
                } else if (!ink && runTop >= 0) {
                    if (y - runTop > tallest + 2)
                        touching = "one run of ink over rows " + std::to_string(runTop) + ".." + std::to_string(y - 1);
                    lastFoot = y - 1;
                    runTop = -1;
                }
            }
        }
        EXPECT_EQ(touching, "") << "items of the credits touch (the tallest is " << tallest << " rows high, " << apart
                                << " rows apart at least)";
        EXPECT_TRUE(WaitFor(closingTitleShown, 20'000)) << "the credits' closing title did not show";
        EXPECT_TRUE(Covers(m_frame, backdrop)) << "the credits have no backdrop";
        m_x->TapKey("Return");
        ASSERT_TRUE(WaitShown(welcomeGap, background)) << "the menu did not follow the credits";
        GrabWithPointerAside();
        ExpectLabels(menu, {"window_main_menu/controls/button_play", "window_main_menu/controls/button_exit"});
        Click(menu, "window_main_menu/controls/button_exit");
        EXPECT_EQ(game.End(kStepMs), 0) << Joined(game.Lines());
    }

    // The next start finds the player's game finished, and Play begins it anew: the chest is shut.
    GameProgram again(DataHome(), m_dir.string());
    ASSERT_TRUE(again.Started());
    ASSERT_TRUE(WaitShown(welcomeGap, background, kStartMs)) << "the menu did not show at the next start";
    GrabWithPointerAside();
    ExpectCentredLabel(menu, "window_main_menu/controls/button_profile/profile_name_text",
                       Greeting(m_demo, m_demo.Text("main_menu/welcome/player")));
    Click(menu, "window_main_menu/controls/button_play");
    ASSERT_TRUE(WaitFor([&](const Frame& frame) { return Covers(frame, hall); }, kStartMs)) << "Play led nowhere";
    EXPECT_TRUE(WaitShown(chest, chestShut)) << "the finished game was not begun anew";
    m_x->TapKey("Escape");
    const Rect pauseGap = Gap(DemoSources::Place(gui, "window_pause"));
    ASSERT_TRUE(WaitShown(pauseGap, m_demo.Picture("data\\ui\\pause\\window"))) << "Escape did not pause";
    GrabWithPointerAside();
    Click(gui, "window_pause/controls/button_main_menu");
    ASSERT_TRUE(WaitShown(welcomeGap, background, kStartMs)) << "Main menu did not lead back to the menu";
    TestX11::SleepMs(400);
    Click(menu, "window_main_menu/controls/button_exit");
    EXPECT_EQ(again.End(kStepMs), 0) << Joined(again.Lines());
}

}  // namespace
