// Object references: exact tags against the stream rules, index boundaries, class checks, schemas, ownership
// rules and clean-up when reading fails.
#include <gtest/gtest.h>

#include "platform/archive/Archive.h"
#include "tests/platform/archive/ArchiveBytes.h"
#include "tests/platform/archive/ArchiveTestClasses.h"

using platform::Archive;
using platform::ArchiveObject;
using Cause = platform::ArchiveError::Cause;
using namespace archive_test;

namespace {

// Keep the returned pointer alive for as long as an archive writes through its get(). A pointer
// written a second time comes out as a back reference, so its address has to go on meaning the
// same object.
std::unique_ptr<Shape> MakeShape(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom) {
  auto shape = std::make_unique<Shape>();
  shape->left = left;
  shape->top = top;
  shape->right = right;
  shape->bottom = bottom;
  return shape;
}

// Appends only the four fields, in the order left, top, right, bottom; the tag before them is the
// caller's job. Returning the builder lets a caller add a circle's radius straight after the shape
// part, as its base fields are stored first.
ByteBuilder& ShapeData(ByteBuilder& bytes, std::uint32_t l, std::uint32_t t, std::uint32_t r, std::uint32_t b) {
  return bytes.U32(l).U32(t).U32(r).U32(b);
}

class ArchiveReferences : public ::testing::Test {
 protected:
  // Runs after the test body has returned, when its locals are already destroyed. Objects on the
  // stack or in smart pointers are therefore gone, and what is still counted was left behind by a
  // test or by a read that failed.
  void TearDown() override { EXPECT_EQ(LiveObjects(), 0) << "test objects leaked"; }
};

}  // namespace

TEST_F(ArchiveReferences, WritesNullNewClassKnownClassAndBackReferenceTags) {
  auto first = MakeShape(1, 2, 3, 4);
  auto second = MakeShape(5, 6, 7, 8);
  Circle circle;
  circle.radius = 9;
  Archive out = Archive::Storing();
  // The cast gives the null a type that operator<< can take. Classes and objects draw on one
  // counter that starts at 1, while nulls and back references take nothing from it. That is why
  // Circle, first met after two back references, gets 4 as its class index and its object gets 5.
  out << static_cast<const ArchiveObject*>(nullptr) << first.get() << second.get() << second.get() << first.get()
      << &circle << &circle;

  ByteBuilder expected;
  expected.U16(0x0000);                     // null
  expected.NewClass(2000, "Shape");         // class index 1
  ShapeData(expected, 1, 2, 3, 4);          // object index 2
  // The top bit marks a class index, so 0x8000 | 1 means a new object of class 1. Without that
  // bit, the same number would refer to an object already in the stream.
  expected.U16(0x8001);                     // known class 1
  ShapeData(expected, 5, 6, 7, 8);          // object index 3
  expected.U16(0x0003).U16(0x0002);         // the same objects again
  expected.NewClass(2001, "Circle");        // class index 4
  ShapeData(expected, 0, 0, 0, 0).U32(9);   // object index 5
  expected.U16(0x0005);
  EXPECT_EQ(Hex(out.Bytes()), Hex(expected.str()));
}

