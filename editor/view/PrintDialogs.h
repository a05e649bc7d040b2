#pragma once
// The print option dialogs, run modally before a print job or preview:
//   CPrintParamDlg (308 "打印参数设置"): scale or fit to a paper, mirror, page background, selected objects only,
//     monochrome, tiled printing (asking the gaps with CTilePrintDlg), the printer setup and the way on to
//     oversize printing;
//   COversizePrintDlg (360 "特大页面打印"): one page spread across or down a number of sheets, or at a scale,
//     with COversizeOptionDlg (365 "特大页面打印选项") choosing the basis (printer paper or screen page);
//   CTilePrintDlg (373 "平铺打印设置"): the gaps between tiles and the gap marks.
// Each keeps its values in public members, read when it closes with OK. Controls carry their resource numbers as
// object names ("1278", "1335" …).

#include <QDialog>
#include <functional>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace pellon {

class CTilePrintDlg : public QDialog {
 public:
  static constexpr int kId = 373;
  explicit CTilePrintDlg(QWidget* parent = nullptr, int gapX = 0, int gapY = 0, bool marks = true);
  int m_gapX = 0;  // millimetres, 0..100
  int m_gapY = 0;
  bool m_marks = true;

  void accept() override;

 private:
  QSpinBox* m_gapXBox;
  QSpinBox* m_gapYBox;
  QCheckBox* m_marksBox;
};

class COversizeOptionDlg : public QDialog {
 public:
  static constexpr int kId = 365;
  explicit COversizeOptionDlg(QWidget* parent = nullptr, bool byPaper = true);
  bool m_byPaper = true;  // the printer paper; false the screen page

  void accept() override;

 private:
  QRadioButton* m_paper;
};

class COversizePrintDlg : public QDialog {
 public:
  static constexpr int kId = 360;
  explicit COversizePrintDlg(QWidget* parent = nullptr);
  int m_mode = 2;          // 0 across n sheets, 1 down n sheets, 2 at a scale
  bool m_byPaper = true;
  int m_scale = 100;       // 10..1000
  int m_across = 1;        // 1..10
  int m_down = 1;          // 1..10

  void accept() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void OnOptions();
  QButtonGroup* m_modes;
  QSpinBox* m_acrossBox;
  QSpinBox* m_downBox;
  QSpinBox* m_scaleBox;
};

class CPrintParamDlg : public QDialog {
 public:
  static constexpr int kId = 308;
  // printerSetup runs the application's printer setup (button "设置打印机").
  explicit CPrintParamDlg(QWidget* parent = nullptr, std::function<void()> printerSetup = {});
  // Takes the initial values from the members (call after setting them, before running).
  void Load();

  int m_scaleMode = 0;      // 0 a percentage, 1 fit to the paper of m_paper
  int m_paper = 0;          // 0 "无缩放", 1..8 the first eight papers of the paper table
  int m_scale = 100;        // 10..400
  bool m_oversize = false;  // closed through "特大页面打印"
  bool m_tile = false;
  int m_tileGapX = 0, m_tileGapY = 0;
  bool m_tileMarks = true;
  bool m_mirror = false;
  bool m_background = false;
  bool m_selectedOnly = false;
  bool m_monochrome = false;

  void accept() override;

 private:
  void OnTileToggled(bool on);
  QRadioButton* m_scaleRadio;
  QRadioButton* m_fitRadio;
  QSpinBox* m_scaleBox;
  QComboBox* m_paperBox;
  QCheckBox* m_mirrorBox;
  QCheckBox* m_backgroundBox;
  QCheckBox* m_selectedBox;
  QCheckBox* m_monoBox;
  QCheckBox* m_tileBox;
  QPushButton* m_oversizeButton;
  std::function<void()> m_printerSetup;
};

}  // namespace pellon
