#pragma once
// The shipped font alias file maps the Windows family names that documents store (宋体, SimSun, 黑体, 楷体, Arial …)
// to installed faces. Every program calls UseShippedFontAliases() before it creates its QApplication.

#include <string>

namespace platform {

// Points FONTCONFIG_FILE at the shipped alias file unless the environment already names one. The file is looked
// for beside the program (<program folder>/fonts/fonts.conf, for an installed layout), then in the source tree
// the program was built from. Returns the file in use, or an empty string when none was found.
std::string UseShippedFontAliases();

}  // namespace platform