TEST_F(ArchiveReferences, BackReferencesResolveToTheObjectWithThatIndex) {
  ByteBuilder bytes;
  bytes.NewClass(2000, "Shape");
  ShapeData(bytes, 1, 1, 1, 1);  // index 2
  bytes.U16(0x8001);
  ShapeData(bytes, 2, 2, 2, 2);  // index 3
  bytes.NewClass(2001, "Circle");
  ShapeData(bytes, 3, 3, 3, 3).U32(30);  // index 5
  // The references come in another order than the objects, so a reader that merely counted objects
  // would fail. Index 4 is missing because Circle's class took it, which makes the third object
  // number 5.
  bytes.U16(0x0003).U16(0x0005).U16(0x0002).U16(0x0000);

  Archive in = Archive::Loading(bytes.str());
  std::unique_ptr<Shape> one = in.ReadOwnedObject<Shape>();
  std::unique_ptr<Shape> two = in.ReadOwnedObject<Shape>();
  std::unique_ptr<Shape> three = in.ReadOwnedObject<Shape>();
  Shape* again3 = nullptr;
  Shape* again5 = nullptr;
  Shape* again2 = nullptr;
  // Starts out non-null so that the check below proves the null tag overwrites the pointer instead
  // of leaving it alone.
  Shape* none = one.get();
  in >> again3 >> again5 >> again2 >> none;
  EXPECT_EQ(one->left, 1);
  EXPECT_EQ(two->left, 2);
  EXPECT_EQ(again3, two.get());
  EXPECT_EQ(again5, three.get());
  EXPECT_EQ(again2, one.get());
  EXPECT_EQ(none, nullptr);
  // Stops the test here if the class is another one, because the static_cast on the next line
  // would then be undefined behaviour.
  ASSERT_EQ(three->GetRuntimeClass(), PLATFORM_RUNTIME_CLASS(Circle));
  EXPECT_EQ(static_cast<Circle*>(three.get())->radius, 30);
  EXPECT_EQ(in.BytesLeft(), 0u);
}

TEST_F(ArchiveReferences, IndexesFromSevenFFFFUseTheLongForm) {
  // Class Empty takes index 1 and the objects 2 .. 0x7FFE; class Shape then takes 0x7FFF and its object 0x8000.
  std::vector<std::unique_ptr<Empty>> empties;
  // With the class at index 1, 0x7FFD objects fill 2 to 0x7FFE, the last index that fits the short
  // form. One object more or less would move Shape's class off the boundary this test is about.
  for (int i = 0; i < 0x7FFD; ++i) empties.push_back(std::make_unique<Empty>());
  auto shape = MakeShape(4, 3, 2, 1);
  auto other = MakeShape(0, 0, 0, 0);
  Archive out = Archive::Storing();
  out.WriteObjectArray(empties);
  out << shape.get() << other.get() << empties.back().get() << shape.get();

  ByteBuilder tail;
  tail.NewClass(2000, "Shape");
  ShapeData(tail, 4, 3, 2, 1);
  // 0x7FFF in the 16-bit tag announces that a 32-bit tag follows, so index 0x7FFF itself cannot be
  // written short. The class bit moves from bit 15 to bit 31: 0x80000000 | 0x7FFF gives
  // 0x80007FFF.
  tail.U16(0x7FFF).U32(0x80007FFF);  // the known class 0x7FFF: long form with the class bit
  ShapeData(tail, 0, 0, 0, 0);       // object 0x8001
  tail.U16(0x7FFE);                  // the last object below the limit: short form
  tail.U16(0x7FFF).U32(0x00008000);  // object 0x8000: long form
  const std::string& bytes = out.Bytes();
  // Guards the subtraction below: sizes are unsigned, so an output shorter than the tail would
  // wrap round to a huge offset.
  ASSERT_GT(bytes.size(), tail.str().size());
  EXPECT_EQ(Hex(bytes.substr(bytes.size() - tail.str().size())), Hex(tail.str()));
  // The array's head: the count, the new class, then the known-class tag for every further element.
  EXPECT_EQ(Hex(bytes.substr(0, 15)), Hex(ByteBuilder().U16(0x7FFD).NewClass(1, "Empty").U16(0x8001).str()));

  Archive in = Archive::Loading(bytes);
  std::vector<std::unique_ptr<Empty>> readEmpties;
  in.ReadOwnedObjectArray(readEmpties);
  ASSERT_EQ(readEmpties.size(), empties.size());
  std::unique_ptr<Shape> readShape = in.ReadOwnedObject<Shape>();
  std::unique_ptr<Shape> readOther = in.ReadOwnedObject<Shape>();
  // The two references must be read in the order they were written: first the short tag for the
  // last Empty, then the long one for the shape.
  EXPECT_EQ(in.ReadObject<Empty>(), readEmpties.back().get());
  EXPECT_EQ(in.ReadObject<Shape>(), readShape.get());
  EXPECT_EQ(readShape->left, 4);
  EXPECT_EQ(in.BytesLeft(), 0u);
}

