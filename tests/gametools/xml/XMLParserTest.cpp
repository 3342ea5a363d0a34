/*
 * Drives the XML parser end to end. It parses in-memory text into narrow or wide node trees and
 * checks the errors thrown with a byte offset. It shows how parsed nodes keep their data after
 * their document is destroyed, and how the loaders find files through the engine's file manager,
 * loose files before packs. The fixture builds a temporary root folder, optionally writes a pack
 * into it and installs a new file manager instance, so each loading test calls Mount before
 * loading anything. The attribute readers come last, checked for what they do when an attribute is
 * missing or unparsable.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/base/Error.h"
#include "engine/core/files/FileManager.h"
#include "engine/core/math/Vector2.h"
#include "gametools/xml/XMLAttributeReaders.h"
#include "gametools/xml/XMLParser.h"
#include "tests/support/PackWriter.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestStrings.h"

namespace {

using GameTools::XMLParser;
using Halvorn::FileError;
using Halvorn::FileManager;
using TestSupport::PackWriter;
using TestSupport::TempDir;
using TestSupport::ThrownText;
using TestSupport::W;
using Node = GameTools::XMLNode<char>;
using WideNode = GameTools::XMLNode<wchar_t>;

// Wraps one text in depth nested e elements; for example, Nested(2) gives <e><e>deep</e></e>. Each
// opening tag is three bytes, which the offsets in the error cases rely on.
std::string Nested(int depth) {
    std::string text;
    for (int i = 0; i < depth; ++i) text += "<e>";
    text += "deep";
    for (int i = 0; i < depth; ++i) text += "</e>";
    return text;
}

// UTF-16 little-endian with its byte-order mark, surrogate pairs for characters beyond the BMP.
std::string Utf16(const std::u16string& text) {
    // Each code unit is written low byte first, so 0x00e9 becomes the bytes e9 00; characters
    // beyond the BMP already arrive as two units from the u16string.
    std::string bytes = "\xff\xfe";
    for (char16_t unit : text) {
        bytes += static_cast<char>(unit & 0xff);
        bytes += static_cast<char>(unit >> 8);
    }
    return bytes;
}

// A root folder with a pack; the manager is the engine's instance, which the loaders use.
class XMLParserTest : public ::testing::Test {
protected:
    // Writes root/data/pack0.pak only when files are given, then replaces the engine's file
    // manager with one rooted at m_root, with its save folder and program path under the temporary
    // directory.
    void Mount(const std::vector<std::pair<std::string, std::string>>& packed = {}) {
        if (!packed.empty()) {
            PackWriter pack;
            for (const auto& [name, bytes] : packed) pack.AddFile(name, bytes);
            m_dir.Write("root/data/pack0.pak", pack.Build());
        }
        FileManager::Instance(new FileManager(W(m_root), W(m_dir / "save"), true, W(m_dir / "no-program")));
    }
    // Writes a file straight into the root folder and returns its path on disk.
    std::string Loose(const std::string& name, const std::string& bytes) { return m_dir.Write("root/" + name, bytes); }

    std::unique_ptr<Node> Parse(const std::string& text) {
        std::unique_ptr<Node> root;
        // The name passed here is the one that shows up in error messages; root is replaced by the
        // result.
        m_parser.Parse(text.data(), text.size(), L"test.xml", root);
        return root;
    }

    TempDir m_dir;
    // Initialized from m_dir, so it must stay declared after m_dir.
    std::string m_root = m_dir / "root";
    XMLParser m_parser;
};

TEST_F(XMLParserTest, DocumentsWithoutElementsGiveNoRootAndNoError) {
    const char* const texts[] = {"",
                                 " \r\n\t ",
                                 "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n",
                                 "<!-- nothing -->",
                                 "<?xml version=\"1.0\"?><!-- a --><!-- b -->",
                                 "\xef\xbb\xbf"};
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        // root starts non-null so the test proves that Parse clears it rather than leaving it
        // alone.
        std::unique_ptr<Node> root = std::make_unique<Node>("old", nullptr);
        m_parser.Parse(text, std::string(text).size(), L"test.xml", root);
        EXPECT_EQ(root, nullptr);
    }
}

TEST_F(XMLParserTest, TreeKeepsDocumentOrderTextNodesAndDuplicateAttributes) {
    std::unique_ptr<Node> root = Parse(
        "<?xml version=\"1.0\"?>\n<!-- c --><a x=\"1\" y=\"2\" x=\"3\"><b/>t<c/></a><second "
        "k=\"v\">s<![CDATA[<d>]]></second>");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->GetName(), "a");
    // The element's own text is t; that text also leaves a nameless child whose text reads empty.
    EXPECT_EQ(root->GetText(), "t");
    EXPECT_EQ(root->GetParent(), nullptr);
    EXPECT_EQ(root->GetAttributes().size(), 3u);
    // The duplicate x is kept as a third attribute, and either value may be found.
    const std::string x = root->GetAttribute("x");
    EXPECT_TRUE(x == "1" || x == "3") << x;

    // b, the nameless text node, c, then the second top-level element as the last child.
    const auto& children = root->GetChildren();
    ASSERT_EQ(children.size(), 4u);
    const char* names[] = {"b", "", "c", "second"};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(children[i]->GetName(), names[i]);
    EXPECT_EQ(children[1]->GetText(), "");
    EXPECT_TRUE(children[1]->GetChildren().empty());
    EXPECT_EQ(children[1]->GetParent(), root.get());

    Node* second = root->GetChild("second");
    ASSERT_EQ(second, children[3].get());
    EXPECT_EQ(second->GetText(), "s");
    EXPECT_STREQ(second->GetAttribute("k"), "v");
    ASSERT_EQ(second->GetChildren().size(), 2u);
    // The CDATA section becomes a second nameless child with empty text, and the <d> inside it
    // does not become an element.
    EXPECT_EQ(second->GetChildren()[1]->GetName(), "");
    EXPECT_EQ(second->GetChildren()[1]->GetText(), "");
}

// Parsed nodes share their document's memory: a node taken into another tree, or out of every
// tree, keeps its name, text and attributes after the rest of its document is gone, and still
// takes new attributes and children.
TEST_F(XMLParserTest, ParsedNodesOutliveTheRestOfTheirDocument) {
    // A 100-character value and a long text go beyond what a short string would hold, so the node
    // must reach memory that outlives its document.
    const std::string longValue(100, 'v');
    std::unique_ptr<Node> first = Parse("<scene><layer name=\"" + longValue +
                                        "\">some text longer than a short string<sprite/></layer>"
                                        "<other/></scene>");
    std::unique_ptr<Node> second = Parse("<list><entry id=\"7\"/></list>");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);

    auto holder = std::make_unique<Node>("holder", nullptr);
    // layer moves from the first document into holder, and entry leaves the second document for no
    // tree at all; after that both documents are destroyed.
    Node* layer = Node::AddChild(Node::RemoveChild(first.get(), first->GetChild("layer")), holder.get());
    std::unique_ptr<Node> entry = Node::RemoveChild(second.get(), second->GetChild("entry"));
    first.reset();
    second.reset();

    // A new attribute, the entry and twenty extra children are added after the documents are gone,
    // growing the lists well past their parsed size.
    Node::SetAttribute(layer, "added", longValue.c_str(), false);
    Node::AddChild(std::move(entry), layer);
    for (int i = 0; i < 20; ++i) Node::AddChild(std::make_unique<Node>("extra", nullptr), layer);
    EXPECT_EQ(layer->GetText(), "some text longer than a short string");
    EXPECT_EQ(layer->GetAttribute("name"), longValue);
    EXPECT_EQ(layer->GetAttribute("added"), longValue);
    ASSERT_NE(layer->GetChild("sprite"), nullptr);
    ASSERT_NE(layer->GetChild("entry"), nullptr);
    EXPECT_STREQ(layer->GetChild("entry")->GetAttribute("id"), "7");
    // Its text node and the sprite, the entry and the extras.
    EXPECT_EQ(layer->GetChildren().size(), 23u);

    // The last node of the first document goes last.
    std::unique_ptr<Node> sprite = Node::RemoveChild(layer, layer->GetChild("sprite"));
    // Destroying holder frees layer and what it carries; sprite, removed beforehand, still keeps
    // its name.
    holder.reset();
    EXPECT_EQ(sprite->GetName(), "sprite");
    EXPECT_EQ(sprite->GetParent(), nullptr);
}

// A node takes its parts from the document when they are first used: a change made before that
// comes after the document's parts, or replaces them, exactly as on a node already read.
TEST_F(XMLParserTest, ChangesBeforeTheFirstReadKeepTheDocumentsParts) {
    std::unique_ptr<Node> root = Parse("<a x=\"1\" y=\"2\">t<b/><c k=\"v\">old</c></a><d/>");
    ASSERT_NE(root, nullptr);
    // These additions come before root's parsed attributes and children are first read, yet they
    // end up after them.
    Node::AddAttribute(root.get(), "z", "3");
    Node::AddChild(std::make_unique<Node>("e", nullptr), root.get());
    std::vector<std::string> names;
    for (const Node::Attribute* attribute : root->GetAttributes()) names.push_back(attribute->name);
    EXPECT_EQ(names, (std::vector<std::string>{"x", "y", "z"}));
    names.clear();
    for (const auto& child : root->GetChildren()) names.push_back(child->GetName());
    // d, the second top-level element, sits between the parsed children and the added e.
    EXPECT_EQ(names, (std::vector<std::string>{"", "b", "c", "d", "e"}));
    EXPECT_EQ(root->GetText(), "t");

    Node* c = root->GetChild("c");
    ASSERT_NE(c, nullptr);
    c->SetText("new");
    // Replacing k before it was read leaves one attribute, not the parsed one plus a new one.
    Node::SetAttribute(c, "k", "w", true);
    EXPECT_EQ(c->GetText(), "new");
    EXPECT_STREQ(c->GetAttribute("k"), "w");
    EXPECT_EQ(c->GetAttributes().size(), 1u);
    // Its text node was not read either, and is still there.
    ASSERT_EQ(c->GetChildren().size(), 1u);
    EXPECT_EQ(c->GetChildren()[0]->GetName(), "");

    // A wide node read for the first time after the rest of its document has gone.
    std::unique_ptr<WideNode> wide;
    const std::string text = "<a><b v=\"\xc3\xa9\">\xc3\xbc<c/></b></a>";
    // ParseWide reads UTF-8 input into a tree with wide text and values; b's parts are first read
    // only after the rest of that document is freed.
    m_parser.ParseWide(text.data(), text.size(), L"wide.xml", wide);
    ASSERT_NE(wide, nullptr);
    std::unique_ptr<WideNode> b = WideNode::RemoveChild(wide.get(), wide->GetChild("b"));
    wide.reset();
    EXPECT_EQ(b->GetText(), L"\u00fc");
    EXPECT_STREQ(b->GetAttribute("v"), L"\u00e9");
    ASSERT_NE(b->GetChild("c"), nullptr);
    EXPECT_EQ(b->GetChild("c")->GetParent(), b.get());
}

TEST_F(XMLParserTest, MalformedAndTooDeepDocumentsAreRefusedWithTheirOffset) {
    // Each case pairs a document with the full message it throws. In the last case r is level one,
    // so the thousandth e is level 1001 and starts at 3 + 999 × 3 = 3000, the same offset as the
    // 1001st tag of Nested(1001) at 1000 × 3.
    const struct {
        std::string text;
        const wchar_t* error;
    } cases[] = {
        {"<a><b>text", L"XML format error in file 'test.xml' at position 9: Start-end tags mismatch"},
        {"<scene><layer name=\"x\"/><layer na",
         L"XML format error in file 'test.xml' at position 34: Error parsing element attribute"},
        {"<a></b>", L"XML format error in file 'test.xml' at position 5: Start-end tags mismatch"},
        // The element that goes one level too deep is named by where it begins: three bytes per level.
        {Nested(1001),
         L"XML format error in file 'test.xml' at position 3000: Elements nested deeper than 1000 levels"},
        {"<r>" + Nested(1000) + "</r>",
         L"XML format error in file 'test.xml' at position 3000: Elements nested deeper than 1000 levels"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 40));
        // root is preset so that each case also checks a failed parse leaves it null.
        std::unique_ptr<Node> root = std::make_unique<Node>("old", nullptr);
        EXPECT_EQ(ThrownText<FileError>([&] { m_parser.Parse(c.text.data(), c.text.size(), L"test.xml", root); }),
                  c.error);
        EXPECT_EQ(root, nullptr);
    }

    // Exactly 1000 levels is still accepted; the walk counts them down through GetChild and finds
    // the text at the innermost level.
    std::unique_ptr<Node> root = Parse(Nested(1000));
    int depth = 0;
    Node* deepest = nullptr;
    for (Node* node = root.get(); node; node = node->GetChild("e")) {
        ++depth;
        deepest = node;
    }
    EXPECT_EQ(depth, 1000);
    EXPECT_EQ(deepest->GetText(), "deep");
}

TEST_F(XMLParserTest, Utf16FileKeepsEveryCharacterInBothTrees) {
    const std::u16string text = u"<t v=\"\u00e9\U0001F600\">\u4e2d\U00010348x</t>";
    Mount();
    // The file is written under data/ with forward slashes, while the loaders are given a
    // backslash path.
    Loose("data/wide.xml", Utf16(text));

    std::unique_ptr<WideNode> wide;
    // The wide loader keeps every character, including those stored as surrogate pairs, as wide
    // text.
    GameTools::LoadXMLDocument("data\\wide.xml", wide, m_parser);
    ASSERT_NE(wide, nullptr);
    EXPECT_EQ(wide->GetText(), L"\u4e2d\U00010348x");
    EXPECT_STREQ(wide->GetAttribute("v"), L"\u00e9\U0001F600");

    std::unique_ptr<Node> narrow;
    // The narrow loader reads the same UTF-16 file and gives the same characters as multi-byte
    // sequences in its char strings.
    m_parser.LoadFile("data\\wide.xml", narrow);
    ASSERT_NE(narrow, nullptr);
    EXPECT_EQ(narrow->GetText(), "\xe4\xb8\xad\xf0\x90\x8d\x88x");
    EXPECT_STREQ(narrow->GetAttribute("v"), "\xc3\xa9\xf0\x9f\x98\x80");
}

TEST_F(XMLParserTest, LoadersFindLooseFilesBeforePacksAndDiskFilesByAbsolutePath) {
    // a.xml exists both packed and loose; only.xml and bad.xml exist only in the pack.
    Mount({{"a.xml", "<pack/>"}, {"only.xml", "<packed/>"}, {"bad.xml", "<a>"}});
    Loose("data/a.xml", "<loose/>");

    std::unique_ptr<Node> root;
    // The loose copy wins over the packed one.
    m_parser.LoadFile("data\\a.xml", root);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->GetName(), "loose");
    m_parser.LoadFile("data\\only.xml", root);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->GetName(), "packed");

    // A pack entry has no file name of its own: the message names the data name.
    EXPECT_EQ(ThrownText<FileError>([&] { m_parser.LoadFile("data\\bad.xml", root); }),
              L"XML format error in file 'data\\bad.xml' at position 2: Start-end tags mismatch");
    EXPECT_EQ(root, nullptr);
    root = std::make_unique<Node>("old", nullptr);
    // A missing file still throws and clears root; only the fact that it fails is checked, not the
    // message.
    EXPECT_NE(ThrownText<FileError>([&] { m_parser.LoadFile("data\\missing.xml", root); }), L"<no error>");
    EXPECT_EQ(root, nullptr);

    // Disk files only: never from a pack, by absolute path or from the root.
    const std::string outside = m_dir.Write("elsewhere/distributor.xml", "<root><distributor name=\"d\"/></root>");
    // An absolute path outside the root is opened directly.
    m_parser.ParseTextFile(W(outside), root);
    ASSERT_NE(root, nullptr);
    EXPECT_STREQ(root->GetChild("distributor")->GetAttribute("name"), "d");
    // A relative name is read from the root folder, so the loose a.xml is found.
    m_parser.ParseTextFile(L"data\\a.xml", root);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->GetName(), "loose");
    EXPECT_NE(ThrownText<FileError>([&] { m_parser.ParseTextFile(L"data\\only.xml", root); }), L"<no error>");
    EXPECT_EQ(root, nullptr);

    // A loose file is named in messages by its path.
    Loose("data/cut.xml", "<a><b>text");
    // Unlike a pack entry, the loose file is named by its full path under the root, with a forward
    // slash before data.
    EXPECT_EQ(ThrownText<FileError>([&] { m_parser.LoadFile("data\\cut.xml", root); }),
              L"XML format error in file '" + W(m_root) + L"/data/cut.xml' at position 9: Start-end tags mismatch");
}

TEST_F(XMLParserTest, AttributeReadersKeepTheTargetWhenTheAttributeIsMissing) {
    std::unique_ptr<Node> root = Parse("<e on=\"2\" off=\"0\" word=\"abc\" s=\"x\" one=\"4.5\" two=\"-1.5, 2e1\"/>");
    ASSERT_NE(root, nullptr);

    // Each found attribute's target starts at the opposite of its expected result, and the missing
    // one starts true so the test can see it kept.
    bool flags[3] = {false, true, true};
    GameTools::ReadBoolAttribute(*root, "on", flags[0]);
    GameTools::ReadBoolAttribute(*root, "off", flags[1]);
    GameTools::ReadBoolAttribute(*root, "missing", flags[2]);
    EXPECT_TRUE(flags[0]);
    EXPECT_FALSE(flags[1]);
    EXPECT_TRUE(flags[2]);
    bool word = true;
    // A word that is not a number reads as false rather than leaving the target alone.
    GameTools::ReadBoolAttribute(*root, "word", word);
    EXPECT_FALSE(word);

    std::string text = "default";
    GameTools::ReadStringAttribute(*root, "missing", text);
    EXPECT_EQ(text, "default");
    GameTools::ReadStringAttribute(*root, "s", text);
    EXPECT_EQ(text, "x");

    Halvorn::Vector2 v{7.0f, 8.0f};
    GameTools::ReadVec2Attribute(*root, "missing", v);
    EXPECT_EQ(v.x, 7.0f);
    EXPECT_EQ(v.y, 8.0f);
    GameTools::ReadVec2Attribute(*root, "one", v);
    EXPECT_EQ(v.x, 4.5f);
    // A single number sets x and resets y to zero rather than keeping 8.
    EXPECT_EQ(v.y, 0.0f);
    GameTools::ReadVec2Attribute(*root, "two", v);
    EXPECT_EQ(v.x, -1.5f);
    // Both values are read when separated by a comma and a space, and 2e1 gives 20.
    EXPECT_EQ(v.y, 20.0f);
}

}  // namespace
