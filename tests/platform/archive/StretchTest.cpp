// Passing over a stretch of a loading archive and reading it later: the objects read later are those a reading
// in one go makes, classes and indexes around the stretch stay right, and whatever the scan cannot follow is
// left to the reading, which reports it as before.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/archive/Archive.h"
#include "platform/archive/ArchiveStretch.h"
#include "tests/platform/archive/ArchiveTestClasses.h"

using platform::Archive;
using platform::ArchiveStretch;
using platform::StretchScan;
using Cause = platform::ArchiveError::Cause;
using namespace archive_test;

namespace {

std::unique_ptr<Shape> MakeShape(std::int32_t value) {
  auto shape = std::make_unique<Shape>();
  shape->left = value;
  shape->top = value + 1;
  shape->right = value + 2;
  shape->bottom = value + 3;
  return shape;
}

// A list of shapes as ReadOwnedObjectArray<Shape> reads it, passed over; false where the scan cannot follow.
bool ScanShapes(StretchScan& scan) {
  static const platform::RuntimeClass* const kShape[] = {Shape::ThisClass()};
  const auto shape = [&scan](const platform::RuntimeClass*) { return scan.Skip(4 * sizeof(std::int32_t)); };
  return scan.NestingAllows(1) && scan.OwnedObjectArray(kShape, shape);
}

std::vector<std::int32_t> LeftsOf(const std::vector<Shape*>& shapes) {
  std::vector<std::int32_t> lefts;
  for (const Shape* shape : shapes) lefts.push_back(shape->left);
  return lefts;
}

void DeleteAll(std::vector<Shape*>& shapes) {
  for (Shape* shape : shapes) delete shape;
  shapes.clear();
}

// `notes` notes, a list of shapes 10, 20 and 30 (the first shape's class is new there unless notes come with a
// shape before), a note, a shape 40, and `referAgain`: the second shape of the list once more, as a reference.
std::string WriteStream(int notes, bool shapeBefore, bool circleInList, bool referAgain) {
  Archive ar = Archive::Storing();
  std::vector<std::unique_ptr<Note>> kept;
  for (int i = 0; i < notes; ++i) {
    kept.push_back(std::make_unique<Note>());
    ar.WriteObject(kept.back().get());
  }
  auto first = MakeShape(5);
  if (shapeBefore) ar.WriteObject(first.get());
  std::vector<std::unique_ptr<Shape>> list;
  for (int value : {10, 20, 30}) list.push_back(MakeShape(value));
  Circle circle;
  circle.left = 25;
  ar.WriteCount(circleInList ? 4 : 3);
  ar.WriteObject(list[0].get());
  ar.WriteObject(list[1].get());
  if (circleInList) ar.WriteObject(&circle);
  ar.WriteObject(list[2].get());
  Note note;
  note.text = "after";
  ar.WriteObject(&note);
  auto last = MakeShape(40);
  ar.WriteObject(last.get());
  ar.WriteObject(referAgain ? list[1].get() : nullptr);
  return ar.TakeBytes();
}

// Reads what WriteStream wrote: the shapes list passed over when the archive allows it (then read from the
// stretch), the rest in full.
struct ReadBack {
  std::vector<Shape*> list;
  std::string note;
  std::int32_t last = 0;
  bool passedOver = false;
  ~ReadBack() { DeleteAll(list); }
};

void Read(Archive& ar, int notes, bool shapeBefore, ReadBack& out) {
  for (int i = 0; i < notes; ++i) delete ar.ReadObject<Note>();
  if (shapeBefore) ar.ReadOwnedObject<Shape>();
  ArchiveStretch stretch;
  {
    StretchScan scan(ar);
    if (ScanShapes(scan)) {
      stretch = scan.Finish();
    } else {
      scan.Abandon();
      ar.ReadOwnedObjectArray(out.list);
    }
  }
  std::unique_ptr<Note> note(ar.ReadObject<Note>());
  out.note = note->text;
  out.last = ar.ReadOwnedObject<Shape>()->left;
  Shape* again = ar.ReadObject<Shape>();
  if (again != nullptr) {
    EXPECT_EQ(again, out.list.at(1));
  }
  if (!stretch.IsEmpty()) {
    out.passedOver = true;
    Archive later = Archive::LoadingStretch(stretch);
    later.ReadOwnedObjectArray(out.list);
    EXPECT_EQ(later.BytesLeft(), 0u);
  }
}

}  // namespace

TEST(ArchiveStretch, APassedOverListReadsLaterAsItWouldHaveInOneGo) {
  struct Case {
    const char* what;
    int notes;
    bool shapeBefore;
  };
  // The shape class new inside the stretch or known before it; classes and objects around index 0x7FFF, where
  // tags take 32 bits.
  for (const Case& c : {Case{"class new in the stretch", 0, false}, Case{"class known before", 0, true},
                        Case{"big indexes, class new", 40000, false}, Case{"big indexes, class known", 40000, true}}) {
    const std::string bytes = WriteStream(c.notes, c.shapeBefore, false, false);
    Archive ar = Archive::Loading(bytes);
    ar.SetPassingOver(true);
    ReadBack out;
    Read(ar, c.notes, c.shapeBefore, out);
    EXPECT_TRUE(out.passedOver) << c.what;
    EXPECT_EQ(LeftsOf(out.list), (std::vector<std::int32_t>{10, 20, 30})) << c.what;
    EXPECT_EQ(out.list.at(2)->bottom, 33) << c.what;
    EXPECT_EQ(out.note, "after") << c.what;
    EXPECT_EQ(out.last, 40) << c.what;
    EXPECT_EQ(ar.BytesLeft(), 0u) << c.what;
  }
}

