/*
 * Checks which installed fonts stand in for the Windows family names. The first test drives
 * FONTCONFIG_FILE both ways and looks at the path returned and at the variable left behind; the
 * second asks Qt which face it really picks; the third compares the table of document fonts with
 * the installed families. The last two need the expected faces to be present on the machine.
 */
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>

#include <QFontInfo>
#include <QFont>
#include <QFontDatabase>
#include <QStringList>

#include "platform/gdi/FontAliases.h"
#include "platform/text/Cp936.h"
#include "tests/support/TestEnvironment.h"

namespace {

// Restores FONTCONFIG_FILE as the test found it.
class FontConfigVariable {
 public:
  FontConfigVariable() {
    if (const char* value = std::getenv("FONTCONFIG_FILE")) saved_ = value;
  }
  ~FontConfigVariable() { setenv("FONTCONFIG_FILE", saved_.c_str(), 1); }

 private:
  std::string saved_;
};

}  // namespace

TEST(FontAliases, PointsAtTheShippedFileUnlessTheEnvironmentNamesOne) {
  FontConfigVariable restore;
  const std::string shipped = velmora::test::SourceRoot() + "/data/fonts/fonts.conf";

  unsetenv("FONTCONFIG_FILE");
  // equivalent() asks whether both paths reach the same file, so a differently spelled path still
  // passes.
  EXPECT_TRUE(std::filesystem::equivalent(platform::UseShippedFontAliases(), shipped));
  EXPECT_TRUE(std::filesystem::equivalent(std::getenv("FONTCONFIG_FILE"), shipped));

  setenv("FONTCONFIG_FILE", "/elsewhere/fonts.conf", 1);
  EXPECT_EQ(platform::UseShippedFontAliases(), "/elsewhere/fonts.conf");
  EXPECT_STREQ(std::getenv("FONTCONFIG_FILE"), "/elsewhere/fonts.conf");
}

TEST(FontAliases, WindowsFamilyNamesResolveToInstalledFaces) {
  struct Case {
    const char* family;
    const char* face;
  };
  const Case cases[] = {
      {"宋体", "AR PL UMing CN"},       {"SimSun", "AR PL UMing CN"},      {"仿宋_GB2312", "AR PL UMing CN"},
      {"楷体", "AR PL UKai CN"},        {"黑体", "WenQuanYi Micro Hei"},   {"Arial", "Liberation Sans"},
      {"Times New Roman", "Liberation Serif"},
  };
  // QFontInfo reports the family that was matched, whereas QFont::family() would just hand back
  // the name asked for.
  for (const Case& c : cases)
    EXPECT_EQ(QFontInfo(QFont(QString::fromUtf8(c.family))).family(), QString::fromUtf8(c.face)) << c.family;
}

TEST(FontAliases, TheListedDocumentNamesComeInOrderEachOnAnInstalledFace) {
  const std::vector<platform::DocumentFontFace> faces = platform::DocumentFontFaces();
  const QStringList first = {"宋体", "黑体", "楷体", "仿宋", "隶书", "幼圆"};
  // A fatal check, because the loop and the lookups at 4 and 5 below index the vector without
  // bounds checks.
  ASSERT_GE(faces.size(), static_cast<size_t>(first.size()));
  for (int i = 0; i < first.size(); ++i) EXPECT_EQ(faces[i].name, first[i]) << i;
  const QStringList installed = QFontDatabase::families();
  for (const platform::DocumentFontFace& face : faces)
    EXPECT_TRUE(installed.contains(face.face)) << face.name.toStdString() << " → " << face.face.toStdString();
  EXPECT_EQ(faces[4].face, "AR PL UKai CN");        // 隶书: the brush face
  EXPECT_EQ(faces[5].face, "WenQuanYi Micro Hei");  // 幼圆: the round sans face
  EXPECT_EQ(platform::FontFaceMappingText("黑体"), "黑体 → WenQuanYi Micro Hei");
}
