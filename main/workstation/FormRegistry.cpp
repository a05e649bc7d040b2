/*
 * Keeps one program-wide map from names to openers, created on first use, which registering,
 * asking and opening share.
 */
#include "main/workstation/FormRegistry.h"

#include <QMap>

namespace velmora {
namespace {

QMap<QString, FormOpener>& Openers() {
  static QMap<QString, FormOpener> openers;
  return openers;
}

}  // namespace

FormOpener RegisterFormOpener(const QString& name, FormOpener opener) {
  // take() removes the old entry and yields an empty opener when there was none, so passing an
  // empty opener simply unregisters the name.
  FormOpener previous = Openers().take(name);
  if (opener) Openers().insert(name, std::move(opener));
  return previous;
}

bool HasFormOpener(const QString& name) { return Openers().contains(name); }

bool OpenRegisteredForm(const QString& name, const QString& caption, QWidget* parent) {
  const auto found = Openers().constFind(name);
  if (found == Openers().constEnd()) return false;
  const FormOpener opener = found.value();  // a copy: the opener may register others while it runs
  opener(caption, parent);
  return true;
}

}  // namespace velmora
