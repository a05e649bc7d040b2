#pragma once
// The print form "打印文件": prints the stored record document of the patient and record type selected in the
// main window through its own document editor, read-only, in clean mode (revisions accepted in the loaded copy)
// or original mode; records who printed and when in the record's row and, by the record's trace mode, moves it
// to the next trace number. Continued printing covers the page above and below a band with white pictures so
// that the new part of a record prints onto a sheet that carries the earlier part. The form also carries the
// record page upload (hidden commands): each page as a JPEG picture in an XML record, scrambled, one row of the
// exchange table Original per page.
//
// The form never stores the document: accepted revisions and mask pictures exist only in its own copy. Without
// a connected editor control the print commands stay disabled.

#include <QDialog>
#include <memory>

#include "main/nursing/RecordPrinting.h"
#include "main/nursing/RecordUpload.h"

class QCheckBox;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QSplitter;
class QToolBar;
class QToolButton;

namespace velmora {

class DocumentEditor;
class TForm_Zck;

class TForm_Prints : public QDialog {
  Q_OBJECT

 public:
  explicit TForm_Prints(TForm_Zck& mainWindow, QWidget* parent = nullptr);
  ~TForm_Prints() override;

  QToolBar* ToolBar1 = nullptr;
  QToolButton* ToolButton1 = nullptr;   // 打印
  QToolButton* ToolButton4 = nullptr;   // 打印设置
  QToolButton* ToolButton2 = nullptr;   // 退出
  QToolButton* ToolButton10 = nullptr;  // createXML (not shown)
  QToolButton* ToolButton5 = nullptr;   // 读出 (not shown)
  QToolButton* ToolButton6 = nullptr;   // Message (not shown)
  QWidget* Panel1 = nullptr;
  QRadioButton* RadioButton1 = nullptr;  // 清洁模式
  QRadioButton* RadioButton2 = nullptr;  // 原始模式
  QCheckBox* CheckBox1 = nullptr;        // 续打模式
  QSpinBox* SpinEdit1 = nullptr;         // 续打上面位置
  QSpinBox* SpinEdit2 = nullptr;         // 续打下面位置
  QSplitter* Splitter1 = nullptr;
  QWidget* MyMemoHost = nullptr;         // where the editor control sits (object name "MyMemo")
  QWidget* Panel2 = nullptr;             // mask commands (never shown)
  QPushButton* Button1 = nullptr;        // 插入上彩图片
  QPushButton* Button2 = nullptr;        // 插入下彩图片
  QPushButton* Button3 = nullptr;        // 删除彩色图片
  QPushButton* Button4 = nullptr;        // 插入新图片
  QPushButton* Button5 = nullptr;        // 锁定对象
  QPushButton* Button6 = nullptr;        // 删除白色图片
  QWidget* Panel3 = nullptr;             // read-back commands (never shown)
  QPlainTextEdit* Memo2 = nullptr;
  QPlainTextEdit* Memo3 = nullptr;
  QPushButton* Button8 = nullptr;        // 解密Memo2到Memo3中

  DocumentEditor& MyMemo() const { return *editor_; }
  bool DocumentShown() const;

  void FormCreate();
  void FormShow();
  void RadioButton1Click();  // clean mode
  void RadioButton2Click();  // original mode
  void ToolButton1Click();   // 打印
  void ToolButton4Click();   // 打印设置
  void ToolButton2Click();   // 退出
  void SpinEdit1Change();
  void SpinEdit2Change();
  void Button1Click();
  void Button2Click();
  void Button3Click();
  void Button4Click();
  void Button5Click();
  void Button6Click();
  // The upload (TForm_Prints_Upload.cpp).
  void ToolButton10Click();  // createXML
  void ToolButton5Click();   // 读出
  void Button8Click();       // 解密Memo2到Memo3中
  void ToolButton6Click();   // Message

  // The folder of the page pictures (the data folder's Export).
  static QString ExportFolder();

 private:
  void BuildToolBar();
  void BuildModePanel();
  void BuildHiddenPanels();
  void LoadDocument(bool clean);
  void InsertMask(const MaskPicture& mask);
  void UploadPage(const UploadFields& fields, const UploadSettings& settings, const QString& serial, int page);

  TForm_Zck& main_;
  std::unique_ptr<DocumentEditor> editor_;
};

extern TForm_Prints* Form_Prints;

// Creates the print form over the main window, gives it the caption "打印文件", shows it modally and frees it.
void OpenPrintForm(TForm_Zck& mainWindow, const QString& caption = QString());

// The main window's "打印文件": fills CurrentUploadFields, checks that a record type is open, that the operator
// may print it and that it is saved, then opens the print form.
void NDYWJClick(TForm_Zck& mainWindow);

}  // namespace velmora
