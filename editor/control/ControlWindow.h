#pragma once
// CControlWindow: the control's window. From top to bottom it holds the bars (menu bar, main tool bar and
// format tool bar, hidden until the host asks for them) and the editor frame, which takes the rest. Keys and
// typed text that reach the window go on to the frame.

#include <QTimer>
#include <QWidget>
#include <functional>
#include <string>

#include "editor/ui/UiMessages.h"

namespace pellon {

class CEditorBars;
class COFrame;
class CPellonOCX2Ctrl;

class CControlWindow : public QWidget {
 public:
  // What the format bar's boxes change: the font name (UTF-8) and the size code of the selected text.
  struct FontTarget {
    std::function<void(const std::string&)> name;
    std::function<void(int)> size;
  };

  CControlWindow(CPellonOCX2Ctrl* control, QWidget* parent);

  COFrame* Frame() const { return m_frame; }
  CEditorBars* Bars() const { return m_bars; }
  void SetFontTarget(FontTarget target) { m_fontTarget = std::move(target); }

  // Shows the bars above the frame, or hides them and lets the frame fill the window.
  void ShowBars(bool show);
  bool BarsShown() const { return m_showBars; }
  // The bars' buttons follow the view's command states; the zoom box shows the view's zoom.
  void UpdateBars();

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;

 private:
  void LayoutBars();
  void OnBarMessage(const UiMessage& message);
  void ApplyZoomEntry(int entry);
  void ApplyTypedZoom();
  void ApplyTypedSize();
  void ShowViewZoom();

  COFrame* m_frame = nullptr;
  CEditorBars* m_bars = nullptr;
  bool m_showBars = false;
  QTimer m_idle;
  FontTarget m_fontTarget;
};

}  // namespace pellon
