// Round trips of object graphs: trees with shared and cyclic links, many objects, copies through an archive.
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "platform/archive/Archive.h"
#include "tests/platform/archive/ArchiveBytes.h"
#include "tests/platform/archive/ArchiveTestClasses.h"

using platform::Archive;
using platform::ArchiveObject;
using namespace archive_test;

namespace {

class ArchiveGraph : public ::testing::Test {
 protected:
  void TearDown() override { EXPECT_EQ(LiveObjects(), 0) << "test objects leaked"; }
};

// Every node of a tree in writing order (a node before its children).
std::vector<const Node*> Flatten(const Node* root) {
  std::vector<const Node*> nodes;
  std::function<void(const Node*)> visit = [&](const Node* node) {
    nodes.push_back(node);
    for (const Node* child : node->children) visit(child);
  };
  visit(root);
  return nodes;
}

// Compares two trees field by field, and their links by position in the tree.
void ExpectSameTree(const Node* expected, const Node* actual) {
  const std::vector<const Node*> a = Flatten(expected);
  const std::vector<const Node*> b = Flatten(actual);
  ASSERT_EQ(a.size(), b.size());
  auto positions = [](const std::vector<const Node*>& nodes) {
    std::map<const Node*, long> index;
    for (size_t i = 0; i < nodes.size(); ++i) index[nodes[i]] = static_cast<long>(i);
    return index;
  };
  const std::map<const Node*, long> indexA = positions(a);
  const std::map<const Node*, long> indexB = positions(b);
  auto positionIn = [](const std::map<const Node*, long>& index, const Node* node) -> long {
    if (node == nullptr) return -1;
    const auto found = index.find(node);
    return found == index.end() ? -2 : found->second;
  };
  for (size_t i = 0; i < a.size(); ++i) {
    EXPECT_EQ(a[i]->value, b[i]->value) << i;
    EXPECT_EQ(a[i]->label, b[i]->label) << i;
    EXPECT_EQ(a[i]->children.size(), b[i]->children.size()) << i;
    EXPECT_EQ(positionIn(indexA, a[i]->link), positionIn(indexB, b[i]->link)) << i;
    ASSERT_EQ(a[i]->shape == nullptr, b[i]->shape == nullptr) << i;
    if (a[i]->shape) {
      EXPECT_EQ(a[i]->shape->GetRuntimeClass(), b[i]->shape->GetRuntimeClass()) << i;
      EXPECT_EQ(a[i]->shape->left, b[i]->shape->left) << i;
      EXPECT_EQ(a[i]->shape->bottom, b[i]->shape->bottom) << i;
    }
  }
}

size_t Occurrences(const std::string& haystack, const std::string& needle) {
  size_t count = 0;
  for (size_t at = haystack.find(needle); at != std::string::npos; at = haystack.find(needle, at + 1)) ++count;
  return count;
}

// root (links to a1) ─┬─ a (with a circle) ── a1 (links to root: a cycle through an object still being read)
//                     ├─ b (with a shape; links to a1, which root links to as well)
//                     └─ c (links to itself)
std::unique_ptr<Node> SampleTree() {
  auto root = std::make_unique<Node>(1, "\xB8\xF9 root");  // code page 936 bytes
  Node* a = root->AddChild(std::make_unique<Node>(2, std::string(300, 'a')));
  auto circle = std::make_unique<Circle>();
  circle->left = -5;
  circle->bottom = 70000;
  circle->radius = 12;
  a->shape = std::move(circle);
  Node* a1 = a->AddChild(std::make_unique<Node>(3, "a1"));
  a1->link = root.get();
  Node* b = root->AddChild(std::make_unique<Node>(4, "shared-b"));
  b->link = a1;
  auto shape = std::make_unique<Shape>();
  shape->left = 7;
  b->shape = std::move(shape);
  Node* c = root->AddChild(std::make_unique<Node>(5, ""));
  c->link = c;
  root->link = a1;
  return root;
}

std::unique_ptr<Node> RoundTrip(const Node& root, std::string* bytes = nullptr) {
  Archive out = Archive::Storing();
  out << &root;
  std::string written = out.TakeBytes();
  Archive in = Archive::Loading(written);
  std::unique_ptr<Node> back = in.ReadOwnedObject<Node>();
  EXPECT_EQ(in.BytesLeft(), 0u);
  if (bytes) *bytes = std::move(written);
  return back;
}

}  // namespace