TEST_F(ArchiveReferences, RefusesBadTagsAndIndexes) {
  struct Case {
    const char* what;
    std::string tail;  // after one Shape (class 1, object 2)
    Cause cause;
  };
  // After the common prefix the next free index is 3, so 0x0003 and 0x8003 lie just past the end,
  // while 1 and 2 exist but are of the wrong kind for their tags. Tag 0x0000 is a legal null, yet
  // 0x8000 is refused because no class has index 0. A name length of 200 with five bytes left is
  // reported as BadLength, not EndOfData.
  const Case cases[] = {
      {"object index never stored", ByteBuilder().U16(0x0003).str(), Cause::BadIndex},
      {"object index that is a class", ByteBuilder().U16(0x0001).str(), Cause::BadIndex},
      {"class index never stored", ByteBuilder().U16(0x8003).str(), Cause::BadIndex},
      {"class index that is an object", ByteBuilder().U16(0x8002).str(), Cause::BadIndex},
      {"class index 0", ByteBuilder().U16(0x8000).str(), Cause::BadIndex},
      {"long class index 0", ByteBuilder().U16(0x7FFF).U32(0x80000000).str(), Cause::BadIndex},
      {"long object index never stored", ByteBuilder().U16(0x7FFF).U32(0x00012345).str(), Cause::BadIndex},
      {"long form cut short", ByteBuilder().U16(0x7FFF).U16(0).str(), Cause::EndOfData},
      {"tag cut short", ByteBuilder().U8(0x01).str(), Cause::EndOfData},
      {"object data cut short", ByteBuilder().U16(0x8001).U32(7).str(), Cause::EndOfData},
      {"unknown class", ByteBuilder().NewClass(1, "Nothing").str(), Cause::UnknownClass},
      {"class that is not stored", ByteBuilder().NewClass(1, "Unstored").str(), Cause::UnknownClass},
      {"the base of all classes", ByteBuilder().NewClass(1, "ArchiveObject").str(), Cause::UnknownClass},
      {"name in another case", ByteBuilder().NewClass(2000, "shape").str(), Cause::UnknownClass},
      {"class name past the end", ByteBuilder().U16(0xFFFF).U16(1).U16(200).Raw("Shape").str(), Cause::BadLength},
      {"schema cut short", ByteBuilder().U16(0xFFFF).U8(1).str(), Cause::EndOfData},
  };
  for (const Case& c : cases) {
    ByteBuilder bytes;
    bytes.NewClass(2000, "Shape");
    ShapeData(bytes, 1, 2, 3, 4).Raw(c.tail);
    // Every row gets a fresh archive, since an error leaves an archive broken and would hide the
    // result of the next row.
    Archive in = Archive::Loading(bytes.str());
    std::unique_ptr<Shape> first = in.ReadOwnedObject<Shape>();
    ASSERT_NE(first, nullptr);
    // Expecting the common base class lets any stored class through the class check, so the cause
    // reported comes from the tag or the data and not from WrongClass. In the row with cut object
    // data a shape has been started, and TearDown notices if it is not deleted.
    EXPECT_EQ(ErrorCause([&] { in.ReadObject(ArchiveObject::ThisClass()); }), c.cause) << c.what;
  }
}

