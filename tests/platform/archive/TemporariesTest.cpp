// Temporaries: objects written once without the archive remembering them, and new objects read into an object
// of the caller's instead of a new one. Both take their index, so references to the objects around them stay
// right.
#include <gtest/gtest.h>

#include <array>

#include "platform/archive/Archive.h"
#include "tests/platform/archive/ArchiveBytes.h"
#include "tests/platform/archive/ArchiveTestClasses.h"

using platform::Archive;
using platform::ArchiveObject;
using Cause = platform::ArchiveError::Cause;
using namespace archive_test;

namespace {

void SetShape(Shape& shape, std::int32_t value) {
  shape.left = value;
  shape.top = value + 1;
  shape.right = value + 2;
  shape.bottom = value + 3;
}

ByteBuilder& ShapeData(ByteBuilder& bytes, std::uint32_t value) {
  return bytes.U32(value).U32(value + 1).U32(value + 2).U32(value + 3);
}

class ArchiveTemporaries : public ::testing::Test {
 protected:
  void TearDown() override { EXPECT_EQ(LiveObjects(), 0) << "test objects leaked"; }
};

}  // namespace

TEST_F(ArchiveTemporaries, ATemporaryIsWrittenAsANewObjectAndTakesItsIndex) {
  Shape first;
  SetShape(first, 10);
  Shape last;
  SetShape(last, 30);
  Archive out = Archive::Storing();
  out << &first;
  {
    Shape temporary;  // gone before the next object is written, whose address may be the same
    SetShape(temporary, 20);
    out.WriteTemporaryObject(temporary);
  }
  out << &last << &last << &first;

  ByteBuilder expected;
  expected.NewClass(2000, "Shape");  // class 1
  ShapeData(expected, 10);           // object 2
  expected.U16(0x8001);
  ShapeData(expected, 20);           // object 3, the temporary
  expected.U16(0x8001);
  ShapeData(expected, 30);           // object 4
  expected.U16(0x0004).U16(0x0002);
  EXPECT_EQ(Hex(out.Bytes()), Hex(expected.str()));
}

TEST_F(ArchiveTemporaries, ATemporaryWrittenTwiceIsWrittenTwiceInFull) {
  Circle circle;
  circle.radius = 5;
  Archive out = Archive::Storing();
  out.WriteTemporaryObject(circle);
  out.WriteTemporaryObject(circle);

  ByteBuilder expected;  // the class once, the object twice (its shape fields are all 0)
  expected.NewClass(2001, "Circle").U32(0).U32(0).U32(0).U32(0).U32(5);
  expected.U16(0x8001).U32(0).U32(0).U32(0).U32(0).U32(5);
  EXPECT_EQ(Hex(out.Bytes()), Hex(expected.str()));
}

TEST_F(ArchiveTemporaries, ATemporaryOfAClassThatIsNotStoredIsRefused) {
  Unstored unstored;
  Archive out = Archive::Storing();
  EXPECT_EQ(ErrorCause([&] { out.WriteTemporaryObject(unstored); }), Cause::NotSerializable);
  EXPECT_TRUE(out.IsBroken());
}

TEST_F(ArchiveTemporaries, ANewObjectOfATemporarysClassIsReadIntoIt) {
  ByteBuilder bytes;
  bytes.NewClass(2000, "Shape");  // class 1
  ShapeData(bytes, 10);           // object 2
  bytes.U16(0x8001);
  ShapeData(bytes, 20);           // object 3: into the temporary
  bytes.NewClass(2001, "Circle");  // class 4
  ShapeData(bytes, 40).U32(7);     // object 5: a derived class, made new
  bytes.U16(0x0000);               // null
  bytes.U16(0x0002).U16(0x0005);   // references around the temporary

  Archive in = Archive::Loading(bytes.str());
  std::unique_ptr<Shape> first = in.ReadOwnedObject<Shape>();
  Shape temporary;
  const std::array<ArchiveObject*, 1> temporaries{&temporary};
  std::unique_ptr<ArchiveObject> made;
  EXPECT_EQ(in.ReadOwnedObjectInto(Shape::ThisClass(), temporaries, made), &temporary);
  EXPECT_EQ(made, nullptr);
  EXPECT_EQ(temporary.left, 20);
  EXPECT_EQ(temporary.bottom, 23);
  ArchiveObject* circle = in.ReadOwnedObjectInto(Shape::ThisClass(), temporaries, made);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(circle, made.get());
  ASSERT_EQ(circle->GetRuntimeClass(), Circle::ThisClass());
  EXPECT_EQ(static_cast<Circle*>(circle)->radius, 7);
  std::unique_ptr<ArchiveObject> none;
  EXPECT_EQ(in.ReadOwnedObjectInto(Shape::ThisClass(), temporaries, none), nullptr);
  EXPECT_EQ(none, nullptr);
  EXPECT_EQ(in.ReadObject<Shape>(), first.get());
  EXPECT_EQ(in.ReadObject<Shape>(), circle);
  EXPECT_EQ(in.BytesLeft(), 0u);
}

