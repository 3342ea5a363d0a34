// What reading a scene-like document into the engine's tree costs, next to pugixml's own parse of
// the same bytes (the part of the work the tree cannot avoid): for 1 MB and 10 MB documents into
// narrow and wide trees, and for 1,000 documents of 2 KB, as scene loading and resource lists read
// many small files (their bytes already in memory, so that only the reading is timed). The tree
// copies a node's parts from the parsed document when they are first used, so the 1 MB document is
// also read whole (every name, text and attribute), next to the same walk over pugixml's document.
// And 10,000 look-ups of children and attributes by name on one node, next to pugixml's linear
// search.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <pugixml.hpp>
#include <string>
#include <type_traits>
#include <vector>

#include "gametools/xml/XMLParser.h"

namespace {

using Node = GameTools::XMLNode<char>;

// Ten thousand look-ups per iteration, half of children and half of attributes; this is also the
// item count reported.
constexpr int kLookups = 10000;

// A thousand copies of one document, parsed one after another in each iteration.
constexpr int kSmallFiles = 1000;
// A size target only: SceneDocument stops after the first layer that reaches it, so each file is a
// little over 2048 bytes.
constexpr std::size_t kSmallFileBytes = 2048;

// Layers with a sprite, an animation and a text, as scene descriptions hold them, up to `target`
// bytes and one layer more.
std::string SceneDocument(std::size_t target) {
    // The declaration and the root element come first, so a target smaller than them yields a
    // document with no layers.
    std::string text =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<scene name=\"hall\" width=\"1024\" height=\"768\">\n";
    // The size is checked before each layer, so the result passes `target` by less than one layer
    // plus the closing tag.
    for (int i = 0; text.size() < target; ++i) {
        const std::string n = std::to_string(i);
        // i % 1024 and i % 768 keep each position inside the scene's width and height.
        text += "  <layer name=\"layer_" + n + "\" position=\"" + std::to_string(i % 1024) + ", " +
                std::to_string(i % 768) + "\" visible=\"1\" alpha=\"0.5\">\n";
        text += "    <sprite texture=\"data\\scenes\\hall\\layer_" + n +
                ".dds\" blend_src=\"src_alpha\" blend_dst=\"one_minus_src_alpha\" frames=\"4\"/>\n";
        text += "    <animation name=\"open_" + n + "\" loop=\"1\">\n";
        text += "      <fade from=\"0\" to=\"1\" time=\"0.5\"/>\n";
        text += "      <movement points=\"0,0 10,20 30,40\" speed=\"5\"/>\n";
        text += "    </animation>\n";
        // The &amp; entity means every text goes through entity decoding in both parsers.
        text += "    <text id=\"t_" + n + "\">Text of layer " + n + " &amp; more</text>\n";
        text += "  </layer>\n";
    }
    return text + "</scene>\n";
}

// Both documents are built on the first call, outside any timed loop; 1 gives the 1 MiB one and
// any other value the 10 MiB one.
const std::string& Document(std::size_t megabytes) {
    static const std::string small = SceneDocument(std::size_t{1} << 20);
    static const std::string large = SceneDocument(std::size_t{10} << 20);
    return megabytes == 1 ? small : large;
}

const std::vector<std::string>& SmallFiles() {
    // All 1000 entries are copies of the same generated document.
    static const std::vector<std::string> files(kSmallFiles, SceneDocument(kSmallFileBytes));
    return files;
}

std::int64_t TotalBytes(const std::vector<std::string>& files) {
    std::int64_t total = 0;
    for (const std::string& file : files) total += static_cast<std::int64_t>(file.size());
    return total;
}

template <class Char>
void EngineTree(benchmark::State& state) {
    // The Arg value, 1 or 10, selects the document by megabytes.
    const std::string& text = Document(static_cast<std::size_t>(state.range(0)));
    // One parser serves every iteration, so only Parse itself is repeated.
    GameTools::XMLParser parser;
    for (auto _ : state) {
        // Declared inside the loop, so the previous tree is destroyed within the timed region on
        // each iteration.
        std::unique_ptr<GameTools::XMLNode<Char>> root;
        // The branch is resolved at compile time; the wide tree is built from the same narrow
        // bytes through ParseWide.
        if constexpr (std::is_same_v<Char, char>)
            parser.Parse(text.data(), text.size(), L"scene.xml", root);
        else
            parser.ParseWide(text.data(), text.size(), L"scene.xml", root);
        benchmark::DoNotOptimize(root.get());
    }
    // Throughput counts the input bytes once per iteration.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void BM_EngineTree(benchmark::State& state) { EngineTree<char>(state); }
BENCHMARK(BM_EngineTree)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);

void BM_EngineWideTree(benchmark::State& state) { EngineTree<wchar_t>(state); }
BENCHMARK(BM_EngineWideTree)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);