TEST_F(ArchiveReferences, AcceptsOnlyClassesDerivedFromTheExpectedOne) {
  Note note;
  note.text = "note";
  Circle circle;
  Archive out = Archive::Storing();
  // The second write of the note yields only a back reference. The last block needs it to show
  // that the class check covers references as well as new objects.
  out << &circle << &note << &note;
  const std::string bytes = out.TakeBytes();

  {  // A circle is a shape; a note is not.
    Archive in = Archive::Loading(bytes);
    std::unique_ptr<Shape> shape = in.ReadOwnedObject<Shape>();
    EXPECT_NE(shape, nullptr);
    EXPECT_EQ(ErrorCause([&] { in.ReadObject<Shape>(); }), Cause::WrongClass);
  }
  {  // A shape where a circle is expected.
    auto shape = MakeShape(0, 0, 0, 0);
    Archive shapeOut = Archive::Storing();
    shapeOut << shape.get();
    Archive in = Archive::Loading(shapeOut.TakeBytes());
    EXPECT_EQ(ErrorCause([&] { in.ReadObject<Circle>(); }), Cause::WrongClass);
  }
  {  // A reference to an earlier note where a node is expected.
    Archive in = Archive::Loading(bytes);
    // Reading with the base class as the expected one accepts the circle. Both results stay in
    // scope because the reference read next resolves to the note held here.
    std::unique_ptr<ArchiveObject> circleBack = in.ReadOwnedObject(ArchiveObject::ThisClass());
    std::unique_ptr<Note> noteBack = in.ReadOwnedObject<Note>();
    EXPECT_EQ(noteBack->text, "note");
    EXPECT_EQ(ErrorCause([&] { in.ReadObject<Node>(); }), Cause::WrongClass);
  }
}

TEST_F(ArchiveReferences, ReaderSeesTheStoredSchema) {
  struct Case {
    std::uint16_t schema;
    std::int32_t b;
  };
  // A stream of schema 1 has no b, and the object then ends up with -1; schema 2 stores 22.
  const Case cases[] = {{1, -1}, {2, 22}};
  for (const Case& c : cases) {
    ByteBuilder bytes;
    bytes.NewClass(c.schema, "Versioned").U32(11);
    if (c.schema >= 2) bytes.U32(22);
    bytes.U16(0x8001).U32(33);  // a second object of the class carries the schema stored with the class
    if (c.schema >= 2) bytes.U32(44);
    Archive in = Archive::Loading(bytes.str());
    // A schema is known only while an object is being read. It is asked for here and again after
    // both reads to show that it does not linger.
    EXPECT_EQ(in.GetObjectSchema(), Archive::kNoSchema);
    std::unique_ptr<Versioned> first = in.ReadOwnedObject<Versioned>();
    std::unique_ptr<Versioned> second = in.ReadOwnedObject<Versioned>();
    EXPECT_EQ(first->schemaBefore, c.schema);
    EXPECT_EQ(first->a, 11);
    EXPECT_EQ(first->b, c.b);
    EXPECT_EQ(second->schemaBefore, c.schema);
    EXPECT_EQ(second->a, 33);
    EXPECT_EQ(in.GetObjectSchema(), Archive::kNoSchema);
    // Also shows that the second object used the right schema: with schema 2 its b, 44, must have
    // been consumed, and with schema 1 nothing may be read beyond a.
    EXPECT_EQ(in.BytesLeft(), 0u);
  }
}

TEST_F(ArchiveReferences, WritesTheCurrentSchemaAndRestoresTheOuterSchemaAfterANestedObject) {
  Versioned outer;
  outer.a = 1;
  outer.b = 2;
  // The parent deletes its child, so a plain new is enough here; TearDown would count the child
  // otherwise.
  outer.child = new Versioned;
  outer.child->a = 3;
  outer.child->b = 4;
  Archive out = Archive::Storing();
  out << &outer;
  ByteBuilder expected;
  // The child is stored between a and b. In order: outer a = 1, tag 0x8001 for a new Versioned,
  // child a = 3, a null for the child's own child, child b = 4, and only then outer b = 2. The
  // outer object thus goes on reading after a nested one has finished.
  expected.NewClass(3, "Versioned").U32(1).U16(0x8001).U32(3).U16(0).U32(4).U32(2);
  EXPECT_EQ(Hex(out.Bytes()), Hex(expected.str()));

  // The file's outer object has schema 3 (with a child); the child is read by the same class at schema 3 too.
  Archive in = Archive::Loading(out.TakeBytes());
  std::unique_ptr<Versioned> back = in.ReadOwnedObject<Versioned>();
  EXPECT_EQ(back->schemaBefore, 3u);
  EXPECT_EQ(back->schemaAfter, 3u);
  ASSERT_NE(back->child, nullptr);
  EXPECT_EQ(back->child->a, 3);
  EXPECT_EQ(back->b, 2);
}

