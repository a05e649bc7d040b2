#pragma once
// The image annotation editor: CImageEditDlg ("图像标注处理") hosts the frame CEditDIBFrame (the annotation
// tool bar above the view), the scroll view CEditDIBView shows the picture with its annotations and routes
// the mouse to the tools, and CEditDIBDoc owns the objects. "保存" burns every annotation into the picture and
// writes it to the file the dialog was given (BMP, or JPEG of quality 100, by its extension); the dialog then
// ends accepted with that path. CImageSizeDlg ("图像属性") sets the size at which the record shows the picture.

#include <QAbstractScrollArea>
#include <QCursor>
#include <QDialog>
#include <QImage>
#include <QToolBar>
#include <memory>
#include <string>
#include <vector>

class QAction;
class QLineEdit;
class QTimer;

namespace structured::annot {

class CAnnotObj;
class CEditDIBDoc;
class CImageEditDlg;

// Command identifiers of the tool bar.
enum AnnotCommand : int {
  ID_SAVE = 32852, ID_IMAGE_SIZE = 32768, ID_TOOL_SELECT = 32863, ID_TOOL_LINE = 32866, ID_TOOL_RECT = 32867,
  ID_TOOL_ROUNDRECT = 32868, ID_TOOL_ELLIPSE = 32869, ID_TOOL_POLYGON = 32870, ID_TOOL_ARROW = 32873,
  ID_TOOL_TEXT = 32874, ID_TOOL_ANGLE = 32875, ID_TOOL_ERASER = 32885, ID_TOOL_AIRBRUSH = 32769,
  ID_DELETE_ANNOTATION = 32864, ID_ANNOTATION_PROPS = 32886
};

// A 24-bit picture (blue, green, red; rows bottom-up, each padded to 4 bytes) as an image, and back.
QImage ImageFromDib(const std::string& pixels, int width, int height);
std::string DibFromImage(const QImage& image);
// The bytes of a BMP file of an image: 14-byte file header (pixel offset 54), 40-byte info header, rows.
std::string BmpFileBytes(const QImage& image);

// The editor's own pointer pictures: 139 the freehand polygon outline (hot spot (11, 20)), 201 the eraser
// ((0, 0)) and 233 the airbrush ((7, 22)), each 32 x 32. Any other number gives the arrow.
QCursor AnnotCursor(int resource);

class CEditDIBView : public QAbstractScrollArea {
 public:
  explicit CEditDIBView(QWidget* parent = nullptr);
  ~CEditDIBView() override;

  void SetHost(CImageEditDlg* host) { host_ = host; }
  // Copies the picture; `path` is where a save writes it (its extension chooses the format).
  void SetImage(const std::string& pixels, int width, int height, int displayWidth, int displayHeight,
                const std::string& path);

  // --- services of the tools and objects ---
  void Add(CAnnotObj* object);
  void Remove(CAnnotObj* object);
  CAnnotObj* ObjectAt(const QPoint& point) const;
  void Select(CAnnotObj* object, bool add);
  void SelectWithinRect(const QRect& rect, bool add);
  void Deselect(CAnnotObj* object);
  void RemoveFromSelection(CAnnotObj* object);
  bool IsSelected(const CAnnotObj* object) const;
  void CloneSelection();
  void InvalObj(const CAnnotObj* object);
  void RepaintAll();
  // The dotted rubber band: drawing the same rectangle twice removes it.
  void DrawNetRect(const QRect& rect);
  QRect NetRect() const { return netRect_; }
  QPoint PictureToScreen(const QPoint& point) const;
  void SetCapture() { captured_ = true; }
  void ReleaseCapture() { captured_ = false; }
  bool HasCapture() const { return captured_; }
  void SetPointerShape(Qt::CursorShape shape);
  void SetPointerShape(const QCursor& cursor);

  const std::vector<CAnnotObj*>& Selection() const { return selection_; }
  CEditDIBDoc* Document() const { return document_.get(); }
  const QImage& Picture() const { return picture_; }
  int DisplayWidth() const { return displayWidth_; }
  int DisplayHeight() const { return displayHeight_; }
  QColor PaintColor() const { return paintColor_; }

  // --- mouse input in window coordinates (picture = window + scroll position) ---
  void MouseDown(int flags, QPoint window);
  void MouseUp(int flags, QPoint window);
  void MouseMove(int flags, QPoint window);
  void MouseDoubleClick(int flags, QPoint window);
  QPoint ToPicture(QPoint window) const;

  // --- commands ---
  void OnCommand(int id);
  // Whether a command's button is enabled and pushed.
  bool IsCommandEnabled(int id) const;
  bool IsCommandChecked(int id) const;
  // The eraser's and airbrush's stroke at a picture position.
  void PaintAt(QPoint point);
  // Burns the annotations into the picture and writes it; true when the file was written.
  bool OnSave();
  void OnDeleteAnnotation();
  void OnImageSize();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void UpdateScrollRange();
  void ChoosePaintColor();

  CImageEditDlg* host_ = nullptr;
  std::unique_ptr<CEditDIBDoc> document_;
  std::vector<CAnnotObj*> selection_;
  QImage picture_;
  int width_ = 0, height_ = 0, displayWidth_ = 0, displayHeight_ = 0;
  std::string path_;
  QColor paintColor_ = Qt::black;
  QPoint lastPaintPoint_;
  QRect netRect_;
  bool captured_ = false;
};

class CAnnotToolBar : public QToolBar {
 public:
  explicit CAnnotToolBar(QWidget* parent = nullptr);
  QAction* Action(int id) const;
  // The enabled and pushed states follow the current tool and the view's selection.
  void UpdateStates(const CEditDIBView& view);

 protected:
  void paintEvent(QPaintEvent* event) override;
};

class CEditDIBFrame : public QWidget {
 public:
  explicit CEditDIBFrame(QWidget* parent = nullptr);
  CEditDIBView* View() const { return view_; }
  CAnnotToolBar* ToolBar() const { return toolBar_; }
  // The 200-millisecond update of the buttons' states.
  void UpdateCommandStates();

 private:
  CAnnotToolBar* toolBar_;
  CEditDIBView* view_;
  QTimer* timer_;
};

class CImageEditDlg : public QDialog {
 public:
  explicit CImageEditDlg(QWidget* parent = nullptr);
  // Sets up the editor with the picture; call before exec().
  void InitDialog();
  // The save command's acceptance: the written file's path, and the dialog ends accepted.
  void Accept(const std::string& path);
  CEditDIBFrame* Frame() const { return frame_; }

  const std::string* pixels = nullptr;
  int width = 0, height = 0;
  int displayWidth = 0, displayHeight = 0;
  // In: the path a save writes to; out, after a save: the written file.
  std::string name;

 private:
  CEditDIBFrame* frame_;
};

class CImageSizeDlg : public QDialog {
 public:
  explicit CImageSizeDlg(QWidget* parent = nullptr);
  int DoModal();
  void LoadControls();
  // A percentage edited: the matching display size follows it.
  void OnPercentChanged(bool widthBox);
  void accept() override;

  int width = 0, height = 0, displayWidth = 0, displayHeight = 0;
  int widthPercent = 0, heightPercent = 0;

 private:
  bool ReadControls();
  QLineEdit* boxes_[6];  // width, height, display width, display height, width %, height %
  bool ready_ = false;
};

}  // namespace structured::annot
