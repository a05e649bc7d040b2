// Damaged streams: every cut of a valid stream and several thousand seeded mutations (flipped, cut, inserted,
// removed and repeated bytes) must end in an ArchiveError or a clean result, never a crash, a hang or a leak.
#include <gtest/gtest.h>

#include <random>

#include "platform/archive/Archive.h"
#include "tests/platform/archive/ArchiveBytes.h"
#include "tests/platform/archive/ArchiveTestClasses.h"

using platform::Archive;
using platform::ArchiveObject;
using namespace archive_test;

namespace {

std::string Store(const ArchiveObject& object) {
  Archive out = Archive::Storing();
  out << &object;
  return out.TakeBytes();
}

std::string TreeStream() {
  Node root(1, "\xB2\xA1\xC0\xFA");
  Node* a = root.AddChild(std::make_unique<Node>(2, std::string(260, 'a')));
  auto circle = std::make_unique<Circle>();
  circle->radius = 5;
  a->shape = std::move(circle);
  Node* a1 = a->AddChild(std::make_unique<Node>(3, "a1"));
  a1->link = &root;
  Node* b = root.AddChild(std::make_unique<Node>(4, "b"));
  b->link = a1;
  b->shape = std::make_unique<Shape>();
  for (int i = 0; i < 5; ++i) b->AddChild(std::make_unique<Node>(10 + i, "leaf"))->link = b;
  root.link = b;
  return Store(root);
}

std::string VersionedStream() {
  Versioned root;
  root.a = 1;
  Versioned* last = &root;
  for (int i = 0; i < 6; ++i) {
    last->child = new Versioned;
    last = last->child;
    last->a = i;
  }
  return Store(root);
}

std::string LongNoteStream() {
  Note note;
  note.text = std::string(0x10010, 'n');
  return Store(note);
}

std::string MixedStream() {
  Archive out = Archive::Storing();
  Note note;
  note.text = "note";
  Fixed fixed;
  fixed.value = 3;
  Node node(9, "node");
  node.link = &node;
  Circle circle;
  out << &note << &fixed << &node << &circle << &fixed << &note;  // later ones are references
  out << "trailing text" << std::int32_t{77};
  return out.TakeBytes();
}

std::string ManyObjectsStream() {
  Node root(0);
  for (int i = 0; i < 0x4100; ++i) root.AddChild(std::make_unique<Node>(i))->link = &root;
  root.children.back()->shape = std::make_unique<Circle>();
  return Store(root);
}

// Reads a stream in the shape the streams above have: up to four owned objects, then up to two references to
// earlier objects, then strings each followed by a 32-bit number, until the end. Returns whether everything
// read without an error.
bool ReadEverything(const std::string& bytes) {
  Archive in = Archive::Loading(bytes);
  std::vector<std::unique_ptr<ArchiveObject>> roots;
  int references = 0;
  try {
    while (in.BytesLeft() > 0) {
      if (roots.size() < 4) {
        roots.push_back(in.ReadOwnedObject(ArchiveObject::ThisClass()));
      } else if (references < 2) {
        in.ReadReferencedObject(ArchiveObject::ThisClass());
        ++references;
      } else {
        in.ReadString();
        std::int32_t number;
        in >> number;
      }
    }
  } catch (const platform::ArchiveError&) {
    return false;
  }
  return true;
}

std::string Mutate(std::string bytes, std::mt19937& random) {
  auto pick = [&](size_t limit) { return limit == 0 ? size_t{0} : std::uniform_int_distribution<size_t>(0, limit - 1)(random); };
  const int mutations = 1 + static_cast<int>(pick(4));
  for (int m = 0; m < mutations; ++m) {
    const size_t at = pick(bytes.size() + 1);
    switch (pick(7)) {
      case 0:  // flip one bit
        if (at < bytes.size()) bytes[at] = static_cast<char>(bytes[at] ^ (1 << pick(8)));
        break;
      case 1:  // set one byte
        if (at < bytes.size()) bytes[at] = static_cast<char>(pick(256));
        break;
      case 2:  // cut the rest
        bytes.resize(at);
        break;
      case 3: {  // insert random bytes
        std::string inserted(1 + pick(8), '\0');
        for (char& c : inserted) c = static_cast<char>(pick(256));
        bytes.insert(at, inserted);
        break;
      }
      case 4:  // remove a slice
        bytes.erase(at, 1 + pick(16));
        break;
      case 5:  // repeat a slice
        if (at < bytes.size()) bytes.insert(at, bytes.substr(at, 1 + pick(32)));
        break;
      case 6: {  // write a 16-bit value that means something to the reader
        static const std::uint16_t telling[] = {0x0000, 0x0001, 0x0002, 0x0005, 0x7FFE, 0x7FFF,
                                                0x8000, 0x8001, 0x8002, 0xFFFE, 0xFFFF, 0x00FF};
        const std::uint16_t value = telling[pick(std::size(telling))];
        if (at + 1 < bytes.size()) {
          bytes[at] = static_cast<char>(value & 0xFF);
          bytes[at + 1] = static_cast<char>(value >> 8);
        }
        break;
      }
    }
  }
  return bytes;
}

}  // namespace

TEST(ArchiveMutation, ValidStreamsReadWhole) {
  for (const std::string& stream :
       {TreeStream(), VersionedStream(), LongNoteStream(), MixedStream(), ManyObjectsStream()}) {
    EXPECT_TRUE(ReadEverything(stream));
  }
  EXPECT_EQ(LiveObjects(), 0);
}

TEST(ArchiveMutation, EveryCutOfAStreamRaisesAnError) {
  for (const std::string& stream : {TreeStream(), VersionedStream(), LongNoteStream()}) {
    const size_t step = stream.size() > 4096 ? 97 : 1;
    for (size_t length = 0; length < stream.size(); length += step) {
      Archive in = Archive::Loading(stream.substr(0, length));
      EXPECT_TRUE(ErrorCause([&] { in.ReadOwnedObject(ArchiveObject::ThisClass()); }).has_value())
          << "a stream cut to " << length << " of " << stream.size() << " bytes read without an error";
    }
  }
  EXPECT_EQ(LiveObjects(), 0);
}

TEST(ArchiveMutation, SeededMutationsEndCleanly) {
  const std::string streams[] = {TreeStream(), VersionedStream(), LongNoteStream(), MixedStream(),
                                 ManyObjectsStream()};
  std::mt19937 random(20240611);
  int failures = 0;
  int successes = 0;
  for (int run = 0; run < 6000; ++run) {
    const std::string& original = streams[run % std::size(streams)];
    const std::string mutated = Mutate(original, random);
    try {
      (ReadEverything(mutated) ? successes : failures) += 1;
    } catch (const std::exception& error) {
      ADD_FAILURE() << "run " << run << ": not an archive error: " << error.what();
    }
    ASSERT_EQ(LiveObjects(), 0) << "run " << run << " leaked objects";
  }
  // Both outcomes occur, so the loop exercises the error paths and the reading paths alike.
  EXPECT_GT(failures, 1000);
  EXPECT_GT(successes, 100);
}