TEST_F(ArchiveReferences, FixedSchemaClassesRefuseOtherSchemas) {
  Archive good = Archive::Loading(ByteBuilder().NewClass(7, "Fixed").U16(0x1234).str());
  EXPECT_EQ(good.ReadOwnedObject<Fixed>()->value, 0x1234);
  // The data is the same as in the good stream and only the schema differs, so the refusal can
  // come from nothing else.
  Archive bad = Archive::Loading(ByteBuilder().NewClass(6, "Fixed").U16(0x1234).str());
  EXPECT_EQ(ErrorCause([&] { bad.ReadOwnedObject<Fixed>(); }), Cause::BadSchema);
}

TEST_F(ArchiveReferences, OwnedAndReferencedReadsKeepTheirRole) {
  auto shape = MakeShape(1, 1, 1, 1);
  Archive out = Archive::Storing();
  out << shape.get() << shape.get();
  const std::string bytes = out.TakeBytes();
  {
    Archive in = Archive::Loading(bytes);
    std::unique_ptr<Shape> owned = in.ReadOwnedObject<Shape>();
    EXPECT_EQ(in.ReadReferencedObject<Shape>(), owned.get());
  }
  {  // The second occurrence cannot become a second owner.
    Archive in = Archive::Loading(bytes);
    std::unique_ptr<Shape> owned = in.ReadOwnedObject<Shape>();
    // The stream holds one full shape and then tag 0x0002. Handing that out as owned would give
    // two unique_ptrs the same object and delete it twice.
    EXPECT_EQ(ErrorCause([&] { in.ReadOwnedObject<Shape>(); }), Cause::Ownership);
  }
  {  // A new object cannot go to a pointer that never deletes it.
    Archive in = Archive::Loading(bytes);
    // No caller receives the new shape in this case, so clearing it up falls to the archive;
    // TearDown checks that it did.
    EXPECT_EQ(ErrorCause([&] { in.ReadReferencedObject<Shape>(); }), Cause::Ownership);
  }
}

TEST_F(ArchiveReferences, DeletesTheObjectWhoseReadingFailsWithEverythingItHeld) {
  // Failure 1 surfaces as an archive error and failure 2 as a std::runtime_error, so the clean-up
  // is tested for both kinds of exception.
  for (std::int32_t failure : {1, 2}) {
    Failing failing;
    failing.fail = failure;
    failing.child = new Node(5, "child");
    failing.child->AddChild(std::make_unique<Node>(6, "grandchild"));
    Node first(1, "first");
    std::vector<ArchiveObject*> items{&first, &failing};
    Archive out = Archive::Storing();
    out.WriteObjectArray(items);
    const std::string bytes = out.TakeBytes();
    // The objects built for writing are still alive, so the counts below are compared with this
    // number and not with zero.
    const int liveBefore = LiveObjects();

    Archive in = Archive::Loading(bytes);
    std::vector<std::unique_ptr<ArchiveObject>> read;
    if (failure == 1) {
      EXPECT_EQ(ErrorCause([&] { in.ReadOwnedObjectArray(read); }), Cause::BadTag);
    } else {
      EXPECT_THROW(in.ReadOwnedObjectArray(read), std::runtime_error);
    }
    ASSERT_EQ(read.size(), 1u);  // the element read before the failure stays with the caller
    // The one extra object is the copy of first. The failing object, its child and its grandchild
    // must already be deleted.
    EXPECT_EQ(LiveObjects(), liveBefore + 1);
    read.clear();
    EXPECT_EQ(LiveObjects(), liveBefore);
    EXPECT_TRUE(in.IsBroken());
  }
}

