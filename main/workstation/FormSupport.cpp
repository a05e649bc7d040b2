/*
 * Gathers the helpers the forms use for modal display, program end, messages and grid cell edits.
 * ShowModal and EndProgram first look for a replacement held in a function-local static and
 * otherwise fall back to Qt. RunHandler routes exceptions to ShowError, and the two cell-edit
 * helpers find an open editor through the keyboard focus.
 */
#include "main/workstation/FormSupport.h"

#include <QAbstractItemView>

#include <QApplication>
#include <QDialog>
#include <QLineEdit>

#include "platform/db/DbError.h"
#include "platform/win/MessageBox.h"

namespace velmora {
namespace {

ModalRunner& Runner() {
  static ModalRunner runner;
  return runner;
}

ProgramEnder& Ender() {
  static ProgramEnder ender;
  return ender;
}

}  // namespace

void ShowHeadOfValue(QLineEdit* box) {
  // Moving the cursor to 0 scrolls the box back to its start. Only later text changes trigger it,
  // so connect before filling the box.
  QObject::connect(box, &QLineEdit::textChanged, box, [box] { box->setCursorPosition(0); });
}

int ShowModal(QDialog& form) {
  if (Runner()) return Runner()(form);
  return form.exec();
}

ModalRunner SetModalRunner(ModalRunner runner) {
  ModalRunner previous = std::move(Runner());
  Runner() = std::move(runner);
  return previous;
}

void EndProgram() {
  if (Ender()) {
    Ender()();
    return;
  }
  QCoreApplication::exit(0);
}

ProgramEnder SetProgramEnder(ProgramEnder ender) {
  ProgramEnder previous = std::move(Ender());
  Ender() = std::move(ender);
  return previous;
}

void ShowHint(const QString& text, QWidget* parent) {
  platform::ShowMessage(text, platform::kHintTitle, platform::MB_OK | platform::MB_ICONINFORMATION, parent);
}

void ShowError(const std::exception& error, QWidget* parent) {
  QString text;
  // A database error supplies its own Message(); other exceptions give what(), read as UTF-8.
  if (const auto* dbError = dynamic_cast<const platform::DbError*>(&error)) text = dbError->Message();
  else text = QString::fromUtf8(error.what());
  platform::ShowMessage(text, QString(), platform::MB_OK | platform::MB_ICONERROR, parent);
}

bool RunHandler(const std::function<void()>& handler, QWidget* parent) {
  try {
    handler();
    return true;
  } catch (const std::exception& error) {
    ShowError(error, parent);
    return false;
  }
}

void MakeFixedDialog(QDialog& form) {
  form.setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                      Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  form.setWindowModality(Qt::ApplicationModal);
}

void MoveAfterCellEdit(QAbstractItemView& grid, std::function<void()> move) {
  // A cell editor is a child of the grid's viewport and has the focus while it is open.
  const QWidget* focus = QApplication::focusWidget();
  if (focus == nullptr || !grid.viewport()->isAncestorOf(focus)) {
    move();
    return;
  }
  // Queued, the move runs once control is back in the event loop; with the grid as context it is
  // dropped if the grid is destroyed first.
  QMetaObject::invokeMethod(&grid, std::move(move), Qt::QueuedConnection);
}

void EndCellEdit(QAbstractItemView& grid, bool keep) {
  // An open cell editor is a child of the grid's viewport; the one that holds the focus is the one being edited.
  QWidget* editor = QApplication::focusWidget();
  while (editor != nullptr && editor->parentWidget() != grid.viewport()) editor = editor->parentWidget();
  // Focus outside the grid, or on the grid itself, climbs past the last parent to null, and
  // nothing is committed or closed.
  if (editor == nullptr) return;
  // Committing comes first because closing releases the editor. Both slots are protected in
  // QAbstractItemView, so they are invoked by name.
  if (keep) QMetaObject::invokeMethod(&grid, "commitData", Qt::DirectConnection, Q_ARG(QWidget*, editor));
  QMetaObject::invokeMethod(&grid, "closeEditor", Qt::DirectConnection, Q_ARG(QWidget*, editor),
                            Q_ARG(QAbstractItemDelegate::EndEditHint, QAbstractItemDelegate::NoHint));
}

}  // namespace velmora
