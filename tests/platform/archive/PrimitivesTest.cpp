// Numbers, raw bytes, strings and counts: exact bytes against the stream rules, and refusal of damaged input.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <limits>
#include <vector>

#include "platform/archive/Archive.h"
#include "tests/platform/archive/ArchiveBytes.h"

using platform::Archive;
using Cause = platform::ArchiveError::Cause;
using namespace archive_test;

// Pins down the stream format by comparing what a storing Archive writes with bytes assembled by
// hand in a ByteBuilder, then reading such bytes back through a loading Archive. The damaged
// inputs are checked by the exact Cause they raise. An error leaves an archive broken for good, so
// the tables of bad input build a new archive for each case. StepsOfEveryKind pairs writes with
// their expected bytes, and the test after it replays them against buffers of different starting
// room.
TEST(ArchivePrimitives, WritesEveryIntegerWidthLittleEndianAndReadsItBack) {
  Archive out = Archive::Storing();
  out << std::int8_t{-2} << std::uint8_t{200} << std::int16_t{-2} << std::uint16_t{0xABCD} << std::int32_t{-2}
      << std::uint32_t{0x01020304} << std::int64_t{-2} << std::uint64_t{0x0102030405060708} << 'A';
  // Negative numbers are stored in two's complement at their own width: -2 as 16 bits is 0xFFFE,
  // which goes out as FE FF.
  const std::string expected = ByteBuilder()
                                   .U8(0xFE)
                                   .U8(200)
                                   .U16(0xFFFE)
                                   .U16(0xABCD)
                                   .U32(0xFFFFFFFE)
                                   .U32(0x01020304)
                                   .U64(0xFFFFFFFFFFFFFFFE)
                                   .U64(0x0102030405060708)
                                   .U8('A')
                                   .str();
  EXPECT_EQ(Hex(out.Bytes()), Hex(expected));

  // Loads the hand-made bytes rather than the archive's own output, so reading is tested
  // independently of writing.
  Archive in = Archive::Loading(expected);
  std::int8_t i8;
  std::uint8_t u8;
  std::int16_t i16;
  std::uint16_t u16;
  std::int32_t i32;
  std::uint32_t u32;
  std::int64_t i64;
  std::uint64_t u64;
  char c;
  in >> i8 >> u8 >> i16 >> u16 >> i32 >> u32 >> i64 >> u64 >> c;
  EXPECT_EQ(i8, -2);
  EXPECT_EQ(u8, 200);
  EXPECT_EQ(i16, -2);
  EXPECT_EQ(u16, 0xABCD);
  EXPECT_EQ(i32, -2);
  EXPECT_EQ(u32, 0x01020304u);
  EXPECT_EQ(i64, -2);
  EXPECT_EQ(u64, 0x0102030405060708u);
  EXPECT_EQ(c, 'A');
  EXPECT_EQ(in.BytesLeft(), 0u);
}

TEST(ArchivePrimitives, WritesFloatAndDoubleAsTheirIeeeBits) {
  Archive out = Archive::Storing();
  out << 1.5f << -2.0 << 2010.0f;
  // 1.5f has exponent 127 and a fraction of one half, giving 0x3FC00000. 2010 is 1.962890625 *
  // 1024, so its exponent field is 127 + 10 = 137, giving 0x44FB4000. The unsuffixed -2.0 is a
  // double and takes eight bytes.
  EXPECT_EQ(Hex(out.Bytes()),
            Hex(ByteBuilder().U32(0x3FC00000).U64(0xC000000000000000).U32(0x44FB4000).str()));
  Archive in = Archive::Loading(out.TakeBytes());
  float f1, f2;
  double d;
  in >> f1 >> d >> f2;
  EXPECT_EQ(f1, 1.5f);
  EXPECT_EQ(d, -2.0);
  EXPECT_EQ(f2, 2010.0f);
}