TEST_F(ArchiveReferences, LimitsHowDeeplyObjectsNest) {
  auto chain = std::make_unique<Versioned>();
  Versioned* last = chain.get();
  // Adds 50 children below the head, so 51 objects nest in one another. The default limit has to
  // allow that, and a limit of 10 must not.
  for (int i = 0; i < 50; ++i) {
    last->child = new Versioned;
    last = last->child;
  }
  Archive out = Archive::Storing();
  out << chain.get();
  const std::string bytes = out.TakeBytes();

  Archive deepEnough = Archive::Loading(bytes);
  EXPECT_NE(deepEnough.ReadOwnedObject<Versioned>(), nullptr);

  Archive tooDeep = Archive::Loading(bytes);
  tooDeep.SetMaxDepth(10);
  // The part of the chain read before the limit was reached must be deleted too, or TearDown
  // fails.
  EXPECT_EQ(ErrorCause([&] { tooDeep.ReadOwnedObject<Versioned>(); }), Cause::TooDeep);

  Archive writeTooDeep = Archive::Storing();
  writeTooDeep.SetMaxDepth(10);
  // The limit holds for writing as well. The chain still belongs to the test, but the archive is
  // left with a partial stream and so counts as broken.
  EXPECT_EQ(ErrorCause([&] { writeTooDeep << chain.get(); }), Cause::TooDeep);
  EXPECT_TRUE(writeTooDeep.IsBroken());
}

TEST_F(ArchiveReferences, RefusesToWriteClassesThatAreNotStored) {
  Unstored unstored;
  Archive out = Archive::Storing();
  EXPECT_EQ(ErrorCause([&] { out << &unstored; }), Cause::NotSerializable);
  // After the refused write the archive will not hand out its bytes, so an incomplete stream
  // cannot be taken for a whole one.
  EXPECT_EQ(ErrorCause([&] { out.TakeBytes(); }), Cause::Broken);
}

TEST_F(ArchiveReferences, RuntimeClassesKnowTheirNamesBasesAndCreators) {
  const platform::RuntimeClass* circle = PLATFORM_RUNTIME_CLASS(Circle);
  EXPECT_STREQ(circle->name, "Circle");
  EXPECT_EQ(circle->schema, 2001);
  // Comparing addresses is enough, as a class is described by a single RuntimeClass object.
  EXPECT_EQ(circle->base, PLATFORM_RUNTIME_CLASS(Shape));
  EXPECT_TRUE(circle->IsDerivedFrom(PLATFORM_RUNTIME_CLASS(Shape)));
  EXPECT_TRUE(circle->IsDerivedFrom(ArchiveObject::ThisClass()));
  EXPECT_FALSE(PLATFORM_RUNTIME_CLASS(Shape)->IsDerivedFrom(circle));
  EXPECT_EQ(platform::RuntimeClass::FromName("Circle"), circle);
  // The class has a RuntimeClass but cannot be found by name, which fits the UnknownClass error a
  // stream naming it gets.
  EXPECT_EQ(platform::RuntimeClass::FromName("Unstored"), nullptr);
  EXPECT_FALSE(platform::RegisterRuntimeClass(circle));  // already there

  // CreateObject returns a plain pointer that the caller must delete, hence the unique_ptr. For a
  // class that is not stored it returns null, as the last check shows.
  std::unique_ptr<ArchiveObject> made(circle->CreateObject());
  EXPECT_TRUE(made->IsKindOf(PLATFORM_RUNTIME_CLASS(Shape)));
  EXPECT_FALSE(made->IsKindOf(PLATFORM_RUNTIME_CLASS(Note)));
  EXPECT_EQ(PLATFORM_RUNTIME_CLASS(Unstored)->CreateObject(), nullptr);
}
