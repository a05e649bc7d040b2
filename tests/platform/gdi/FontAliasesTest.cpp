#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>

#include <QFontInfo>
#include <QFont>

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
  for (const Case& c : cases)
    EXPECT_EQ(QFontInfo(QFont(QString::fromUtf8(c.family))).family(), QString::fromUtf8(c.face)) << c.family;
}
