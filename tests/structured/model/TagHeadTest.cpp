/*
 * Checks how the head of a tag is split into a props map and an attribute map, and how the text
 * helpers escape, unescape and format. The table cases go through ParseTagHead on a recording
 * node, which covers both the split and the hand-over to ReadProps and ReadAttrs. The damaged-text
 * test calls SplitTagHead directly with maps of its own. The TagText tests compare the helpers
 * with literal strings or with what snprintf writes.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <limits>

#include "structured/model/Element.h"

using namespace structured;

namespace {

// A node that keeps what its tag head gave it.
class RecordingNode : public CElement {
 public:
  RecordingNode() : CElement(NODE_ELEMENT) {}
  int Draw(CDC*, int, int) override { return 0; }
  // Copies the map so that it can be compared after ParseTagHead has returned; "this->" is needed
  // because the parameter hides the field.
  void ReadProps(const StringMap& props) override {
    this->props = props;
    ++calls;
  }
  void ReadAttrs(const StringMap& attrs) override {
    this->attrs = attrs;
    ++calls;
  }
  StringMap props;
  StringMap attrs;
  // Counts both callbacks together: a parsed head gives 2 even if one map is empty.
  int calls = 0;
};

// The text begins behind the tag name, with the blank. The maps are compared whole, so an
// unexpected extra entry fails as well.
struct TagHeadCase {
  const char* text;
  StringMap props;
  StringMap attrs;
};

// Names each case by its text, so that test listings show what was parsed.
void PrintTo(const TagHeadCase& c, std::ostream* os) { *os << ::testing::PrintToString(std::string(c.text)); }

class TagHeadCases : public ::testing::TestWithParam<TagHeadCase> {};

TEST_P(TagHeadCases, SplitsIntoPropsAndAttributes) {
  RecordingNode node;
  node.ParseTagHead(GetParam().text);
  EXPECT_EQ(node.calls, 2);
  EXPECT_EQ(node.props, GetParam().props);
  EXPECT_EQ(node.attrs, GetParam().attrs);
}

// A later duplicate wins: name "x" then "y" gives "y", and a second props attribute is merged into
// the first. Blanks before a props key are skipped, but one behind ":" stays in the value. Inside
// quotes ">" and "/" are plain characters. Entities are resolved once, so "&amp;lt;" becomes
// "&lt;" and not "<".
INSTANTIATE_TEST_SUITE_P(
    WellFormed, TagHeadCases,
    ::testing::Values(
        TagHeadCase{" props=\"a:1; b:2\">", {{"a", "1"}, {"b", "2"}}, {}},
        TagHeadCase{" props=\"a: 1\">", {{"a", " 1"}}, {}},
        TagHeadCase{" name=\"x\" name=\"y\">", {}, {{"name", "y"}}},
        TagHeadCase{" name=\"a>b/c\" code=\"7\">", {}, {{"name", "a>b/c"}, {"code", "7"}}},
        TagHeadCase{" name=\"\" code=\"c\"/>", {}, {{"name", ""}, {"code", "c"}}},
        TagHeadCase{" props=\"text-type:normal; font-family:\xCB\xCE\xCC\xE5; font-size:14\" name=\"n\"  code=\"\">",
                    {{"text-type", "normal"}, {"font-family", "\xCB\xCE\xCC\xE5"}, {"font-size", "14"}},
                    {{"name", "n"}, {"code", ""}}},
        TagHeadCase{" name=\"a &quot;b&quot; &amp;lt;\">", {}, {{"name", "a \"b\" &lt;"}}},
        TagHeadCase{" props=\"a:1; a:2\" props=\"b:3\">", {{"a", "2"}, {"b", "3"}}, {}}));

INSTANTIATE_TEST_SUITE_P(
    Malformed, TagHeadCases,
    ::testing::Values(
        // a props item without ":" is dropped, the others stay
        TagHeadCase{" props=\"a; b:2\">", {{"b", "2"}}, {}},
        // a missing closing quote drops the item and ends the parse
        TagHeadCase{" name=\"x\" code=\"unterminated", {}, {{"name", "x"}}},
        // no ">" at all: what was complete is kept
        TagHeadCase{" name=\"x\"", {}, {{"name", "x"}}},
        // "=" without an opening quote: the item is dropped
        TagHeadCase{" name=x code=\"c\">", {}, {{"code", "c"}}},
        // a name over 31 bytes is dropped, its value skipped
        TagHeadCase{" abcdefghijklmnopqrstuvwxyz0123456=\"v\" code=\"c\">", {}, {{"code", "c"}}},
        // a name without a value is skipped
        TagHeadCase{" readonly name=\"n\">", {}, {{"name", "n"}}}));

TEST(TagHead, EmptyTextCallsNothing) {
  RecordingNode node;
  node.ParseTagHead("");
  EXPECT_EQ(node.calls, 0);
}

// The two values stand on either side of the limit: 512 bytes are dropped, 511 kept, and the
// dropped item does not end the parse. "a" is looked up with count because operator[] would insert
// it.
TEST(TagHead, LongPropsValueIsDroppedAndShortOneKept) {
  RecordingNode node;
  node.ParseTagHead(" props=\"a:" + std::string(512, 'x') + "; b:" + std::string(511, 'y') + "\">");
  EXPECT_EQ(node.props.count("a"), 0u);
  EXPECT_EQ(node.props["b"].size(), 511u);
}

TEST(TagHead, DamagedTextsNeverReadBeyondTheirEnd) {
  const std::string seed = " props=\"text-type:normal; font-size:14\" name=\"n\" code=\"c\" revisal=\"+3-2\">";
  // A fixed start value and the wrap-around of unsigned arithmetic give the same 3000 texts on
  // every run.
  uint32_t state = 12345;
  for (int round = 0; round < 3000; ++round) {
    std::string text = seed;
    for (int k = 0; k < 4; ++k) {
      state = state * 1103515245u + 12345u;
      // The low bits of such a generator repeat after a short period, so they are shifted away.
      // The remainder keeps the index inside the text.
      const size_t at = (state >> 8) % text.size();
      state = state * 1103515245u + 12345u;
      switch ((state >> 16) % 3) {
        case 0: text[at] = static_cast<char>(state >> 24); break;
        case 1: text.erase(at, 1); break;
        default: text.resize(at); break;
      }
      // The next pass would take a remainder by zero. The empty text is still handed to
      // SplitTagHead below.
      if (text.empty()) break;
    }
    StringMap props, attrs;
    SplitTagHead(text, props, attrs);
    for (const auto& [key, value] : props) {
      EXPECT_LE(key.size(), kMaxTagNameLength);
      EXPECT_LE(value.size(), kMaxPropsValueLength);
    }
  }
}

// The "&" of an entity already in the text is escaped too, giving "&amp;amp;"; without that,
// unescaping could not bring the original back.
TEST(TagText, EscapesAndUnescapesInverse) {
  const std::string text = "a\"b<c>d&e &amp; \xD6\xD0";
  EXPECT_EQ(EscapeText(text), "a&quot;b&lt;c&gt;d&amp;e &amp;amp; \xD6\xD0");
  EXPECT_EQ(UnescapeText(EscapeText(text)), text);
}

TEST(TagText, EscapesEveryMarkWhereverItStandsInALongText) {
  const struct {
    char mark;
    const char* entity;
  } marks[] = {{'&', "&amp;"}, {'<', "&lt;"}, {'>', "&gt;"}, {'"', "&quot;"}};
  // The literal is in two parts because "a", "b" and "c" are hex digits and would be read as part
  // of the \xD0 escape. The double-byte character takes offsets 10 and 11.
  const std::string plain = "0123456789\xD6\xD0" "abcdefghijklmnopqrs";
  for (const auto& m : marks) {
    for (size_t at = 0; at <= plain.size(); ++at) {
      if (at > 0 && at < plain.size() && at == 11) continue;  // inside the double-byte character
      std::string text = plain;
      text.insert(at, 1, m.mark);
      // A second mark at the very end shows that escaping goes on after the first hit and reaches
      // the last byte.
      text.push_back(m.mark);
      const std::string expected =
          plain.substr(0, at) + m.entity + plain.substr(at) + m.entity;
      EXPECT_EQ(EscapeText(text), expected) << m.mark << " at " << at;
    }
  }
  EXPECT_EQ(EscapeText(std::string(40, 'x')), std::string(40, 'x'));
  EXPECT_EQ(EscapeText(""), "");
}

// One pass from left to right: "&amp;gt;" gives "&gt;", and the result is not scanned again.
// AssignUnescaped replaces the old content of its target.
TEST(TagText, UnescapingKeepsUnknownEntitiesAndLoneAmpersands) {
  EXPECT_EQ(UnescapeText("&&lt;&x;&amp;gt;&"), "&<&x;&gt;&");
  EXPECT_EQ(UnescapeText("plain"), "plain");
  std::string out = "old";
  AssignUnescaped(out, "a&quot;b");
  EXPECT_EQ(out, "a\"b");
}

// Ties go to the even neighbour, so 0.5 gives "0" and 2.5 gives "2", and a negative value rounded
// to zero keeps its sign as "-0". 8.9e15 and 9.1e15 lie on either side of 2^53, above which a
// double no longer holds every whole number.
TEST(TagText, RoundedNumbersAreWhatPrintfWrites) {
  const double values[] = {0,     -0.0,    0.5,    1.5,   2.5,    -0.3,   -0.5,   -1.5,  1.0000000149011612,
                           149.5, 150.5,   999.49, 1e15,  -1e15,  8.9e15, 9.1e15, 1e300, -1e300,
                           1e-300, 123456789.5, static_cast<double>(0.1f) * 10, static_cast<double>(1.7f) * 10};
  for (const double value : values) {
    // 1e300 written with "%.0f" has 301 digits, which fit together with a sign and the closing
    // null.
    char expected[400];
    std::snprintf(expected, sizeof expected, "%.0f", value);
    std::string out;
    AppendRounded(out, value);
    EXPECT_EQ(out, expected) << value;
  }
  std::string out;
  AppendRounded(out, std::numeric_limits<double>::infinity());
  EXPECT_EQ(out, "inf");
  out.clear();
  AppendInt(out, -2147483648LL);
  EXPECT_EQ(out, "-2147483648");
}

// Characters that a tag name cannot hold become "_", and a leading digit gets "_" put before it;
// an empty name stays empty.
TEST(TagText, OutlineTagNamesAreWellFormed) {
  EXPECT_EQ(OutlineTagName("name1"), "name1");
  EXPECT_EQ(OutlineTagName("\xD6\xF7\xCB\xDF"), "\xD6\xF7\xCB\xDF");  // 主诉 stays
  EXPECT_EQ(OutlineTagName("a b<c"), "a_b_c");
  EXPECT_EQ(OutlineTagName("1st"), "_1st");
  EXPECT_EQ(OutlineTagName(""), "");
}

}  // namespace
