#pragma once
// The parts both phrase forms share: the owner-scope filter, the outline list, the phrase grid of an outline and
// the text boxes' copy and paste menu.

#include <QString>
#include <memory>

#include "main/workstation/BatchGrid.h"

class QComboBox;
class QMenu;
class QTableView;
class QTextEdit;
class QWidget;

namespace velmora {

class PhraseLists {
 public:
  PhraseLists(platform::Connection& connection, QTableView* outlines, QTableView* phrases);

  // Fills the owner-scope filter: user name, department, "全院", "系统"; the first chosen. No change signal.
  static void FillScopeFilter(QComboBox* filter, const QString& operatorName, const QString& department);
  // The outline list of one owner.
  void LoadOutlines(const QString& holder);
  // The phrases of an outline, of one owner or of every owner.
  void LoadPhrasesOfOwner(const QString& outline, const QString& holder) { LoadPhrases(outline, true, holder); }
  void LoadPhrasesOfAllOwners(const QString& outline) { LoadPhrases(outline, false, QString()); }

  BatchGrid& Outlines() { return *outlines_; }
  BatchGrid& Phrases() { return *phrases_; }
  // The outline of the outline list's current row (empty when none).
  QString CurrentOutline() const;
  // A value of the phrase grid's current row (empty when the grid has none).
  QString CurrentPhrase(const QString& field) const;

  // "复制" and "粘贴" at the mouse position for a text box.
  static QMenu* AttachCopyPasteMenu(QTextEdit* box);

 private:
  void LoadPhrases(const QString& outline, bool ofOneOwner, const QString& holder);

  std::unique_ptr<BatchGrid> outlines_;
  std::unique_ptr<BatchGrid> phrases_;
};

}  // namespace velmora
