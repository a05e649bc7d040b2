#pragma once
// The shipped font alias file maps the Windows family names that documents store (宋体, SimSun, 黑体, 楷体, Arial …)
// to installed faces. Every program calls UseShippedFontAliases() before it creates its QApplication.

#include <QString>
#include <string>
#include <vector>

namespace platform {

// Points FONTCONFIG_FILE at the shipped alias file unless the environment already names one. The file is looked
// for beside the program (<program folder>/fonts/fonts.conf, for an installed layout), then in the source tree
// the program was built from. Returns the file in use, or an empty string when none was found.
std::string UseShippedFontAliases();

// Makes the interface font draw Western letters, digits and signs in a face whose signs are all drawn, and Han text
// in the face the system picked: the Han face installed for the interface draws some signs (℃, ℉) as blank glyphs,
// so a grid title "体温|℃" lost its unit. Call once the QApplication exists, before windows are made.
void UseInterfaceFont();

// One family name as documents store it, with the installed face the alias file maps it to.
struct DocumentFontFace {
  QString name;  // 宋体, 黑体 …
  QString face;  // AR PL UMing CN, WenQuanYi Micro Hei …
};

// The family names the font lists offer, in the order they offer them: the Chinese faces documents name first
// (宋体, 黑体, 楷体, 仿宋, 隶书 …), then the Western ones. Each face is what the font system resolves the name to
// (needs a QGuiApplication).
std::vector<DocumentFontFace> DocumentFontFaces();

// The line a font list shows for a name when the user asks what it stands for: "宋体 → AR PL UMing CN".
QString FontFaceMappingText(const QString& name);

}  // namespace platform
