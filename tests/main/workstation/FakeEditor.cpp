/*
 * Answers editor calls from an in-memory list of forms and logs them, so tests can check both the
 * resulting document and the order of the calls. Call compares the method name with one branch
 * after another; a document travels as one marked string that MimeOf builds and SetMimeFileString
 * splits again. InstalledFakeEditors must exist before an editor is created, since its factory
 * enters each new fake in the list that Of searches. That list and the work-form clipboard are
 * shared by all fakes and emptied when an installation begins and ends.
 */
#include "tests/main/workstation/FakeEditor.h"

#include <QSaveFile>

#include <QWidget>

namespace velmora::test {
namespace {

// Holds plain pointers without owning them; each fake takes itself out in its destructor, so none
// is left dangling.
std::vector<FakeEditor*>& Created() {
  static std::vector<FakeEditor*> created;
  return created;
}

std::unique_ptr<FakeWorkForm>& Clipboard() {
  static std::unique_ptr<FakeWorkForm> clipboard;
  return clipboard;
}

constexpr char kMimePrefix[] = "FAKEMIME:";
const QChar kFormSeparator(0x1e);
const QChar kNameSeparator(0x1f);

QString ArgumentText(const QVariantList& arguments) {
  QStringList texts;
  for (const QVariant& argument : arguments) texts << argument.toString();
  return texts.join('|');
}

}  // namespace

FakeEditor::FakeEditor(QString host) : hostName(std::move(host)) {}

FakeEditor::~FakeEditor() { std::erase(Created(), this); }

QString FakeEditor::MimeOf(const std::vector<FakeWorkForm>& forms) {
  QStringList parts;
  for (const FakeWorkForm& form : forms) parts << form.name + kNameSeparator + form.text;
  return kMimePrefix + parts.join(kFormSeparator);
}

// Ignores case and outer spaces, and the first match wins. An empty name would match a form with a
// blank name, so some callers rule it out first.
int FakeEditor::Find(const QString& name) const {
  for (size_t i = 0; i < forms.size(); ++i)
    if (forms[i].name.trimmed().compare(name.trimmed(), Qt::CaseInsensitive) == 0) return int(i);
  return -1;
}

QVariant FakeEditor::Call(const QString& method, const QVariantList& arguments) {
  calls << method + "(" + ArgumentText(arguments) + ")";
  // An argument that was not passed reads as empty text instead of failing.
  const auto arg = [&](int i) { return arguments.value(i).toString(); };
  if (method == "OnNewFile") {
    forms = {{"sheet1", QString()}};
    current = 0;
    return -1;
  }
  if (method == "SetMimeFileString") {
    const QString mime = arg(0);
    // The nested call is logged too, so loading an empty text leaves two entries in calls.
    if (mime.isEmpty()) return Call("OnNewFile", {});
    if (!mime.startsWith(kMimePrefix)) return 0;
    forms.clear();
    // sizeof counts the closing zero: 10 - 1 skips the 9 characters of the prefix.
    for (const QString& part : mime.mid(int(sizeof kMimePrefix) - 1).trimmed().split(kFormSeparator))
      forms.push_back({part.section(kNameSeparator, 0, 0), part.section(kNameSeparator, 1)});
    current = 0;
    return -1;
  }
  if (method == "GetMimeFileString") {
    if (handsOutNothing) return QString();
    modified = false;
    return MimeOf(forms);
  }
  if (method == "IsModified") return modified ? -1 : 0;
  if (method == "SetModifiedFlag") {
    modified = arguments.value(0).toBool();
    return {};
  }
  if (method == "GetDocText") return forms[current].text;
  if (method == "InsertTextAtCurCaret") {
    if (protectType == 0) forms[current].text += arg(0);
    return {};
  }
  if (method == "ReplaceAllText") {
    // An empty search text would match between all characters, so it changes nothing.
    if (!arg(0).isEmpty())
      forms[current].text.replace(arg(0), arg(1),
                                  arguments.value(2).toInt() != 0 ? Qt::CaseSensitive : Qt::CaseInsensitive);
    return {};
  }
  if (method == "GetCurWorkFormName") return forms[current].name;
  if (method == "SetCurWorkForm") {
    const int found = arg(0).isEmpty() ? -1 : Find(arg(0));
    if (found < 0) return 0;
    current = found;
    return -1;
  }
  if (method == "RenameWorkForm") {
    const int found = Find(arg(0));
    if (found < 0) return 0;
    if (!arg(1).isEmpty()) forms[found].name = arg(1);
    return -1;
  }
  if (method == "DeleteWorkForm") {
    const int found = arg(0).isEmpty() ? -1 : Find(arg(0));
    if (forms.size() < 2 || found < 0) return 0;
    forms.erase(forms.begin() + found);
    // Keeps the index in range: deleting form 2 of 0 to 2 leaves two forms and makes form 1
    // current.
    current = std::min(found, int(forms.size()) - 1);
    return -1;
  }
  if (method == "OnCopyWorkForm") {
    Clipboard() = std::make_unique<FakeWorkForm>(forms[current]);
    return {};
  }
  if (method == "OnPasteWorkFormAfter") {
    if (!Clipboard() || protectType != 0) return {};
    FakeWorkForm pasted = *Clipboard();
    // running starts at 1, so the first paste is named sheet2, whatever the copied form was
    // called.
    pasted.name = "sheet" + QString::number(++running);
    forms.insert(forms.begin() + current + 1, pasted);
    ++current;
    return {};
  }
  if (method == "SetEmendState") {
    emendState = arguments.value(0).toInt() != 0;
    return {};
  }
  if (method == "GetEmendState") return emendState ? -1 : 0;
  if (method == "SetFileProtectType") {
    protectType = arguments.value(0).toInt();
    return {};
  }
  if (method == "OnSaveFile") {
    // The document as the control keeps it, where the folder exists.
    QSaveFile file(arg(0));
    if (file.open(QIODevice::WriteOnly)) {
      file.write(MimeOf(forms).toUtf8());
      file.commit();
    }
    return -1;
  }
  if (method == "OpenDocFile" || method == "SelectObject") return -1;
  // Methods not handled above still appear in calls but return an invalid QVariant.
  return {};
}

void FakeEditor::SetProperty(const QString& name, const QVariant& value) {
  properties[name] = value;
  calls << "set " + name + "=" + value.toString();
}

InstalledFakeEditors::InstalledFakeEditors() {
  Created().clear();
  Clipboard().reset();
  previous_ = SetEditorControlFactory([](QWidget* host) {
    auto editor = std::make_unique<FakeEditor>(host ? host->objectName() : QString());
    // Noted before ownership passes to the caller.
    Created().push_back(editor.get());
    return editor;
  });
}

InstalledFakeEditors::~InstalledFakeEditors() {
  SetEditorControlFactory(std::move(previous_));
  Created().clear();
  Clipboard().reset();
}

FakeEditor* InstalledFakeEditors::Of(const QString& hostName) const {
  // Searches from the newest, so a recreated editor hides an older one with the same host name.
  for (auto it = Created().rbegin(); it != Created().rend(); ++it)
    if ((*it)->hostName == hostName) return *it;
  return nullptr;
}

}  // namespace velmora::test