TEST(ArchivePrimitives, StringLengthPrefixesAtEachBoundary) {
  struct Case {
    size_t length;
    std::string prefix;
  };
  // Lengths up to 254 take one byte, because 0xFF announces a 16-bit length. The 16-bit form stops
  // at 0xFFFD: 0xFFFF there announces a 32-bit length, and 0xFFFE marks the wide-character form
  // refused further down. A string of exactly 0xFFFE bytes therefore already needs the 32-bit
  // form.
  const Case cases[] = {
      {0, ByteBuilder().U8(0).str()},
      {1, ByteBuilder().U8(1).str()},
      {254, ByteBuilder().U8(254).str()},
      {255, ByteBuilder().U8(0xFF).U16(255).str()},
      {0xFFFD, ByteBuilder().U8(0xFF).U16(0xFFFD).str()},
      {0xFFFE, ByteBuilder().U8(0xFF).U16(0xFFFF).U32(0xFFFE).str()},
      {0xFFFF, ByteBuilder().U8(0xFF).U16(0xFFFF).U32(0xFFFF).str()},
      {0x10000, ByteBuilder().U8(0xFF).U16(0xFFFF).U32(0x10000).str()},
  };
  for (const Case& c : cases) {
    std::string text(c.length, '\0');
    for (size_t i = 0; i < text.size(); ++i) text[i] = static_cast<char>('a' + i % 26);
    Archive out = Archive::Storing();
    // The marker byte after the text shows whether the reader consumed exactly the string: a
    // length off by one would make it read something other than 0x5A.
    out << text << std::uint8_t{0x5A};
    const std::string& bytes = out.Bytes();
    // Fatal, because substr below throws when its start lies past the end. For length 255 the
    // total is 3 + 255 + 1 = 259 bytes.
    ASSERT_EQ(bytes.size(), c.prefix.size() + c.length + 1) << c.length;
    EXPECT_EQ(Hex(bytes.substr(0, c.prefix.size())), Hex(c.prefix)) << c.length;
    EXPECT_EQ(bytes.substr(c.prefix.size(), c.length), text) << c.length;

    Archive in = Archive::Loading(bytes);
    std::string back;
    std::uint8_t marker = 0;
    in >> back >> marker;
    EXPECT_EQ(back, text) << c.length;
    EXPECT_EQ(marker, 0x5A) << c.length;
  }
}

TEST(ArchivePrimitives, StringsKeepTheirBytesAsTheyAre) {
  // "中文病历 ABC" in code page 936, a zero byte and bytes above 0x7F that are not valid text.
  const std::string text = std::string("\xD6\xD0\xCE\xC4\xB2\xA1\xC0\xFA ABC") + '\0' + "\x80\xFF";
  Archive out = Archive::Storing();
  // The text is 15 bytes long, with the zero byte at offset 12. A write that relied on a
  // terminator would stop there.
  out.WriteString(text);
  out << "literal";
  EXPECT_EQ(Hex(out.Bytes()), Hex(ByteBuilder().ShortString(text).ShortString("literal").str()));
  Archive in = Archive::Loading(out.Bytes());
  EXPECT_EQ(in.ReadString(), text);
  EXPECT_EQ(in.ReadString(), "literal");
}

TEST(ArchivePrimitives, ReadsLongerPrefixFormsThanNeeded) {
  // The writer would store "hello" with the single length byte 5. The reader must not insist on
  // the shortest form, only follow the one it finds.
  Archive in = Archive::Loading(
      ByteBuilder().U8(0xFF).U16(5).Raw("hello").U8(0xFF).U16(0xFFFF).U32(3).Raw("abc").str());
  EXPECT_EQ(in.ReadString(), "hello");
  EXPECT_EQ(in.ReadString(), "abc");
}

TEST(ArchivePrimitives, RefusesDamagedStrings) {
  struct Case {
    const char* what;
    std::string bytes;
    Cause cause;
  };
  // A complete prefix that promises too much is BadLength, while a prefix that itself stops early
  // is EndOfData. The 64-bit and wide-character cases do carry enough data for their length of 1,
  // so it is the form that is refused, not the size.
  const Case cases[] = {
      {"length past the end", ByteBuilder().U8(5).Raw("abc").str(), Cause::BadLength},
      {"16-bit length past the end", ByteBuilder().U8(0xFF).U16(0x1000).Raw("abc").str(), Cause::BadLength},
      {"32-bit length past the end", ByteBuilder().U8(0xFF).U16(0xFFFF).U32(0x7FFFFFFF).str(), Cause::BadLength},
      {"64-bit length form", ByteBuilder().U8(0xFF).U16(0xFFFF).U32(0xFFFFFFFF).U64(1).Raw("a").str(),
       Cause::BadLength},
      {"wide-character form", ByteBuilder().U8(0xFF).U16(0xFFFE).U8(1).U16('a').str(), Cause::BadLength},
      {"prefix cut after 0xFF", ByteBuilder().U8(0xFF).U8(1).str(), Cause::EndOfData},
      {"prefix cut in the 32-bit length", ByteBuilder().U8(0xFF).U16(0xFFFF).U16(1).str(), Cause::EndOfData},
      {"nothing at all", std::string(), Cause::EndOfData},
  };
  for (const Case& c : cases) {
    Archive in = Archive::Loading(c.bytes);
    EXPECT_EQ(ErrorCause([&] { in.ReadString(); }), c.cause) << c.what;
  }
}

