/*
 * Makes zh_CN the process's default QLocale and installs a Qt translator, keeping the translator
 * and the earlier locale in function statics so that ClearChineseLocale() can undo both.
 */
#include "platform/win/ChineseLocale.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <memory>
#include <optional>

namespace platform {
namespace {

std::unique_ptr<QTranslator>& InstalledTranslator() {
  static std::unique_ptr<QTranslator> translator;
  return translator;
}

std::optional<QLocale>& LocaleBefore() {
  static std::optional<QLocale> before;
  return before;
}

}  // namespace

bool UseChineseLocale() {
  const QLocale chinese(QLocale::Chinese, QLocale::China);
  // Saved only while nothing is saved, so that a second call does not record zh_CN as the locale
  // to go back to.
  if (!LocaleBefore()) LocaleBefore() = QLocale();
  // Set before the translations are looked for: zh_CN stays in force even when the load fails and
  // false is returned.
  QLocale::setDefault(chinese);
  std::unique_ptr<QTranslator>& installed = InstalledTranslator();
  if (installed) return true;
  auto translator = std::make_unique<QTranslator>();
  // "qt" loads the catalogue that names qtbase and the other modules' catalogues.
  if (!translator->load(chinese, QStringLiteral("qt"), QStringLiteral("_"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    return false;
  if (!QCoreApplication::installTranslator(translator.get())) return false;
  installed = std::move(translator);
  return true;
}

void ClearChineseLocale() {
  std::unique_ptr<QTranslator>& installed = InstalledTranslator();
  // Taken out of the application before the reset destroys it.
  if (installed) QCoreApplication::removeTranslator(installed.get());
  installed.reset();
  if (LocaleBefore()) QLocale::setDefault(*LocaleBefore());
  LocaleBefore().reset();
}

}  // namespace platform