TEST(ArchiveStretch, WithoutPassingOverTheScanAnswersFalseAndTheListIsReadAtOnce) {
  const std::string bytes = WriteStream(0, false, false, true);
  Archive ar = Archive::Loading(bytes);  // passing over is off unless asked for
  ReadBack out;
  Read(ar, 0, false, out);
  EXPECT_FALSE(out.passedOver);
  EXPECT_EQ(LeftsOf(out.list), (std::vector<std::int32_t>{10, 20, 30}));
}

TEST(ArchiveStretch, AClassTheScanIsNotToldOfGivesBackWhatTheScanTook) {
  // The circle in the list stops the scan after the first two shapes had taken the shape class and their indexes;
  // the reading in full takes them again, and the shape after the list still finds its class.
  const std::string bytes = WriteStream(0, false, true, false);
  Archive ar = Archive::Loading(bytes);
  ar.SetPassingOver(true);
  ReadBack out;
  Read(ar, 0, false, out);
  EXPECT_FALSE(out.passedOver);
  EXPECT_EQ(LeftsOf(out.list), (std::vector<std::int32_t>{10, 20, 25, 30}));
  EXPECT_EQ(out.last, 40);
}

TEST(ArchiveStretch, AReferenceIntoAStretchIsRefusedAndMarksTheArchive) {
  const std::string bytes = WriteStream(0, false, false, true);
  Archive ar = Archive::Loading(bytes);
  ar.SetPassingOver(true);
  ReadBack out;
  try {
    Read(ar, 0, false, out);
    FAIL() << "a reference to a passed-over shape was read";
  } catch (const platform::ArchiveError& e) {
    EXPECT_EQ(e.cause(), Cause::BadIndex);
  }
  EXPECT_TRUE(ar.ReferredIntoPassedOver());
  // Read again over the same bytes without passing over, the reference names the shape read in the list.
  Archive again = Archive::Loading(ar.SharedBytes());
  ReadBack full;
  Read(again, 0, false, full);
  EXPECT_FALSE(full.passedOver);
  EXPECT_EQ(LeftsOf(full.list), (std::vector<std::int32_t>{10, 20, 30}));
}

// Two lists of shapes and circles passed over, the circle's class first met in the middle of the first: the
// objects and classes around and after them keep the indexes a reading in one go gives them.
TEST(ArchiveStretch, ClassesMetInsideStretchesAndObjectsAfterThemKeepTheirIndexes) {
  Note first;
  first.text = "first";
  auto between = MakeShape(35);
  std::vector<std::unique_ptr<Shape>> lists[2];
  for (std::int32_t value : {10, 15, 20}) {
    lists[0].push_back(value == 15 ? std::make_unique<Circle>() : MakeShape(value));
  }
  for (std::int32_t value : {45, 50}) lists[1].push_back(value == 45 ? std::make_unique<Circle>() : MakeShape(value));
  Circle after;
  after.radius = 60;
  Archive storing = Archive::Storing();
  storing.WriteObject(&first);
  const auto writeList = [&storing](const std::vector<std::unique_ptr<Shape>>& list) {
    storing.WriteCount(list.size());
    for (const auto& shape : list) storing.WriteObject(shape.get());
  };
  writeList(lists[0]);
  storing.WriteObject(between.get());
  writeList(lists[1]);
  for (const platform::ArchiveObject* object : {static_cast<const platform::ArchiveObject*>(between.get()),
                                                static_cast<const platform::ArchiveObject*>(&first),
                                                static_cast<const platform::ArchiveObject*>(&after),
                                                static_cast<const platform::ArchiveObject*>(lists[0][1].get())}) {
    storing.WriteObject(object);
  }
  const std::string bytes = storing.TakeBytes();

  static const platform::RuntimeClass* const kShapeOrCircle[] = {Shape::ThisClass(), Circle::ThisClass()};
  Archive ar = Archive::Loading(bytes);
  ar.SetPassingOver(true);
  std::unique_ptr<Note> note(ar.ReadObject<Note>());
  ArchiveStretch stretches[2];
  std::unique_ptr<Shape> shape;
  for (int i = 0; i < 2; ++i) {
    StretchScan scan(ar);
    ASSERT_TRUE(scan.OwnedObjectArray(kShapeOrCircle, [&scan](const platform::RuntimeClass* kind) {
      return scan.Skip((kind == Circle::ThisClass() ? 5 : 4) * sizeof(std::int32_t));
    }));
    stretches[i] = scan.Finish();
    if (i == 0) shape.reset(ar.ReadObject<Shape>());
  }
  EXPECT_EQ(ar.ReadObject<Shape>(), shape.get());
  EXPECT_EQ(ar.ReadObject<Note>(), note.get());
  // The circle's class has its index between the first stretch's objects.
  std::unique_ptr<Circle> circle(ar.ReadObject<Circle>());
  EXPECT_EQ(circle->radius, 60);
  EXPECT_THROW(ar.ReadObject<Shape>(), platform::ArchiveError);  // the circle inside the first list
  EXPECT_TRUE(ar.ReferredIntoPassedOver());

  for (int i = 0; i < 2; ++i) {
    Archive later = Archive::LoadingStretch(stretches[i]);
    std::vector<Shape*> read;
    later.ReadOwnedObjectArray(read);
    ASSERT_EQ(read.size(), lists[i].size());
    for (std::size_t k = 0; k < read.size(); ++k) {
      EXPECT_EQ(read[k]->GetRuntimeClass(), lists[i][k]->GetRuntimeClass()) << i << k;
      EXPECT_EQ(read[k]->left, lists[i][k]->left) << i << k;
    }
    DeleteAll(read);
  }
}

