#pragma once
// "文件续打": prints the rest of a record page onto a sheet that already carries the earlier part. The operator
// marks the band still to be printed; the page above and below it is covered by blank pictures placed in the open
// record and locked, so those parts print blank. Positions are tenths of a millimetre from the page's top-left.
//
// While adjusting, two coloured markers show the covered areas: "mirv" at the top (0 to U) and "xmirv" at the
// bottom (L to 3000). "确定" replaces them by the locked blank covers "Plov" and "xPlov", which stay in the
// document until the next continuation print removes them when the form opens.

#include <QDialog>
#include <QString>

class QLineEdit;
class QPushButton;
class QSpinBox;

namespace velmora {

class DocumentEditor;

class TForm_Wjxd : public QDialog {
  Q_OBJECT

 public:
  // Opens on the record editor: removes the covers of an earlier continuation print and places the markers.
  explicit TForm_Wjxd(DocumentEditor& editor, QWidget* parent = nullptr);

  // The coloured marker and the blank cover (in the data folder; written there when missing).
  static QString MarkerPicture();
  static QString BlankPicture();
  // Writes the two pictures into the data folder where they are missing; false when one cannot be written.
  static bool EnsurePictures();

  QLineEdit* Edit1 = nullptr;  // "续打上面位置", read-only
  QSpinBox* UpDown1 = nullptr;
  QLineEdit* Edit2 = nullptr;  // "续打下面位置", read-only
  QSpinBox* UpDown2 = nullptr;
  QPushButton* BtnOk = nullptr;          // "确定"
  QPushButton* BtnExit = nullptr;        // "退出"
  QPushButton* BtnUpperMarker = nullptr; // "插入上彩图片"
  QPushButton* BtnLowerMarker = nullptr; // "插入下彩图片"
  QPushButton* BtnDeleteMarkers = nullptr;  // "删除彩色图片"
  QPushButton* Button7 = nullptr;        // "插入新图片": both covers
  QPushButton* Button3 = nullptr;        // "插入新图片": the upper cover only
  QPushButton* BtnDeleteCover = nullptr; // "删除图片"
  QPushButton* BtnLock = nullptr;        // "锁定对象"
  QPushButton* BtnPreview = nullptr;     // "预览"

  void UpDown1Click();  // the upper position changed: the lower marker follows 200 below it
  void UpDown2Click();  // the lower position changed
  void OkClick();
  void ExitClick();
  // Escape and the window's close button leave as 退出 does: the coloured markers go.
  void reject() override;
  void InsertUpperMarker();
  void InsertLowerMarker();
  void DeleteMarkers();
  void InsertBothCovers();
  void InsertUpperCover();
  void DeleteLowerCover();
  void LockCovers();
  void PreviewClick();

 private:
  int Upper() const;
  int Lower() const;
  void ShowLower(int value);
  // Places a picture from the left edge 0 to 2500 (wider than the page) and names it.
  void PlacePicture(const QString& name, const QString& picture, int top, int bottom);

  DocumentEditor& editor_;
};

}  // namespace velmora
