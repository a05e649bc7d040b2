#pragma once
// Small archivable classes for the archive tests: a tree of nodes with owned children and non-owning links,
// shapes with a derived class, a class whose reader branches on the stored schema, one with a fixed schema,
// one that fails half-way, and classes that are not stored. Every instance is counted, so tests can check that
// nothing leaks.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/archive/Archive.h"

namespace archive_test {

// Number of test objects alive right now.
int LiveObjects();

class Counted {
 public:
  Counted();
  Counted(const Counted&);
  ~Counted();
};

class Shape : public platform::ArchiveObject {
  PLATFORM_DECLARE_SERIAL(Shape)
  std::int32_t left = 0, top = 0, right = 0, bottom = 0;
  void Serialize(platform::Archive& ar) override;

 private:
  Counted counted_;
};

class Circle : public Shape {
  PLATFORM_DECLARE_SERIAL(Circle)
  std::int32_t radius = 0;
  void Serialize(platform::Archive& ar) override;
};

// A tree: children are owned (read with the owned variant), `link` points at an earlier node or an ancestor.
class Node : public platform::ArchiveObject {
  PLATFORM_DECLARE_SERIAL(Node)
  Node() = default;
  explicit Node(std::int32_t value, std::string label = {}) : value(value), label(std::move(label)) {}
  ~Node() override;
  Node* AddChild(std::unique_ptr<Node> child);

  std::int32_t value = 0;
  std::string label;
  std::unique_ptr<Shape> shape;
  std::vector<Node*> children;
  Node* link = nullptr;
  void Serialize(platform::Archive& ar) override;

 private:
  Counted counted_;
};

// Another root class, unrelated to Node.
class Note : public platform::ArchiveObject {
  PLATFORM_DECLARE_SERIAL(Note)
  std::string text;
  void Serialize(platform::Archive& ar) override;

 private:
  Counted counted_;
};

// Writes schema 3. Schema 1 stored only `a`; 2 added `b`; 3 added an owned child written between them.
// Records the schema it saw before and after reading its child.
class Versioned : public platform::ArchiveObject {
  PLATFORM_DECLARE_SERIAL(Versioned)
  ~Versioned() override;
  std::int32_t a = 0, b = -1;
  Versioned* child = nullptr;
  std::uint32_t schemaBefore = 0, schemaAfter = 0;
  void Serialize(platform::Archive& ar) override;

 private:
  Counted counted_;
};

// Stored with schema 7 and read only with schema 7.
class Fixed : public platform::ArchiveObject {
  PLATFORM_DECLARE_SERIAL(Fixed)
  std::int16_t value = 0;
  void Serialize(platform::Archive& ar) override;

 private:
  Counted counted_;
};

// Stores nothing; used to fill archives with many objects.
class Empty : public platform::ArchiveObject {
  PLATFORM_DECLARE_SERIAL(Empty)
};

// Reads an owned child, then fails when its flag is set.
class Failing : public platform::ArchiveObject {
  PLATFORM_DECLARE_SERIAL(Failing)
  ~Failing() override;
  std::int32_t fail = 0;
  Node* child = nullptr;
  void Serialize(platform::Archive& ar) override;

 private:
  Counted counted_;
};

// Run-time type information only: neither stored nor created by name.
class Unstored : public platform::ArchiveObject {
  PLATFORM_DECLARE_DYNAMIC(Unstored)
};

}  // namespace archive_test
