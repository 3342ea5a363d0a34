/*
 * Checks the node tree's own bookkeeping without any parser. It covers attribute look-ups that
 * sort the attribute list on demand, attributes that append or replace, and child look-ups that
 * must follow every add, remove, move and delete. It also checks ownership passing between parents
 * through unique_ptr. Nodes here are built with null text and attached through the static
 * AddChild, which takes the unique_ptr and hands back a raw pointer that the parent keeps owning.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "gametools/xml/XMLNode.h"

namespace {

using Node = GameTools::XMLNode<char>;
using WideNode = GameTools::XMLNode<wchar_t>;

// Names in list order, so a test can compare the whole sequence of children in one check.
std::vector<std::string> ChildNames(const Node& node) {
    std::vector<std::string> names;
    for (const auto& child : node.GetChildren()) names.push_back(child->GetName());
    return names;
}

// Reads the attribute list as it is stored, which lets a test see its order both before and after
// a look-up.
std::vector<std::string> AttributeNames(const Node& node) {
    std::vector<std::string> names;
    for (const Node::Attribute* attribute : node.GetAttributes()) names.push_back(attribute->name);
    return names;
}

// The new node is owned by parent; the returned raw pointer is what the tests keep to compare
// against later look-ups.
Node* Add(Node& parent, const std::string& name) {
    return Node::AddChild(std::make_unique<Node>(name, nullptr), &parent);
}

TEST(XMLNode, AttributeLookupSortsTheListAndFindsDuplicatesAndMissingNames) {
    Node node("e", nullptr);
    for (const char* name : {"z", "a", "m"}) Node::SetAttribute(&node, name, name, false);
    Node::SetAttribute(&node, "x", "1", false);
    Node::SetAttribute(&node, "x", "3", false);
    Node::SetAttribute(&node, "empty", nullptr, false);
    // Before any look-up the list keeps insertion order, duplicates and all.
    EXPECT_EQ(AttributeNames(node), (std::vector<std::string>{"z", "a", "m", "x", "x", "empty"}));

    EXPECT_STREQ(node.GetAttribute("m"), "m");
    // The look-up for m has sorted the list by name, and both x entries are still there.
    EXPECT_EQ(AttributeNames(node), (std::vector<std::string>{"a", "empty", "m", "x", "x", "z"}));
    const std::string x = node.GetAttribute("x");
    // With two x attributes either value may come back, so the test accepts both.
    EXPECT_TRUE(x == "1" || x == "3") << x;
    // An attribute without a value reads as null but is there.
    EXPECT_EQ(node.GetAttribute("empty"), nullptr);
    EXPECT_TRUE(node.HasAttribute("empty"));
    EXPECT_EQ(node.GetAttribute("b"), nullptr);
    EXPECT_FALSE(node.HasAttribute("b"));
    // An empty name matches nothing.
    EXPECT_FALSE(node.HasAttribute(""));
}

TEST(XMLNode, SetAttributeReplacesOnlyWhenAsked) {
    Node node("e", nullptr);
    Node::SetAttribute(&node, "b", "1", false);
    Node::SetAttribute(&node, "a", "2", false);
    // Only the call with true replaces; the first two calls append, leaving two attributes in all.
    Node::SetAttribute(&node, "a", "3", true);
    EXPECT_STREQ(node.GetAttribute("a"), "3");
    EXPECT_EQ(node.GetAttributes().size(), 2u);

    // A replacement by null leaves the attribute without a value; a missing name is appended, and
    // a new attribute after a look-up is found by the next one.
    Node::SetAttribute(&node, "b", nullptr, true);
    Node::SetAttribute(&node, "0", "4", true);
    EXPECT_EQ(node.GetAttributes().size(), 3u);
    EXPECT_TRUE(node.HasAttribute("b"));
    EXPECT_EQ(node.GetAttribute("b"), nullptr);
    EXPECT_STREQ(node.GetAttribute("0"), "4");

    WideNode wide("w", L"text");
    // AddAttribute takes a narrow name and a wide value and never replaces, so the second v is
    // appended and the count is two.
    WideNode::AddAttribute(&wide, "v", L"\u00e9\U0001F600");
    WideNode::AddAttribute(&wide, "v", L"second");
    EXPECT_EQ(wide.GetAttributes().size(), 2u);
    EXPECT_EQ(wide.GetText(), L"text");
}

TEST(XMLNode, ChildLookupFollowsEveryChangeOfTheList) {
    Node root("root", nullptr);
    Add(root, "b");
    Node* a = Add(root, "a");
    EXPECT_EQ(root.GetChild("a"), a);
    EXPECT_EQ(root.GetChild("c"), nullptr);

    // Removing the only child of a node and adding another: the new one is found, the old is not.
    Node* only = Add(*a, "old");
    EXPECT_EQ(a->GetChild("old"), only);
    // RemoveChild hands ownership back to the caller and clears the node's parent.
    std::unique_ptr<Node> removed = Node::RemoveChild(a, only);
    EXPECT_EQ(removed.get(), only);
    EXPECT_EQ(removed->GetParent(), nullptr);
    Node* fresh = Add(*a, "new");
    EXPECT_EQ(a->GetChild("new"), fresh);
    EXPECT_EQ(a->GetChild("old"), nullptr);

    // Removing what the parent does not hold, or nothing, changes nothing.
    EXPECT_EQ(Node::RemoveChild(&root, removed.get()), nullptr);
    EXPECT_EQ(Node::RemoveChild(&root, nullptr), nullptr);
    EXPECT_EQ(ChildNames(root), (std::vector<std::string>{"b", "a"}));
}

TEST(XMLNode, AddingANodeThatHasAParentMovesIt) {
    Node first("first", nullptr);
    Node second("second", nullptr);
    Node* moving = Add(first, "moving");
    Add(first, "stays");
    Add(*moving, "grandchild");
    EXPECT_EQ(first.GetChild("moving"), moving);

    // The tree keeps owning the node until the new parent takes it over.
    Node::AddChild(std::unique_ptr<Node>(moving), &second);
    // The grandchild travels with the moved node, and the old parent's look-up no longer finds it.
    EXPECT_EQ(moving->GetParent(), &second);
    EXPECT_EQ(ChildNames(first), (std::vector<std::string>{"stays"}));
    EXPECT_EQ(first.GetChild("moving"), nullptr);
    EXPECT_EQ(second.GetChild("moving"), moving);
    EXPECT_NE(moving->GetChild("grandchild"), nullptr);
}

TEST(XMLNode, DeletingAChildTakesItOutOfItsParent) {
    Node root("root", nullptr);
    Add(root, "a");
    Node* b = Add(root, "b");
    Add(root, "c");
    EXPECT_EQ(root.GetChild("b"), b);
    // Deleting a node that is still in a tree unlinks it from its parent, so both the child list
    // and the look-up drop b.
    delete b;
    EXPECT_EQ(ChildNames(root), (std::vector<std::string>{"a", "c"}));
    EXPECT_EQ(root.GetChild("b"), nullptr);
    EXPECT_NE(root.GetChild("c"), nullptr);
}

}  // namespace