TEST_F(ArchiveGraph, TreeWithSharedAndCyclicLinksComesBackTheSame) {
  const std::unique_ptr<Node> root = SampleTree();
  std::string bytes;
  const std::unique_ptr<Node> back = RoundTrip(*root, &bytes);
  ASSERT_NE(back, nullptr);
  ExpectSameTree(root.get(), back.get());

  const Node* a1 = back->children[0]->children[0];
  EXPECT_EQ(a1->link, back.get());                  // cycle to the root
  EXPECT_EQ(back->children[1]->link, a1);           // shared ...
  EXPECT_EQ(back->link, a1);                        // ... by two links
  EXPECT_EQ(back->children[2]->link, back->children[2]);  // a node linking itself
  EXPECT_EQ(Occurrences(bytes, "shared-b"), 1u);    // every object is stored once
  EXPECT_EQ(Occurrences(bytes, "Node"), 1u);        // every class name once
}

TEST_F(ArchiveGraph, WritingAgainGivesTheSameBytes) {
  const std::unique_ptr<Node> root = SampleTree();
  std::string first;
  std::string second;
  const std::unique_ptr<Node> back = RoundTrip(*root, &first);
  const std::unique_ptr<Node> again = RoundTrip(*back, &second);
  EXPECT_EQ(Hex(first), Hex(second));
}

TEST_F(ArchiveGraph, SharedObjectsReadThroughPlainReferencesAreTheSameObject) {
  auto shape = std::make_unique<Shape>();
  shape->top = 9;
  Circle circle;
  std::vector<Shape*> items{shape.get(), &circle, shape.get(), nullptr, &circle};
  Archive out = Archive::Storing();
  out.WriteObjectArray(items);
  Archive in = Archive::Loading(out.TakeBytes());
  std::vector<Shape*> back;
  in.ReadObjectArray(back);
  ASSERT_EQ(back.size(), 5u);
  EXPECT_EQ(back[0], back[2]);
  EXPECT_EQ(back[1], back[4]);
  EXPECT_NE(back[0], back[1]);
  EXPECT_EQ(back[3], nullptr);
  EXPECT_EQ(back[0]->top, 9);
  EXPECT_EQ(back[1]->GetRuntimeClass(), PLATFORM_RUNTIME_CLASS(Circle));
  delete back[0];  // the plain reads handed over the new objects once each
  delete back[1];
}

TEST_F(ArchiveGraph, LinksPastTheShortIndexRangeResolve) {
  // 40,201 nodes push the running index past 0x7FFF; each node links to one written before it.
  auto root = std::make_unique<Node>(0);
  for (int i = 0; i < 200; ++i) {
    Node* child = root->AddChild(std::make_unique<Node>(i + 1));
    for (int j = 0; j < 200; ++j) child->AddChild(std::make_unique<Node>(j + 1000));
  }
  const std::vector<const Node*> order = Flatten(root.get());
  for (size_t k = 1; k < order.size(); ++k) const_cast<Node*>(order[k])->link = const_cast<Node*>(order[(k * 7919) % k]);
  const std::unique_ptr<Node> back = RoundTrip(*root);
  ExpectSameTree(root.get(), back.get());
}

TEST_F(ArchiveGraph, CloneByArchiveCopiesTheWholeGraph) {
  const std::unique_ptr<Node> root = SampleTree();
  const std::unique_ptr<Node> copy = platform::CloneByArchive(*root);
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy.get(), root.get());
  ExpectSameTree(root.get(), copy.get());
  EXPECT_EQ(copy->children[0]->children[0]->link, copy.get());  // links point into the copy
}

TEST_F(ArchiveGraph, ContextReachesTheObjectsBeingRead) {
  Archive in = Archive::Loading(std::string());
  int document = 0;
  in.SetContext(&document);
  EXPECT_EQ(in.Context(), &document);
}
