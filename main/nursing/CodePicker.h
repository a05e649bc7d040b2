#pragma once
// The disease-code and surgery-code pickers: a search box over a dictionary list. Typing filters the list
// (custom code, pinyin code, code or name containing the text); Enter in the box, a double-click or a
// character key in the list picks the current row into the front page — the name into the front page's field
// "Edit"N that asked, the code into the field beside it — and closes the picker.

#include <QDialog>
#include <memory>

#include "platform/db/Query.h"
#include "platform/db/RecordSetModel.h"

class QLabel;
class QLineEdit;
class QSortFilterProxyModel;
class QTableView;
class QToolBar;
class QToolButton;

namespace velmora {

class TForm_Basy;

class CodePicker : public QDialog {
  Q_OBJECT

 public:
  struct Dictionary {
    const char* table;
    const char* queryName;
    const char* codeColumn;
    const char* nameColumn;
    QStringList shownColumns;  // empty: every column
    std::vector<int> columnWidths;
    bool editable;
    QSize size;
  };

  CodePicker(const Dictionary& dictionary, QWidget* parent);
  ~CodePicker() override;

  QToolBar* AdvToolBar1 = nullptr;
  QToolButton* AdvToolBarButton1 = nullptr;  // 确定 (no action)
  QToolButton* AdvToolBarButton2 = nullptr;  // 退出
  QLabel* Label1 = nullptr;                  // 代码
  QLineEdit* Edit1 = nullptr;                // the search box
  QTableView* DBGrid1 = nullptr;
  platform::Query* Query() { return query_.get(); }
  // The rows the list shows after the filter.
  int ShownRowCount() const;

  void FormCreate();
  void FormShow();  // run by the opener as the picker is shown
  void Edit1Change();
  void Pick();
  void AdvToolBarButton2Click();

  // The front page whose fields the picker fills (by default the one created at start-up).
  void SetFrontPage(TForm_Basy* page) { frontPage_ = page; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  // The front page's request: its key text and the number N of its name field.
  virtual QString RequestKey(const TForm_Basy& page) const = 0;
  virtual int RequestTarget(const TForm_Basy& page) const = 0;
  virtual bool AcceptsTarget(int target) const = 0;
  virtual int CodeFieldOf(int target) const = 0;

 private:
  TForm_Basy* FrontPage() const;
  void MoveCurrentRow(int step);
  void DeleteCurrentRow();

  const Dictionary& dictionary_;
  std::unique_ptr<platform::Query> query_;
  std::unique_ptr<platform::RecordSetModel> model_;
  QSortFilterProxyModel* filter_ = nullptr;
  TForm_Basy* frontPage_ = nullptr;
};

class TForm_Jbbm : public CodePicker {
  Q_OBJECT
 public:
  explicit TForm_Jbbm(QWidget* parent = nullptr);
  static const Dictionary& Fields();

 protected:
  QString RequestKey(const TForm_Basy& page) const override;
  int RequestTarget(const TForm_Basy& page) const override;
  bool AcceptsTarget(int target) const override { return target <= 82; }
  int CodeFieldOf(int target) const override { return target + 1; }
};

class TForm_Ssbm : public CodePicker {
  Q_OBJECT
 public:
  explicit TForm_Ssbm(QWidget* parent = nullptr);
  static const Dictionary& Fields();

 protected:
  QString RequestKey(const TForm_Basy& page) const override;
  int RequestTarget(const TForm_Basy& page) const override;
  bool AcceptsTarget(int target) const override { return target >= 100 && target <= 163; }
  int CodeFieldOf(int target) const override { return target - 3; }
};

// The instances created at start-up, which the front page uses.
extern TForm_Jbbm* Form_Jbbm;
extern TForm_Ssbm* Form_Ssbm;

}  // namespace velmora
