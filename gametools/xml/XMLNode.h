// One node of the small document tree that every data description is read into. Narrow trees keep
// texts and attribute values as UTF-8; wide trees keep them as code points, names stay narrow in
// both. A node owns its subtree.
//
// Look-ups by name are binary searches: the child index is rebuilt and the attribute list itself is
// sorted at the first look-up after a change. So after an attribute look-up the attributes are in
// name order; readers that need repeated children in document order walk GetChildren instead.
//
// The parser makes a document's nodes, attributes and lists in one block of memory per document
// rather than one heap object each; the block goes with the last of its nodes, wherever that node
// has moved. The nodes of one block are destroyed on one thread at a time, as a tree is used anyway.
#pragma once

#include <cstddef>
#include <memory>
#include <memory_resource>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace GameTools {

template <class Char>
struct XMLTreeBuilder;

template <class Char>
class XMLNode {
public:
    using String = std::basic_string<Char>;

    // What the parent's child index holds: the child's name and the child.
    struct ChildEntry {
        std::string name;
        XMLNode* node;
    };

    struct Attribute {
        std::string name;
        // Empty when the attribute has no value.
        std::optional<String> value;
    };

    // A null text is an empty one.
    XMLNode(std::string name, const Char* text);
    // A node that still has a parent leaves its parent's list first.
    virtual ~XMLNode();
    XMLNode(const XMLNode&) = delete;
    XMLNode& operator=(const XMLNode&) = delete;
    // Frees a parsed node into its document's block and a node made with new onto the heap.
    static void operator delete(XMLNode* node, std::destroying_delete_t);

    const std::string& GetName() const { return m_entry.name; }
    // The element's first text; empty when it has none.
    const String& GetText() const { return m_text; }
    void SetText(const String& text) { m_text = text; }
    XMLNode* GetParent() const { return m_parent; }
    // Document order.
    const std::pmr::vector<std::unique_ptr<XMLNode>>& GetChildren() const { return m_children; }
    // Document order until the first attribute look-up, name order after it.
    const std::pmr::vector<Attribute*>& GetAttributes() const { return m_attributes; }

    // Null when there is none; with several of that name, one of them.
    XMLNode* GetChild(std::string_view name);
    // Null when the attribute is missing or has no value.
    const Char* GetAttribute(std::string_view name);
    bool HasAttribute(std::string_view name);

    // With `replace`, the value of an attribute of that name is replaced (a null value leaves it
    // without one); otherwise, or when there is none, the attribute is appended.
    static void SetAttribute(XMLNode* node, std::string_view name, const Char* value, bool replace);
    // Appends, never replaces.
    static void AddAttribute(XMLNode* node, std::string_view name, const Char* value);

    // The parent takes the child as its last one. A child that still has a parent is taken from it
    // first, so a node of a tree moves.
    static XMLNode* AddChild(std::unique_ptr<XMLNode> child, XMLNode* parent);
    // Takes the child out of the parent's list and hands it to the caller; null when the parent
    // does not hold it.
    static std::unique_ptr<XMLNode> RemoveChild(XMLNode* parent, XMLNode* child);

private:
    friend struct XMLTreeBuilder<Char>;

    // One document's memory, kept while any node made in it lives (the builder holds one count
    // while it works).
    struct Block {
        explicit Block(std::size_t initialSize) : memory(initialSize) {}
        std::pmr::monotonic_buffer_resource memory;
        std::size_t holders = 1;
    };
    static void Release(Block* block);

    XMLNode(Block* block, std::string_view name, String&& text);
    std::pmr::memory_resource* Memory() const;
    // Appended after the others; the value is taken as it is.
    void AppendAttribute(std::string_view name, std::optional<String>&& value);
    void SortAttributes();
    // The owning slot of the child in this node's list, released and erased; null when absent.
    XMLNode* Detach(XMLNode* child);

    String m_text;
    ChildEntry m_entry;
    Block* m_block = nullptr;
    bool m_attributesSorted = true;
    bool m_childIndexSorted = true;
    // Owns the attributes, made in Memory().
    std::pmr::vector<Attribute*> m_attributes;
    std::pmr::vector<std::unique_ptr<XMLNode>> m_children;
    std::pmr::vector<ChildEntry*> m_childIndex;
    XMLNode* m_parent = nullptr;
};

extern template class XMLNode<char>;
extern template class XMLNode<wchar_t>;

}  // namespace GameTools