TEST(ArchivePrimitives, CountsAtEachBoundary) {
  struct Case {
    size_t count;
    std::string bytes;
  };
  // Counts have no one-byte form: they take 16 bits up to 0xFFFE, and 0xFFFF announces a 32-bit
  // count. Unlike in string lengths, 0xFFFE is an ordinary value here.
  const Case cases[] = {
      {0, ByteBuilder().U16(0).str()},
      {1, ByteBuilder().U16(1).str()},
      {0xFFFE, ByteBuilder().U16(0xFFFE).str()},
      {0xFFFF, ByteBuilder().U16(0xFFFF).U32(0xFFFF).str()},
      {100000, ByteBuilder().U16(0xFFFF).U32(100000).str()},
  };
  for (const Case& c : cases) {
    Archive out = Archive::Storing();
    out.WriteCount(c.count);
    EXPECT_EQ(Hex(out.Bytes()), Hex(c.bytes)) << c.count;
    // A count is accepted only with at least that many bytes after it.
    Archive in = Archive::Loading(c.bytes + std::string(c.count, 'x'));
    EXPECT_EQ(in.ReadCount(), c.count);
  }
}

TEST(ArchivePrimitives, RefusesCountsLargerThanTheBytesLeft) {
  struct Case {
    const char* what;
    std::string bytes;
    size_t minElementSize;
    // An empty optional means that the count must be accepted without an error.
    std::optional<Cause> cause;
  };
  // The count times the minimum element size must fit in the bytes after the count. Three 2-byte
  // elements need 6 bytes and 5 are left, so they are refused; two need 4 and pass with one byte
  // to spare.
  const Case cases[] = {
      {"five elements, four bytes", ByteBuilder().U16(5).U32(0).str(), 1, Cause::BadLength},
      {"four elements, four bytes", ByteBuilder().U16(4).U32(0).str(), 1, std::nullopt},
      {"three 2-byte elements, five bytes", ByteBuilder().U16(3).U32(0).U8(0).str(), 2, Cause::BadLength},
      {"two 2-byte elements, five bytes", ByteBuilder().U16(2).U32(0).U8(0).str(), 2, std::nullopt},
      {"32-bit count, nothing after", ByteBuilder().U16(0xFFFF).U32(0xFFFFFFFF).str(), 1, Cause::BadLength},
      {"count cut short", ByteBuilder().U8(3).str(), 1, Cause::EndOfData},
      {"32-bit count cut short", ByteBuilder().U16(0xFFFF).U16(3).str(), 1, Cause::EndOfData},
  };
  for (const Case& c : cases) {
    Archive in = Archive::Loading(c.bytes);
    EXPECT_EQ(ErrorCause([&] { in.ReadCount(c.minElementSize); }), c.cause) << c.what;
  }
}

TEST(ArchivePrimitives, TruncatedNumbersRaiseEndOfData) {
  const std::function<void(Archive&)> readers[] = {
      [](Archive& ar) { std::uint8_t v; ar >> v; },   [](Archive& ar) { std::int16_t v; ar >> v; },
      [](Archive& ar) { std::uint32_t v; ar >> v; },  [](Archive& ar) { std::int64_t v; ar >> v; },
      [](Archive& ar) { float v; ar >> v; },          [](Archive& ar) { double v; ar >> v; },
  };
  // Parallel to the readers above: entry i is the width of the type that reader i reads, so both
  // lists must keep the same order.
  const size_t widths[] = {1, 2, 4, 8, 4, 8};
  for (size_t i = 0; i < std::size(readers); ++i) {
    // One byte short of the full number; for the one-byte type this is an empty stream.
    Archive in = Archive::Loading(std::string(widths[i] - 1, '\x11'));
    EXPECT_EQ(ErrorCause([&] { readers[i](in); }), Cause::EndOfData) << widths[i];
  }
}

