// One node of the small document tree that every data description is read into. Narrow trees keep
// texts and attribute values as UTF-8; wide trees keep them as code points, names stay narrow in
// both. A node owns its subtree.
//
// Look-ups by name are binary searches: the child index is rebuilt and the attribute list itself is
// sorted at the first look-up after a change. So after an attribute look-up the attributes are in
// name order; readers that need repeated children in document order walk GetChildren instead.
//
// A parsed tree keeps the parser's own document and copies from it only what is read: a node takes
// its text, attributes and children from the document at their first use (reading or changing
// them), so reading a document costs little more than the parse, and a part nobody reads costs
// nothing more. The nodes, attributes and lists of one document share one block of memory with it
// rather than one heap object each; the block goes with the last of its nodes, wherever that node
// has moved. Since reading may complete a node, one tree is used on one thread at a time, reads
// included, as trees are used anyway.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <memory_resource>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pugi {
struct xml_node_struct;
}

namespace GameTools {

template <class Char>
class XMLNode;

// The tree of a document in memory, made by the parser.
template <class Char>
struct XMLTreeBuilder {
    // Null for a document without any node; a malformed or too deep document is a FileError naming
    // `name`.
    static std::unique_ptr<XMLNode<Char>> Parse(const void* data, std::size_t size, const std::wstring& name);
};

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
    const String& GetText() const {
        if (m_pending & kPendingText) TakeText();
        return m_text;
    }
    void SetText(const String& text) {
        m_pending &= ~kPendingText;
        m_text = text;
    }
    XMLNode* GetParent() const { return m_parent; }
    // Document order.
    const std::pmr::vector<std::unique_ptr<XMLNode>>& GetChildren() const {
        if (m_pending & kPendingChildren) TakeChildren();
        return m_children;
    }
    // Document order until the first attribute look-up, name order after it.
    const std::pmr::vector<Attribute*>& GetAttributes() const {
        if (m_pending & kPendingAttributes) TakeAttributes();
        return m_attributes;
    }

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

    // One parsed document and the memory of its nodes, kept while any node made from it lives.
    struct Block;
    static void Release(Block* block);

    // What a node made from the document has still to take from it.
    enum : std::uint8_t { kPendingText = 1, kPendingChildren = 2, kPendingAttributes = 4 };

    // `source` is the document's node; with `adoptsLaterSiblings` the top-level nodes after it
    // become its last children.
    XMLNode(Block* block, pugi::xml_node_struct* source, bool adoptsLaterSiblings);
    static std::unique_ptr<XMLNode> Make(Block* block, pugi::xml_node_struct* source, bool adoptsLaterSiblings);
    std::pmr::memory_resource* Memory() const;
    void DestroyAttributes() const;
    void TakeText() const;
    void TakeChildren() const;
    void TakeAttributes() const;
    // Appended after the others; the value is taken as it is.
    void AppendAttribute(std::string_view name, std::optional<String>&& value);
    void SortAttributes();
    // The owning slot of the child in this node's list, released and erased; null when absent.
    XMLNode* Detach(XMLNode* child);

    // Filled from the document while their pending bits are set.
    mutable String m_text;
    ChildEntry m_entry;
    Block* m_block = nullptr;
    // The document's node, while anything is pending.
    pugi::xml_node_struct* m_source = nullptr;
    mutable std::uint8_t m_pending = 0;
    bool m_adoptsLaterSiblings = false;
    mutable bool m_attributesSorted = true;
    mutable bool m_childIndexSorted = true;
    // Owns the attributes, made in Memory().
    mutable std::pmr::vector<Attribute*> m_attributes;
    mutable std::pmr::vector<std::unique_ptr<XMLNode>> m_children;
    std::pmr::vector<ChildEntry*> m_childIndex;
    XMLNode* m_parent = nullptr;
};

extern template class XMLNode<char>;
extern template class XMLNode<wchar_t>;

}  // namespace GameTools
