/*
 * Provides the object types that archive tests store and load, covering inheritance, ownership,
 * references, older schemas and failing reads. Each Serialize must read its fields in the order it
 * writes them, as the stream has no field names. Counted keeps one shared count of live objects,
 * through which a test can notice leaks.
 */
#include "tests/platform/archive/ArchiveTestClasses.h"

#include <stdexcept>

namespace archive_test {
namespace {
int liveObjects = 0;
}

int LiveObjects() { return liveObjects; }
Counted::Counted() { ++liveObjects; }
// A copy is destroyed like any other object, so it must be counted too, or the total would fall
// below zero.
Counted::Counted(const Counted&) { ++liveObjects; }
Counted::~Counted() { --liveObjects; }

PLATFORM_IMPLEMENT_SERIAL(Shape, platform::ArchiveObject, 2000)
PLATFORM_IMPLEMENT_SERIAL(Circle, Shape, 2001)
PLATFORM_IMPLEMENT_SERIAL(Node, platform::ArchiveObject, 1)
PLATFORM_IMPLEMENT_SERIAL(Note, platform::ArchiveObject, 1)
PLATFORM_IMPLEMENT_SERIAL(Versioned, platform::ArchiveObject, 3)
PLATFORM_IMPLEMENT_SERIAL_FIXED(Fixed, platform::ArchiveObject, 7)
PLATFORM_IMPLEMENT_SERIAL(Empty, platform::ArchiveObject, 1)
PLATFORM_IMPLEMENT_SERIAL(Failing, platform::ArchiveObject, 1)
PLATFORM_IMPLEMENT_DYNAMIC(Unstored, platform::ArchiveObject)

void Shape::Serialize(platform::Archive& ar) {
  if (ar.IsStoring()) {
    ar << left << top << right << bottom;
  } else {
    ar >> left >> top >> right >> bottom;
  }
}

void Circle::Serialize(platform::Archive& ar) {
  Shape::Serialize(ar);
  if (ar.IsStoring()) {
    ar << radius;
  } else {
    ar >> radius;
  }
}

// Children are owned and deleted last to first; link only refers to a node and is left alone.
Node::~Node() {
  for (auto it = children.rbegin(); it != children.rend(); ++it) delete *it;
}

Node* Node::AddChild(std::unique_ptr<Node> child) {
  children.push_back(child.release());
  return children.back();
}

void Node::Serialize(platform::Archive& ar) {
  if (ar.IsStoring()) {
    ar << value << label << shape.get();
    ar.WriteObjectArray(children);
    ar << link;
  } else {
    ar >> value >> label;
    shape = ar.ReadOwnedObject<Shape>();
    ar.ReadOwnedObjectArray(children);
    link = ar.ReadReferencedObject<Node>();
  }
}

void Note::Serialize(platform::Archive& ar) {
  if (ar.IsStoring()) {
    ar << text;
  } else {
    ar >> text;
  }
}

Versioned::~Versioned() { delete child; }

void Versioned::Serialize(platform::Archive& ar) {
  if (ar.IsStoring()) {
    ar << a << child << b;
    return;
  }
  // Taken before the nested child is read, because that child carries a schema of its own;
  // schemaAfter records what the archive reports afterwards.
  schemaBefore = ar.GetObjectSchema();
  ar >> a;
  // Schema 1 holds only a, schema 2 adds b, and schema 3 puts the child between them.
  if (schemaBefore >= 3) child = ar.ReadOwnedObject<Versioned>().release();
  if (schemaBefore >= 2) ar >> b;
  schemaAfter = ar.GetObjectSchema();
}

void Fixed::Serialize(platform::Archive& ar) {
  if (ar.IsStoring()) {
    ar << value;
  } else {
    ar >> value;
  }
}

Failing::~Failing() { delete child; }

void Failing::Serialize(platform::Archive& ar) {
  if (ar.IsStoring()) {
    ar << child << fail;
    return;
  }
  // The child belongs to this object before either throw below, so the destructor frees it.
  child = ar.ReadOwnedObject<Node>().release();
  ar >> fail;
  if (fail == 1) throw platform::ArchiveError(platform::ArchiveError::Cause::BadTag, "failing on purpose");
  if (fail == 2) throw std::runtime_error("a reader's own error");
}

}  // namespace archive_test
