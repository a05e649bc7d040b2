/*
 * Chooses the fontconfig file the process reads, builds the interface font from two families, and
 * reports which installed face a family name resolves to. The file choice travels through the
 * environment, so it must be made before fontconfig loads its configuration; the other functions
 * ask Qt for resolved names and therefore see its effect.
 */
#include "platform/gdi/FontAliases.h"

#include <QFont>
#include <QFontInfo>
#include <QGuiApplication>
#include <cstdlib>
#include <filesystem>

#include "platform/win/Folders.h"

namespace platform {
namespace {
// Draws every sign the interface shows (℃, ℉, ×, ±, √ …); it holds no Han characters, which come from the next face.
const QString kSignsFace = QStringLiteral("DejaVu Sans");
}  // namespace

std::string UseShippedFontAliases() {
  if (const char* chosen = std::getenv("FONTCONFIG_FILE"); chosen && *chosen) return chosen;
  const std::string candidates[] = {JoinPath(ProgramFolder(), "fonts/fonts.conf"), VELMORA_SHIPPED_FONTCONFIG};
  for (const std::string& candidate : candidates) {
    // Passing an error_code makes an unreadable path count as not found, with no exception, so the
    // loop moves on to the next candidate.
    std::error_code error;
    if (std::filesystem::is_regular_file(candidate, error)) {
      setenv("FONTCONFIG_FILE", candidate.c_str(), 1);
      return candidate;
    }
  }
  return {};
}

void UseInterfaceFont() {
  QFont font = QGuiApplication::font();
  const QString han = QFontInfo(font).family();
  // With the signs face already picked by the system, the list below would only name it twice.
  if (han == kSignsFace) return;
  font.setFamilies({kSignsFace, han});
  QGuiApplication::setFont(font);
}

namespace {

QString ResolvedFace(const QString& name) { return QFontInfo(QFont(name)).family(); }

}  // namespace

std::vector<DocumentFontFace> DocumentFontFaces() {
  static const char* const kNames[] = {"宋体",   "黑体",     "楷体",        "仿宋",        "隶书",
                                       "幼圆",   "新宋体",   "微软雅黑",    "楷体_GB2312", "仿宋_GB2312",
                                       "Arial",  "Times New Roman", "Courier New"};
  std::vector<DocumentFontFace> faces;
  for (const char* name : kNames) {
    const QString text = QString::fromUtf8(name);
    faces.push_back({text, ResolvedFace(text)});
  }
  return faces;
}

QString FontFaceMappingText(const QString& name) {
  return name + QStringLiteral(" → ") + ResolvedFace(name);
}

}  // namespace platform