TEST(ArchivePrimitives, RawBytesAreBoundedByWhatIsLeft) {
  Archive out = Archive::Storing();
  out.Write("\x01\x02\x03\x04\x05", 5);
  EXPECT_EQ(out.Position(), 5u);
  Archive in = Archive::Loading(out.Bytes().data(), out.Bytes().size());
  char two[2];
  in.Read(two, 2);
  // The buffer has no terminator, so the length must be given.
  EXPECT_EQ(std::string(two, 2), "\x01\x02");
  EXPECT_EQ(in.Position(), 2u);
  EXPECT_EQ(in.BytesLeft(), 3u);
  // With the position at 2, adding the largest size_t wraps round to 1, which would look in range.
  // The request has to be compared with the bytes left instead.
  EXPECT_EQ(ErrorCause([&] { in.ReadBytes(std::numeric_limits<size_t>::max()); }), Cause::EndOfData);

  // The failed read above broke the first archive, so a new one is needed to read up to the exact
  // end.
  Archive again = Archive::Loading(out.Bytes());
  EXPECT_EQ(again.ReadBytes(5), "\x01\x02\x03\x04\x05");
  char one;
  EXPECT_EQ(ErrorCause([&] { again.Read(&one, 1); }), Cause::EndOfData);
}

TEST(ArchivePrimitives, AnErrorBreaksTheArchiveForGood) {
  // The prefix 9 promises nine bytes and only two follow. Those two would satisfy the one-byte
  // read below, yet it must fail with Broken.
  Archive in = Archive::Loading(ByteBuilder().U8(9).U16(7).str());
  EXPECT_EQ(ErrorCause([&] { in.ReadString(); }), Cause::BadLength);
  EXPECT_TRUE(in.IsBroken());
  std::uint8_t nine;
  EXPECT_EQ(ErrorCause([&] { in >> nine; }), Cause::Broken);
}

// One of each kind of write, with the bytes it must add to the stream.
struct StoringStep {
  std::function<void(Archive&)> write;
  std::string bytes;
};

std::vector<StoringStep> StepsOfEveryKind() {
  const std::string medium(300, 'm');
  const std::string large(70000, 'L');
  // The two long strings are captured by copy because the steps outlive this function's locals. At
  // 300 and 70000 bytes they bring in the 16-bit and 32-bit length forms. The raw write gives its
  // length, 9, because it contains a zero byte. The last step writes nothing from a null pointer,
  // which must be allowed.
  return {
      {[](Archive& ar) { ar << std::uint8_t{0xA1}; }, ByteBuilder().U8(0xA1).str()},
      {[](Archive& ar) { ar << std::int16_t{-2}; }, ByteBuilder().U16(0xFFFE).str()},
      {[](Archive& ar) { ar << std::int32_t{0x01020304}; }, ByteBuilder().U32(0x01020304).str()},
      {[](Archive& ar) { ar << std::uint64_t{0x1122334455667788}; }, ByteBuilder().U64(0x1122334455667788).str()},
      {[](Archive& ar) { ar << 1.5f; }, ByteBuilder().U32(0x3FC00000).str()},
      {[](Archive& ar) { ar << std::string("abc"); }, ByteBuilder().ShortString("abc").str()},
      {[](Archive& ar) { ar << std::string(); }, ByteBuilder().U8(0).str()},
      {[medium](Archive& ar) { ar << medium; }, ByteBuilder().U8(0xFF).U16(300).Raw(medium).str()},
      {[large](Archive& ar) { ar << large; }, ByteBuilder().U8(0xFF).U16(0xFFFF).U32(70000).Raw(large).str()},
      {[](Archive& ar) { ar.WriteCount(7); }, ByteBuilder().U16(7).str()},
      {[](Archive& ar) { ar.WriteCount(0x12345); }, ByteBuilder().U16(0xFFFF).U32(0x12345).str()},
      {[](Archive& ar) { ar.Write("raw\0bytes", 9); }, ByteBuilder().Raw(std::string_view("raw\0bytes", 9)).str()},
      {[](Archive& ar) { ar.Write(nullptr, 0); }, ""},
  };
}

