#pragma once
// The page-setup sheet "页面设置": the paper page CPropertySetupPage (paper, orientation, size, header print
// style) and the margin page CPropertySetupMargin, shown for the current document; RunPageSetup applies what
// they return and lays the document out again. Lengths are millimetres.

#include <QDialog>
#include <QWidget>
#include <string>

class QButtonGroup;
class QComboBox;
class QLineEdit;
class QTabWidget;

namespace structured {

class CDocBody;
class CEditEngine;

// The paper table's services for the dialogs: whether a name is one of the table's names (exactly), its
// size in millimetres ("Custom" leaves both unchanged), and the names in table order in a combo box.
bool IsKnownPaperName(const std::string& name);
void GetPaperSize(const std::string& name, double& width, double& height);
void FillPaperCombo(QComboBox* box);

class CPropertySetupPage : public QWidget {
 public:
  explicit CPropertySetupPage(CDocBody* document, QWidget* parent = nullptr);
  void InitDialog();
  // The paper box's choice: the size boxes show the chosen paper's size ("Custom" keeps what is typed).
  void OnPaperChanged();

  int orientation = 0;  // 0 portrait, 1 landscape
  QString height;
  QString width;
  int paperIndex = -1;
  QString pageCount;
  int headerPrintStyle = 0;
  void ReadControls();

 private:
  CDocBody* document_;
  QComboBox* paper_;
  QButtonGroup* orientation_;
  QLineEdit* height_;
  QLineEdit* width_;
  QLineEdit* pageCount_;
  QLineEdit* headerStyle_;
};

class CPropertySetupMargin : public QWidget {
 public:
  explicit CPropertySetupMargin(CDocBody* document, QWidget* parent = nullptr);
  void InitDialog();
  void ReadControls();
  // Whether the page was ever shown (its top box holds text).
  bool WasShown() const;

  QString bottom, footer, header, left, right, top, gutter;

 private:
  CDocBody* document_;
  QLineEdit* boxes_[7];  // bottom, footer, header, left, right, top, gutter
};

class CPageSetupSheet : public QDialog {
 public:
  explicit CPageSetupSheet(CDocBody* document, QWidget* parent = nullptr);
  CPropertySetupPage* PaperPage() const { return paper_; }
  CPropertySetupMargin* MarginPage() const { return margin_; }
  QTabWidget* Tabs() const { return tabs_; }
  void accept() override;

 private:
  QTabWidget* tabs_;
  CPropertySetupPage* paper_;
  CPropertySetupMargin* margin_;
};

// The page-setup command for the current document (nothing in the read-only modes): true when confirmed
// and applied.
bool RunPageSetup(CEditEngine& engine, QWidget* parent);

}  // namespace structured