// Sums sizes so that nothing read can be left out.
template <class Char>
std::size_t Walk(const GameTools::XMLNode<Char>& node) {
    // Reading the name and the text forces the tree to copy those parts from the parsed document.
    std::size_t sum = node.GetName().size() + node.GetText().size();
    for (const auto* attribute : node.GetAttributes())
        sum += attribute->name.size() + (attribute->value ? attribute->value->size() : 0);
    for (const auto& child : node.GetChildren()) sum += Walk(*child);
    return sum;
}

std::size_t Walk(const pugi::xml_node& node) {
    // pugixml returns empty strings rather than null for missing parts, so length is safe on them;
    // child_value reads the node's first text child.
    std::size_t sum = std::char_traits<char>::length(node.name()) + std::char_traits<char>::length(node.child_value());
    for (const pugi::xml_attribute& attribute : node.attributes())
        sum += std::char_traits<char>::length(attribute.name()) + std::char_traits<char>::length(attribute.value());
    for (const pugi::xml_node& child : node.children()) sum += Walk(child);
    return sum;
}

template <class Char>
void EngineTreeReadWhole(benchmark::State& state) {
    const std::string& text = Document(static_cast<std::size_t>(state.range(0)));
    GameTools::XMLParser parser;
    for (auto _ : state) {
        std::unique_ptr<GameTools::XMLNode<Char>> root;
        if constexpr (std::is_same_v<Char, char>)
            parser.Parse(text.data(), text.size(), L"scene.xml", root);
        else
            parser.ParseWide(text.data(), text.size(), L"scene.xml", root);
        // Passing Walk's total to DoNotOptimize keeps the compiler from dropping the reads.
        benchmark::DoNotOptimize(Walk(*root));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void BM_EngineTreeReadWhole(benchmark::State& state) { EngineTreeReadWhole<char>(state); }
BENCHMARK(BM_EngineTreeReadWhole)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_EngineWideTreeReadWhole(benchmark::State& state) { EngineTreeReadWhole<wchar_t>(state); }
BENCHMARK(BM_EngineWideTreeReadWhole)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_PugixmlReadWhole(benchmark::State& state) {
    const std::string& text = Document(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        pugi::xml_document document;
        // Default options keep no declaration node, so first_child is the scene element, matching
        // the engine's root.
        document.load_buffer(text.data(), text.size());
        benchmark::DoNotOptimize(Walk(document.first_child()));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_PugixmlReadWhole)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_PugixmlLoadBuffer(benchmark::State& state) {
    const std::string& text = Document(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        pugi::xml_document document;
        // Keeping the status stops the parse from being optimised away; this is the baseline for
        // the engine trees at both sizes.
        benchmark::DoNotOptimize(document.load_buffer(text.data(), text.size()).status);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_PugixmlLoadBuffer)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);

void BM_EngineTreeSmallFiles(benchmark::State& state) {
    const std::vector<std::string>& files = SmallFiles();
    GameTools::XMLParser parser;
    for (auto _ : state) {
        for (const std::string& text : files) {
            std::unique_ptr<Node> root;
            // A new tree for each file; it is destroyed at the end of each pass, inside the
            // timing.
            parser.Parse(text.data(), text.size(), L"layer.xml", root);
            benchmark::DoNotOptimize(root.get());
        }
    }
    // The bytes of all 1000 files count once per iteration.
    state.SetBytesProcessed(state.iterations() * TotalBytes(files));
}
BENCHMARK(BM_EngineTreeSmallFiles)->Unit(benchmark::kMillisecond);

void BM_PugixmlSmallFiles(benchmark::State& state) {
    const std::vector<std::string>& files = SmallFiles();
    for (auto _ : state) {
        for (const std::string& text : files) {
            pugi::xml_document document;
            benchmark::DoNotOptimize(document.load_buffer(text.data(), text.size()).status);
        }
    }
    state.SetBytesProcessed(state.iterations() * TotalBytes(files));
}
BENCHMARK(BM_PugixmlSmallFiles)->Unit(benchmark::kMillisecond);

// One node with 256 children and 64 attributes, looked up by names spread over the lists.
std::string WideNodeDocument() {
    std::string text = "<node";
    // 37 is odd, so i * 37 % 64 visits each of 0 to 63 once: every attribute name exists once, in
    // scrambled order.
    for (int i = 0; i < 64; ++i) text += " attribute_" + std::to_string(i * 37 % 64) + "=\"" + std::to_string(i) + "\"";
    text += ">";
    // 101 is odd, so child_0 to child_255 each appear once, out of order.
    for (int i = 0; i < 256; ++i) text += "<child_" + std::to_string(i * 101 % 256) + "/>";
    return text + "</node>";
}

std::vector<std::string> Names(const char* prefix, int count) {
    std::vector<std::string> names;
    // 13 shares no factor with 256 or 64, so the names form a permutation; for example count 64
    // and i = 5 give 65 % 64 = 1, "attribute_1".
    for (int i = 0; i < count; ++i) names.push_back(prefix + std::to_string(i * 13 % count));
    return names;
}

void BM_EngineLookups(benchmark::State& state) {
    const std::string text = WideNodeDocument();
    std::unique_ptr<Node> root;
    // The parse happens once before the loop, so only look-ups are timed.
    GameTools::XMLParser().Parse(text.data(), text.size(), L"node.xml", root);
    const std::vector<std::string> children = Names("child_", 256);
    const std::vector<std::string> attributes = Names("attribute_", 64);
    for (auto _ : state) {
        // 5000 rounds of two look-ups equal kLookups. Each child is looked up 19 or 20 times and
        // each attribute 78 or 79 times.
        for (int i = 0; i < kLookups / 2; ++i) {
            benchmark::DoNotOptimize(root->GetChild(children[i % 256]));
            benchmark::DoNotOptimize(root->GetAttribute(attributes[i % 64]));
        }
    }
    state.SetItemsProcessed(state.iterations() * kLookups);
}
BENCHMARK(BM_EngineLookups);

void BM_PugixmlLookups(benchmark::State& state) {
    const std::string text = WideNodeDocument();
    pugi::xml_document document;
    document.load_buffer(text.data(), text.size());
    const pugi::xml_node root = document.first_child();
    const std::vector<std::string> children = Names("child_", 256);
    const std::vector<std::string> attributes = Names("attribute_", 64);
    for (auto _ : state) {
        for (int i = 0; i < kLookups / 2; ++i) {
            // pugixml takes C strings, so the names pass through c_str.
            benchmark::DoNotOptimize(root.child(children[i % 256].c_str()));
            benchmark::DoNotOptimize(root.attribute(attributes[i % 64].c_str()));
        }
    }
    state.SetItemsProcessed(state.iterations() * kLookups);
}
BENCHMARK(BM_PugixmlLookups);

}  // namespace

BENCHMARK_MAIN();