TEST_F(ArchiveTemporaries, AReferenceToATemporaryIsRefused) {
  ByteBuilder bytes;
  bytes.NewClass(2000, "Shape");
  ShapeData(bytes, 10);  // object 2: into the temporary
  bytes.U16(0x0002);
  Archive in = Archive::Loading(bytes.str());
  Shape temporary;
  const std::array<ArchiveObject*, 1> temporaries{&temporary};
  std::unique_ptr<ArchiveObject> made;
  in.ReadOwnedObjectInto(Shape::ThisClass(), temporaries, made);
  EXPECT_EQ(ErrorCause([&] { in.ReadObject<Shape>(); }), Cause::BadIndex);
}

TEST_F(ArchiveTemporaries, ReadingIntoATemporaryKeepsTheOwnershipAndClassRules) {
  ByteBuilder bytes;
  bytes.NewClass(2000, "Shape");
  ShapeData(bytes, 10);  // object 2
  bytes.U16(0x0002);     // a reference where a new object must stand
  Shape temporary;
  const std::array<ArchiveObject*, 1> temporaries{&temporary};
  std::unique_ptr<ArchiveObject> made;
  {
    Archive in = Archive::Loading(bytes.str());
    std::unique_ptr<Shape> first = in.ReadOwnedObject<Shape>();
    EXPECT_EQ(ErrorCause([&] { in.ReadOwnedObjectInto(Shape::ThisClass(), temporaries, made); }), Cause::Ownership);
  }
  {
    Archive in = Archive::Loading(bytes.str());
    EXPECT_EQ(ErrorCause([&] { in.ReadOwnedObjectInto(Circle::ThisClass(), temporaries, made); }), Cause::WrongClass);
  }
  {
    Archive in = Archive::Loading(bytes.str().substr(0, bytes.str().size() - 6));  // the data cut short
    EXPECT_EQ(ErrorCause([&] { in.ReadOwnedObjectInto(Shape::ThisClass(), temporaries, made); }), Cause::EndOfData);
    EXPECT_TRUE(in.IsBroken());
  }
  EXPECT_EQ(made, nullptr);
}

TEST_F(ArchiveTemporaries, AnOwnedArrayIsWrittenAsAnArrayOfNewObjectsThatAreNotRemembered) {
  std::vector<std::unique_ptr<Shape>> owned;
  for (int value : {10, 20}) {
    owned.push_back(std::make_unique<Shape>());
    SetShape(*owned.back(), value);
  }
  std::vector<Shape*> items{owned[0].get(), nullptr, owned[1].get()};
  Shape after;
  SetShape(after, 30);
  Archive out = Archive::Storing();
  out.WriteOwnedObjectArray(items);
  out << &after << &after;
  Archive plain = Archive::Storing();
  plain.WriteObjectArray(items);
  plain << &after << &after;
  EXPECT_EQ(Hex(out.Bytes()), Hex(plain.Bytes()));  // the same bytes as for any array of new objects

  ByteBuilder expected;
  expected.U16(3).NewClass(2000, "Shape");
  ShapeData(expected, 10);             // object 2
  expected.U16(0x0000).U16(0x8001);
  ShapeData(expected, 20);             // object 3
  expected.U16(0x8001);
  ShapeData(expected, 30);             // object 4
  expected.U16(0x0004);
  EXPECT_EQ(Hex(out.Bytes()), Hex(expected.str()));

  // Not remembered: written again, an element is written in full.
  out.WriteOwnedObjectArray(std::vector<Shape*>{owned[0].get()});
  ByteBuilder again;
  again.U16(1).U16(0x8001);
  ShapeData(again, 10);
  EXPECT_EQ(Hex(out.Bytes().substr(expected.str().size())), Hex(again.str()));
}
