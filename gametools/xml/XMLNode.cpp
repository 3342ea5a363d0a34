/*
 * Builds and edits XML trees that are filled in lazily over a pugixml parse. A parsed node keeps
 * its pugixml node and converts its text, children and attributes only on first use, as m_pending
 * records. All nodes of one parse live in a shared Block that holds the pugixml document and a
 * monotonic pool; the Block is freed when its count of holders drops to zero. Hand-built nodes
 * have no block and use the global heap. Children are owned by unique_ptr, and name look-ups
 * binary-search lists that are sorted on demand and marked stale by changes.
 */
#include "gametools/xml/XMLNode.h"

#include <algorithm>
#include <pugixml.hpp>
#include <type_traits>

#include "engine/core/base/Error.h"
#include "engine/core/strings/SortedNames.h"
#include "engine/core/strings/StringUtils.h"
#include "gametools/xml/XMLParser.h"

namespace GameTools {

namespace {

// Byte-wise, as unsigned bytes: the order the look-ups search in.
template <class Record>
bool NameLess(const Record* a, const Record* b) {
    return std::string_view(a->name) < std::string_view(b->name);
}

// The offset is the byte position in the raw buffer, as pugixml reports it.
Halvorn::FileError FormatError(const std::wstring& name, std::ptrdiff_t offset, const std::wstring& description) {
    return Halvorn::FileError(L"XML format error in file '" + name + L"' at position " + std::to_wstring(offset) +
                              L": " + description);
}

// Narrow trees keep pugixml's UTF-8; wide trees hold code points.
template <class Char>
std::basic_string<Char> Convert(const char* text) {
    if constexpr (std::is_same_v<Char, char>)
        return text;
    else
        return pugi::as_wide(text);
}

// Refuses an element below kMaxDepth others, the first in document order, so that no data file can
// exhaust the stack of the readers that walk trees recursively. Only elements hold other nodes.
void CheckDepth(const pugi::xml_document& document, const std::wstring& name) {
    // Walks the tree without recursion: the document's own children are at depth 0, and each
    // descent adds one. Were kMaxDepth 3, in <a><b><c><d/></c></b></a> the element d sits at depth
    // 3 and is refused.
    int depth = 0;
    pugi::xml_node node = document.first_child();
    while (node) {
        if (depth >= XMLParser::kMaxDepth && node.type() == pugi::node_element)
            // pugixml gives the offset of the name, which follows the element's "<".
            throw FormatError(name, node.offset_debug() - 1,
                              L"Elements nested deeper than " + std::to_wstring(XMLParser::kMaxDepth) + L" levels");
        if (pugi::xml_node child = node.first_child()) {
            node = child;
            ++depth;
            continue;
        }
        // Climbing above the top level means the whole document has been seen.
        while (!node.next_sibling()) {
            node = node.parent();
            if (--depth < 0) return;
        }
        node = node.next_sibling();
    }
}

}  // namespace

// Owns everything a parse made: the pugixml tree the nodes read from and the pool their memory
// comes from. holders counts the builder plus each node that Make created, and the last Release
// deletes the block.
template <class Char>
struct XMLNode<Char>::Block {
    explicit Block(std::size_t initialSize) : memory(initialSize) {}
    pugi::xml_document document;
    std::pmr::monotonic_buffer_resource memory;
    // The builder holds one count while it works.
    std::size_t holders = 1;
};

template <class Char>
std::unique_ptr<XMLNode<Char>> XMLTreeBuilder<Char>::Parse(const void* data, std::size_t size,
                                                           const std::wstring& name) {
    using Node = XMLNode<Char>;
    // Nodes are made as they are read; a first buffer near the text's size saves most growth.
    auto* block = new typename Node::Block(size / 2 + 512);
    // Gives up the builder's count on every way out, whether by throw or by return. With no node
    // made the block is deleted here; otherwise the root keeps it alive.
    struct Hold {
        typename Node::Block* block;
        ~Hold() { Node::Release(block); }
    } hold{block};
    const pugi::xml_parse_result result =
        block->document.load_buffer(data, size, pugi::parse_default, pugi::encoding_auto);
    // An empty document, or one of only white space, a declaration or comments, holds no node.
    if (result.status == pugi::status_no_document_element) return nullptr;
    if (!result) throw FormatError(name, result.offset, Halvorn::ToWide(result.description()));
    // Each level takes at least its "<", a name and a ">": shorter documents are not walked.
    if (size >= 3 * std::size_t{XMLParser::kMaxDepth}) CheckDepth(block->document, name);
    const pugi::xml_node first = block->document.first_child();
    if (!first) return nullptr;
    // Only the first top-level node becomes the root, and it adopts any later top-level nodes as
    // its children.
    return Node::Make(block, first.internal_object(), true);
}

template <class Char>
XMLNode<Char>::XMLNode(std::string name, const Char* text)
    : m_entry{std::move(name), this},
      m_attributes(std::pmr::new_delete_resource()),
      m_children(std::pmr::new_delete_resource()),
      m_childIndex(std::pmr::new_delete_resource()) {
    if (text) m_text = text;
}

template <class Char>
XMLNode<Char>::XMLNode(Block* block, pugi::xml_node_struct* source, bool adoptsLaterSiblings)
    : m_entry{pugi::xml_node(source).name(), this},
      m_block(block),
      m_source(source),
      m_adoptsLaterSiblings(adoptsLaterSiblings),
      m_attributes(&block->memory),
      m_children(&block->memory),
      m_childIndex(&block->memory) {
    // Only what exists is marked pending, so a node with no children or attributes is complete at
    // once.
    const pugi::xml_node node(source);
    if (node.first_child()) m_pending |= kPendingText | kPendingChildren;
    if (adoptsLaterSiblings && node.next_sibling()) m_pending |= kPendingChildren;
    if (node.first_attribute()) m_pending |= kPendingAttributes;
}

template <class Char>
std::unique_ptr<XMLNode<Char>> XMLNode<Char>::Make(Block* block, pugi::xml_node_struct* source,
                                                   bool adoptsLaterSiblings) {
    std::pmr::polymorphic_allocator<XMLNode> allocator(&block->memory);
    XMLNode* node = allocator.allocate(1);
    try {
        new (node) XMLNode(block, source, adoptsLaterSiblings);
    } catch (...) {
        allocator.deallocate(node, 1);
        throw;
    }
    // Counted only after construction succeeds, so holders counts only nodes that exist. The
    // returned pointer's delete goes through the destroying operator delete.
    ++block->holders;
    return std::unique_ptr<XMLNode>(node);
}

template <class Char>
XMLNode<Char>::~XMLNode() {
    // Detach only releases the parent's slot, so the parent keeps no dangling pointer and the node
    // is not deleted twice.
    if (m_parent) m_parent->Detach(this);
    // Children are told first that their parent is going, so that they do not look for it.
    for (auto& child : m_children) child->m_parent = nullptr;
    // Attributes are raw pointers and are destroyed by hand here. The children's unique_ptrs are
    // destroyed after this body, along with the members.
    DestroyAttributes();
}

template <class Char>
void XMLNode<Char>::DestroyAttributes() const {
    std::pmr::polymorphic_allocator<Attribute> allocator(Memory());
    for (Attribute* attribute : m_attributes) {
        std::allocator_traits<decltype(allocator)>::destroy(allocator, attribute);
        allocator.deallocate(attribute, 1);
    }
    m_attributes.clear();
}

template <class Char>
void XMLNode<Char>::TakeText() const {
    // child_value gives only the first text or CDATA child, so in <a>x<b/>y</a> the text is x.
    // Wide trees get the UTF-8 converted by pugixml's as_wide.
    m_text = Convert<Char>(pugi::xml_node(m_source).child_value());
    m_pending &= ~kPendingText;
}

template <class Char>
void XMLNode<Char>::TakeChildren() const {
    const pugi::xml_node source(m_source);
    std::size_t count = 0;
    // Counted first so the vector grows once. For the root, the count also takes in the top-level
    // nodes that follow it.
    for (pugi::xml_node child = source.first_child(); child; child = child.next_sibling()) ++count;
    if (m_adoptsLaterSiblings)
        for (pugi::xml_node later = source.next_sibling(); later; later = later.next_sibling()) ++count;
    try {
        m_children.reserve(count);
        for (pugi::xml_node child = source.first_child(); child; child = child.next_sibling())
            m_children.push_back(Make(m_block, child.internal_object(), false));
        if (m_adoptsLaterSiblings)
            for (pugi::xml_node later = source.next_sibling(); later; later = later.next_sibling())
                m_children.push_back(Make(m_block, later.internal_object(), false));
    } catch (...) {
        // The half-built children have no parent yet, so clearing destroys them without a Detach
        // on this list. The pending flag stays set, and a later call starts over.
        m_children.clear();
        throw;
    }
    // Set only now: a child with a parent leaves its parent's list when it goes.
    for (auto& child : m_children) child->m_parent = const_cast<XMLNode*>(this);
    m_childIndexSorted = m_children.size() <= 1;
    m_pending &= ~kPendingChildren;
}

template <class Char>
void XMLNode<Char>::TakeAttributes() const {
    std::size_t count = 0;
    const pugi::xml_node source(m_source);
    for (pugi::xml_attribute attribute = source.first_attribute(); attribute; attribute = attribute.next_attribute())
        ++count;
    auto* self = const_cast<XMLNode*>(this);
    // Cleared before the loop because AppendAttribute calls TakeAttributes while the flag is set,
    // which would recurse without end.
    m_pending &= ~kPendingAttributes;
    try {
        m_attributes.reserve(count);
        for (pugi::xml_attribute attribute = source.first_attribute(); attribute;
             attribute = attribute.next_attribute())
            self->AppendAttribute(attribute.name(), Convert<Char>(attribute.value()));
    } catch (...) {
        // Undoes the partial list and sets the flag again, so the next access converts all
        // attributes afresh.
        DestroyAttributes();
        m_pending |= kPendingAttributes;
        throw;
    }
}

template <class Char>
void XMLNode<Char>::operator delete(XMLNode* node, std::destroying_delete_t) {
    // The block is read before the destructor ends the object's lifetime. A block node's memory is
    // not freed on its own; it goes when Release deletes the block.
    Block* block = node->m_block;
    node->~XMLNode();
    if (block)
        Release(block);
    else
        ::operator delete(node);
}

template <class Char>
void XMLNode<Char>::Release(Block* block) {
    // Deleting the block frees the pugixml document and the whole pool, so only the last holder
    // may reach it.
    if (--block->holders == 0) delete block;
}

template <class Char>
std::pmr::memory_resource* XMLNode<Char>::Memory() const {
    return m_block ? &m_block->memory : std::pmr::new_delete_resource();
}

template <class Char>
XMLNode<Char>* XMLNode<Char>::GetChild(std::string_view name) {
    if (m_pending & kPendingChildren) TakeChildren();
    // The index is rebuilt when a change marked it unsorted or when it lags the child list. This
    // happens, for instance, after TakeChildren marks a single child sorted without building the
    // index.
    if (!m_childIndexSorted || m_childIndex.size() != m_children.size()) {
        m_childIndex.clear();
        m_childIndex.reserve(m_children.size());
        for (auto& child : m_children) m_childIndex.push_back(&child->m_entry);
        std::sort(m_childIndex.begin(), m_childIndex.end(), NameLess<ChildEntry>);
        m_childIndexSorted = true;
    }
    std::int32_t index = 0;
    return Halvorn::FindInSortedNames(m_childIndex, name, &index) ? m_childIndex[index]->node : nullptr;
}

template <class Char>
void XMLNode<Char>::SortAttributes() {
    if (m_pending & kPendingAttributes) TakeAttributes();
    if (m_attributesSorted) return;
    // Sorting reorders the attribute list itself, so insertion order is lost after the first
    // look-up. std::sort is not stable, so attributes with equal names end up in no set order.
    std::sort(m_attributes.begin(), m_attributes.end(), NameLess<Attribute>);
    m_attributesSorted = true;
}

template <class Char>
const Char* XMLNode<Char>::GetAttribute(std::string_view name) {
    SortAttributes();
    std::int32_t index = 0;
    if (!Halvorn::FindInSortedNames(m_attributes, name, &index)) return nullptr;
    const std::optional<String>& value = m_attributes[index]->value;
    // A present attribute with no value gives null just as a missing one does; HasAttribute tells
    // the two apart.
    return value ? value->c_str() : nullptr;
}

template <class Char>
bool XMLNode<Char>::HasAttribute(std::string_view name) {
    SortAttributes();
    return Halvorn::FindInSortedNames(m_attributes, name);
}

template <class Char>
void XMLNode<Char>::AppendAttribute(std::string_view name, std::optional<String>&& value) {
    if (m_pending & kPendingAttributes) TakeAttributes();
    // Room first, so that a failing push cannot lose the attribute made below.
    if (m_attributes.size() == m_attributes.capacity())
        m_attributes.reserve(std::max<std::size_t>(4, 2 * m_attributes.size()));
    std::pmr::polymorphic_allocator<Attribute> allocator(Memory());
    Attribute* attribute = allocator.allocate(1);
    try {
        std::allocator_traits<decltype(allocator)>::construct(allocator, attribute,
                                                              Attribute{std::string(name), std::move(value)});
    } catch (...) {
        allocator.deallocate(attribute, 1);
        throw;
    }
    m_attributes.push_back(attribute);
    if (m_attributesSorted && m_attributes.size() > 1) m_attributesSorted = false;
}

template <class Char>
void XMLNode<Char>::SetAttribute(XMLNode* node, std::string_view name, const Char* value, bool replace) {
    if (replace) {
        node->SortAttributes();
        std::int32_t index = 0;
        if (Halvorn::FindInSortedNames(node->m_attributes, name, &index)) {
            Attribute& attribute = *node->m_attributes[index];
            // A null value keeps the attribute but empties it, so HasAttribute still reports it
            // while GetAttribute gives null.
            if (value)
                attribute.value = value;
            else
                attribute.value.reset();
            if (node->m_attributes.size() > 1) node->m_attributesSorted = false;
            return;
        }
    }
    // Without replace, or with no match, the attribute is appended, so AddAttribute can leave two
    // attributes with the same name.
    node->AppendAttribute(name, value ? std::optional<String>(value) : std::nullopt);
}

template <class Char>
void XMLNode<Char>::AddAttribute(XMLNode* node, std::string_view name, const Char* value) {
    SetAttribute(node, name, value, false);
}

template <class Char>
XMLNode<Char>* XMLNode<Char>::AddChild(std::unique_ptr<XMLNode> child, XMLNode* parent) {
    XMLNode* node = child.get();
    if (XMLNode* old = node->m_parent) {
        node->m_parent = nullptr;
        // The old parent's slot owned the node too; it gives it up without deleting it.
        old->Detach(node);
    }
    // The parent's parsed children are made first so they come before the new one and are not
    // rebuilt over it.
    if (parent->m_pending & kPendingChildren) parent->TakeChildren();
    parent->m_children.push_back(std::move(child));
    if (parent->m_childIndexSorted && parent->m_children.size() > 1) parent->m_childIndexSorted = false;
    // The node keeps its own block, so a node from another parse can join this tree and still keep
    // that parse alive.
    node->m_parent = parent;
    return node;
}

template <class Char>
std::unique_ptr<XMLNode<Char>> XMLNode<Char>::RemoveChild(XMLNode* parent, XMLNode* child) {
    if (!child) return nullptr;
    XMLNode* removed = parent->Detach(child);
    if (!removed) return nullptr;
    // m_parent is cleared only when it names this parent, which leaves the returned node free to
    // be added elsewhere.
    if (removed->m_parent == parent) removed->m_parent = nullptr;
    return std::unique_ptr<XMLNode>(removed);
}

template <class Char>
XMLNode<Char>* XMLNode<Char>::Detach(XMLNode* child) {
    if (m_pending & kPendingChildren) TakeChildren();
    auto found = std::find_if(m_children.begin(), m_children.end(),
                              [child](const std::unique_ptr<XMLNode>& slot) { return slot.get() == child; });
    if (found == m_children.end()) return nullptr;
    XMLNode* node = found->release();
    m_children.erase(found);
    m_childIndexSorted = false;
    return node;
}

template class XMLNode<char>;
template class XMLNode<wchar_t>;
template struct XMLTreeBuilder<char>;
template struct XMLTreeBuilder<wchar_t>;

}  // namespace GameTools
