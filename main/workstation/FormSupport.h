#pragma once
// What every form of the workstation shares: showing a form modally, ending the program, the hint message
// ("提示", information icon) and the default error report of a failed statement.
//
// Showing modally and ending the program go through replaceable hooks so that the tests can drive the real
// forms without entering a nested event loop or ending the test program.

#include <QString>
#include <exception>
#include <functional>

class QAbstractItemView;
class QDialog;
class QLineEdit;
class QWidget;

namespace velmora {

// Shows `form` modally and returns its result (QDialog::exec by default).
int ShowModal(QDialog& form);
using ModalRunner = std::function<int(QDialog&)>;
// Replaces how forms are shown modally; an empty runner restores exec(). Returns the previous runner.
ModalRunner SetModalRunner(ModalRunner runner);

// Ends the program: every event loop (the modal ones included) ends. A test replaces it to observe the request.
void EndProgram();
using ProgramEnder = std::function<void()>;
ProgramEnder SetProgramEnder(ProgramEnder ender);

// A read-only box that shows a value (a patient's name, a number, a date) shows its head when the value is longer
// than the box, as a person reads it, instead of the tail a line edit shows after its text is set.
void ShowHeadOfValue(QLineEdit* box);

// "提示" with the information icon and an OK button.
void ShowHint(const QString& text, QWidget* parent = nullptr);
// The program's default error handling: the failure's text in a message box with the error icon, titled with
// the program's name.
void ShowError(const std::exception& error, QWidget* parent = nullptr);
// Runs `handler`; a failure (a database error or any other exception) is reported by ShowError and ends the
// handler there, as the forms' handlers expect. Returns false when it failed.
bool RunHandler(const std::function<void()>& handler, QWidget* parent = nullptr);

// A grid's own move on Enter (to the next column, say). An open cell editor passes its Enter on to the grid while
// its delegate has still to commit and close it; the move then waits for that, so the editor is committed and
// closed once, by its own delegate, before the current cell changes.
void MoveAfterCellEdit(QAbstractItemView& grid, std::function<void()> move);

// Ends the cell edit open in a grid, if any, as leaving the cell would: its text goes into the cell
// (`keep`), or is dropped. A save, an added or removed row or a cancel clicked on a tool button, which takes no
// focus from the cell, sees the cell's text that way.
void EndCellEdit(QAbstractItemView& grid, bool keep = true);

// Dialog window flags of the small forms: a fixed single border with only the system menu.
void MakeFixedDialog(QDialog& form);

}  // namespace velmora