TEST(ArchiveStretch, DamageStopsTheScanWithoutAnErrorAndTheReadingReportsIt) {
  const std::string whole = WriteStream(0, false, false, false);
  for (std::size_t cut : {std::size_t{1}, std::size_t{9}, std::size_t{30}}) {
    Archive ar = Archive::Loading(whole.substr(0, cut));
    ar.SetPassingOver(true);
    {
      StretchScan scan(ar);
      EXPECT_FALSE(ScanShapes(scan)) << cut;
    }  // abandoned by its end
    EXPECT_FALSE(ar.IsBroken()) << cut;
    EXPECT_EQ(ar.Position(), 0u) << cut;
    std::vector<Shape*> shapes;
    EXPECT_THROW(ar.ReadOwnedObjectArray(shapes), platform::ArchiveError) << cut;
    DeleteAll(shapes);
  }
  // A count larger than the bytes left.
  std::string counted = whole;
  counted[0] = '\x40';
  Archive ar = Archive::Loading(counted);
  ar.SetPassingOver(true);
  StretchScan scan(ar);
  EXPECT_FALSE(ScanShapes(scan));
}

TEST(ArchiveStretch, ADroppedStretchLeavesNothingBehind) {
  const int before = LiveObjects();
  {
    const std::string bytes = WriteStream(0, false, false, false);
    Archive ar = Archive::Loading(bytes);
    ar.SetPassingOver(true);
    StretchScan scan(ar);
    ASSERT_TRUE(ScanShapes(scan));
    ArchiveStretch stretch = scan.Finish();
    EXPECT_GT(stretch.Size(), 0u);
  }
  EXPECT_EQ(LiveObjects(), before);
}

TEST(ArchiveStretch, TheStreamsBytesGoOnceTheStretchesLeftAfterAReadHoldLessThanHalfOfThem) {
  constexpr int kLists = 10;
  Archive out = Archive::Storing();
  std::vector<std::unique_ptr<Shape>> shapes;
  for (int list = 0; list < kLists; ++list) {
    out.WriteCount(3);
    for (int i = 0; i < 3; ++i) {
      shapes.push_back(MakeShape(list * 10 + i));
      out.WriteObject(shapes.back().get());
    }
  }
  std::vector<ArchiveStretch> stretches;
  std::weak_ptr<const std::string> stream;
  {
    Archive ar = Archive::Loading(out.TakeBytes());
    ar.SetPassingOver(true);
    stream = ar.SharedBytes();
    for (int list = 0; list < kLists; ++list) {
      StretchScan scan(ar);
      ASSERT_TRUE(ScanShapes(scan));
      stretches.push_back(scan.Finish());
    }
    stretches.erase(stretches.begin(), stretches.begin() + 6);  // dropped unread while the archive reads on
    for (const ArchiveStretch& stretch : stretches) EXPECT_TRUE(stretch.SharesStream());
  }
  EXPECT_FALSE(stream.expired());  // the stretches left hold 4 of 10 lists, but none has been read
  {
    Archive later = Archive::LoadingStretch(stretches.front());
    std::vector<Shape*> read;
    later.ReadOwnedObjectArray(read);
    EXPECT_EQ(LeftsOf(read), (std::vector<std::int32_t>{60, 61, 62}));
    DeleteAll(read);
  }
  stretches.erase(stretches.begin());  // read, and 3 of 10 left: they take copies, and the stream's bytes go
  EXPECT_TRUE(stream.expired());
  for (int i = 0; i < 3; ++i) {
    EXPECT_FALSE(stretches[i].SharesStream());
    Archive later = Archive::LoadingStretch(stretches[i]);
    std::vector<Shape*> read;
    later.ReadOwnedObjectArray(read);
    EXPECT_EQ(LeftsOf(read), (std::vector<std::int32_t>{70 + i * 10, 71 + i * 10, 72 + i * 10}));
    DeleteAll(read);
  }
}