// The storing buffer, made with room for any number of bytes or none, gives the same stream: each write's bytes
// where they belong whether or not it crosses the end of the room, the bytes written so far whenever asked
// for, and writing that goes on after they were asked for.
TEST(ArchivePrimitives, TheRoomMadeAtTheStartChangesNoByte) {
  std::vector<StoringStep> steps = StepsOfEveryKind();
  const std::vector<StoringStep> again = StepsOfEveryKind();
  // The second half runs the steps in reverse, so each kind of write also occurs at another offset
  // and after a different neighbour.
  steps.insert(steps.end(), again.rbegin(), again.rend());
  std::string expected;
  for (const StoringStep& step : steps) expected += step.bytes;
  // The rooms are chosen for where they end. Room 5 ends inside the 32-bit number stored at
  // offsets 3 to 6, while 1000 and 70300 end inside the first large string, which spans 327 to
  // 70333. One less than the total pushes only the final one-byte write over the edge, and the
  // exact total leaves no slack.
  const std::size_t rooms[] = {0, 1, 5, 1000, 70300, expected.size() - 1, expected.size(), expected.size() + 4096};
  for (const std::size_t room : rooms) {
    Archive out = room == 0 ? Archive::Storing() : Archive::Storing(room);
    std::string soFar;
    for (std::size_t i = 0; i < steps.size(); ++i) {
      steps[i].write(out);
      soFar += steps[i].bytes;
      ASSERT_EQ(out.Position(), soFar.size()) << room << " step " << i;
      // Asks for the bytes at steps 2, 7, 12 and so on, with more writes after each, so looking at
      // the stream must not disturb it.
      if (i % 5 == 2) { ASSERT_EQ(out.Bytes(), soFar) << room << " step " << i; }
    }
    EXPECT_EQ(out.Bytes(), expected) << room;
    EXPECT_EQ(out.TakeBytes(), expected) << room;
    // Taking the bytes empties the archive and puts its position back to zero.
    EXPECT_EQ(out.Position(), 0u) << room;
  }
}

TEST(ArchivePrimitives, ABrokenStoringArchiveRefusesWritesThatWouldFitItsRoom) {
  // With 65536 bytes of room, the small writes below would fit without growing the buffer, so that
  // path must check for the broken state too.
  for (const std::size_t room : {std::size_t{0}, std::size_t{1} << 16}) {
    Archive out = room == 0 ? Archive::Storing() : Archive::Storing(room);
    out << std::int32_t{1};
    // The widest count field has 32 bits, so 2^32 is one more than it can hold.
    EXPECT_EQ(ErrorCause([&] { out.WriteCount(std::size_t{1} << 32); }), Cause::TooLarge) << room;
    EXPECT_TRUE(out.IsBroken());
    EXPECT_EQ(ErrorCause([&] { out << std::uint8_t{1}; }), Cause::Broken) << room;
    EXPECT_EQ(ErrorCause([&] { out << std::string("abc"); }), Cause::Broken) << room;
    EXPECT_EQ(ErrorCause([&] { out.WriteCount(1); }), Cause::Broken) << room;
    EXPECT_EQ(ErrorCause([&] { out.Write("x", 1); }), Cause::Broken) << room;
    EXPECT_EQ(ErrorCause([&] { out.Bytes(); }), Cause::Broken) << room;
  }
}

TEST(ArchivePrimitives, RefusesTheWrongDirection) {
  Archive in = Archive::Loading(std::string("abcd"));
  EXPECT_EQ(ErrorCause([&] { in << std::int32_t{1}; }), Cause::WrongDirection);
  Archive out = Archive::Storing();
  std::int32_t value;
  EXPECT_EQ(ErrorCause([&] { out >> value; }), Cause::WrongDirection);
  // The refused read does not change the direction the archive reports, but it does break the
  // archive, as the last check relies on.
  EXPECT_TRUE(out.IsStoring());
  EXPECT_TRUE(in.IsLoading());
  // A storing archive that failed hands out no bytes, so a half-written stream is never saved.
  EXPECT_EQ(ErrorCause([&] { out.Bytes(); }), Cause::Broken);
}
