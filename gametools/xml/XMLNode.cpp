#include "gametools/xml/XMLNode.h"

#include <algorithm>

#include "engine/core/strings/SortedNames.h"

namespace GameTools {

namespace {

// Byte-wise, as unsigned bytes: the order the look-ups search in.
template <class Record>
bool NameLess(const Record* a, const Record* b) {
    return std::string_view(a->name) < std::string_view(b->name);
}

}  // namespace

template <class Char>
XMLNode<Char>::XMLNode(std::string name, const Char* text)
    : m_entry{std::move(name), this},
      m_attributes(std::pmr::new_delete_resource()),
      m_children(std::pmr::new_delete_resource()),
      m_childIndex(std::pmr::new_delete_resource()) {
    if (text) m_text = text;
}

template <class Char>
XMLNode<Char>::XMLNode(Block* block, std::string_view name, String&& text)
    : m_text(std::move(text)),
      m_entry{std::string(name), this},
      m_block(block),
      m_attributes(&block->memory),
      m_children(&block->memory),
      m_childIndex(&block->memory) {}

template <class Char>
XMLNode<Char>::~XMLNode() {
    if (m_parent) m_parent->Detach(this);
    // Children are told first that their parent is going, so that they do not look for it.
    for (auto& child : m_children) child->m_parent = nullptr;
    std::pmr::polymorphic_allocator<Attribute> allocator(Memory());
    for (Attribute* attribute : m_attributes) {
        std::allocator_traits<decltype(allocator)>::destroy(allocator, attribute);
        allocator.deallocate(attribute, 1);
    }
}

template <class Char>
void XMLNode<Char>::operator delete(XMLNode* node, std::destroying_delete_t) {
    Block* block = node->m_block;
    node->~XMLNode();
    if (block)
        Release(block);
    else
        ::operator delete(node);
}

template <class Char>
void XMLNode<Char>::Release(Block* block) {
    if (--block->holders == 0) delete block;
}

template <class Char>
std::pmr::memory_resource* XMLNode<Char>::Memory() const {
    return m_block ? &m_block->memory : std::pmr::new_delete_resource();
}

template <class Char>
XMLNode<Char>* XMLNode<Char>::GetChild(std::string_view name) {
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
    if (m_attributesSorted) return;
    std::sort(m_attributes.begin(), m_attributes.end(), NameLess<Attribute>);
    m_attributesSorted = true;
}

template <class Char>
const Char* XMLNode<Char>::GetAttribute(std::string_view name) {
    SortAttributes();
    std::int32_t index = 0;
    if (!Halvorn::FindInSortedNames(m_attributes, name, &index)) return nullptr;
    const std::optional<String>& value = m_attributes[index]->value;
    return value ? value->c_str() : nullptr;
}

template <class Char>
bool XMLNode<Char>::HasAttribute(std::string_view name) {
    SortAttributes();
    return Halvorn::FindInSortedNames(m_attributes, name);
}

template <class Char>
void XMLNode<Char>::AppendAttribute(std::string_view name, std::optional<String>&& value) {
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
            if (value)
                attribute.value = value;
            else
                attribute.value.reset();
            if (node->m_attributes.size() > 1) node->m_attributesSorted = false;
            return;
        }
    }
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
    parent->m_children.push_back(std::move(child));
    if (parent->m_childIndexSorted && parent->m_children.size() > 1) parent->m_childIndexSorted = false;
    node->m_parent = parent;
    return node;
}

template <class Char>
std::unique_ptr<XMLNode<Char>> XMLNode<Char>::RemoveChild(XMLNode* parent, XMLNode* child) {
    if (!child) return nullptr;
    XMLNode* removed = parent->Detach(child);
    if (!removed) return nullptr;
    if (removed->m_parent == parent) removed->m_parent = nullptr;
    return std::unique_ptr<XMLNode>(removed);
}

template <class Char>
XMLNode<Char>* XMLNode<Char>::Detach(XMLNode* child) {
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

}  // namespace GameTools
