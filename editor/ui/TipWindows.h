#pragma once
// Two small pop-up windows of transient text:
//   CTopCellTip: the editing view's delayed tooltip. SetTipText starts the delay (500 ms); the tip shows
//     below and to the right of the mouse when the mouse has not moved, and vanishes on a key, a mouse button
//     or a move of more than 2 pixels.
//   CFontSampleTip: the sample shown beside the font-name and font-size boxes while their list is open.

#include <QFont>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <string>

namespace pellon {

class CTopCellTip : public QWidget {
 public:
  static constexpr int kTimerId = 50;
  static constexpr int kShowDelayMs = 500;
  static constexpr int kOffsetX = 20;
  static constexpr int kOffsetY = 5;

  CTopCellTip();
  ~CTopCellTip() override;

  // Creates the (hidden) window owned by the view's window; true on success.
  bool Create(QWidget* owner);
  // Asks for the tip with a note text (code page 936). Nothing happens while the mouse is outside the owner's
  // client area or still at the position of the last request.
  void SetTipText(const std::string& text);
  // The delay ran out: shows the tip when the mouse is still exactly at the requested position.
  void OnTimer();
  void Hide();

  bool IsWaiting() const { return m_timer.isActive(); }
  bool IsTipShown() const { return ShownTip() == this; }
  const QString& Text() const { return m_text; }
  QRect HotRect() const { return m_hotRect; }
  static CTopCellTip* ShownTip();
  static int InstanceCount();

 protected:
  void paintEvent(QPaintEvent* event) override;

 public:
  class Watcher;

 private:
  void Show();

  QWidget* m_owner = nullptr;
  QString m_text;
  int m_offsetX = kOffsetX;
  int m_offsetY = kOffsetY;
  QRect m_hotRect;
  QPoint m_lastPos;
  bool m_created = false;
  QTimer m_timer;
};

class CFontSampleTip : public QWidget {
 public:
  static constexpr int kDefaultCharset = 1;
  static constexpr int kGb2312Charset = 134;

  CFontSampleTip();
  // Makes the window owned by the font box with a sample text.
  bool Create(QWidget* parent, const QString& sample);
  void SetSampleText(const QString& text) { m_sample = text; }
  const QString& SampleText() const { return m_sample; }
  // Shows the sample in a font (height 18 pixels) at a screen position; nothing for an empty or unchanged name.
  void ShowFontName(int x, int y, const QString& name);
  // Shows the sample in 宋体 at a height in pixels; nothing for an unchanged height.
  void ShowFontSize(int x, int y, int height);

  const QString& FontName() const { return m_fontName; }
  int FontHeight() const { return m_height; }
  int Charset() const { return m_charset; }
  const QFont& SampleFont() const { return m_font; }
  int ShowCount() const { return m_showCount; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void Place(int x, int y);

  QFont m_font;
  QString m_fontName;
  int m_height = 0;
  int m_charset = 0;
  QString m_sample = QStringLiteral("ABC");
  int m_showCount = 0;
};

}  // namespace pellon
