#pragma once
// The temperature chart window: the weekly chart of the selected in-patient drawn on an image, one week of
// 7 days and 42 four-hour slots at a time, chosen in the week list, and printed on one A4 page (also as a
// blank form). Opened from the data page's 打印 with the caption "体温单".

#include <QDialog>
#include <QImage>
#include <functional>

class QComboBox;
class QLabel;
class QScrollArea;
class QLineEdit;
class QPainter;
class QPagedPaintDevice;
class QPushButton;
class QTabWidget;

namespace velmora {

class TForm_Zck;
struct ChartHeading;

class TForm_Twd : public QDialog {
  Q_OBJECT

 public:
  TForm_Twd(TForm_Zck& mainWindow, QWidget* parent = nullptr);
  ~TForm_Twd() override;

  QScrollArea* ScrollBox1 = nullptr;  // scrolls the left panel and the chart when the window is smaller
  QTabWidget* PageControl1 = nullptr;
  QComboBox* ComboBox1 = nullptr;     // 周数
  QPushButton* Button1 = nullptr;     // 打印
  QPushButton* Button2 = nullptr;     // 打印空白页
  QPushButton* Button3 = nullptr;     // 退出
  QLineEdit* Edit1 = nullptr;         // 住院号
  QLineEdit* Edit2 = nullptr;         // 姓名
  QLineEdit* Edit3 = nullptr;         // 年龄
  QLineEdit* Edit4 = nullptr;         // 床位号
  QLineEdit* Edit5 = nullptr;         // 性别
  QLineEdit* Edit6 = nullptr;         // 住院科室
  QLineEdit* Edit7 = nullptr;         // 入院日期
  QWidget* Panel1 = nullptr;          // the printable panel
  QWidget* Panel2 = nullptr;          // inner panel: title bands and chart
  QLabel* Panel3 = nullptr;           // title band: the hospital name
  QLabel* Panel4 = nullptr;           // title band: "体 温 单"
  QLabel* Image1 = nullptr;           // the chart
  // Hidden commands.
  QPushButton* Button9 = nullptr;     // 查询9
  QPushButton* Button5 = nullptr;     // 绘图5 点 线
  QPushButton* Button6 = nullptr;     // 清空6
  QPushButton* Button4 = nullptr;     // 绘制框架4
  QPushButton* Button7 = nullptr;     // 写字3
  QPushButton* Button8 = nullptr;     // 竖线2
  QPushButton* Button10 = nullptr;    // 横线1
  QPushButton* Button11 = nullptr;    // 绘制住院日数和天数手术天数,出入量7

  // Fills the fields and the hospital name from the working context, then finds the weeks. False when the
  // patient has no chart data: the message is shown and the window is closed without a chart.
  bool FormShow();

  const QImage& Chart() const { return chart_; }
  int ShownWeek() const { return shownWeek_; }

  // Operations.
  bool FindWeeks();
  void DrawWeek();
  void ClearChart();
  void DrawFrame();
  void PrintChart();       // 打印
  void PrintBlankPage();   // 打印空白页
  void ComboBox1Change();

  // Renders the inner panel onto one page of `device` (A4), as printed.
  void RenderPage(QPagedPaintDevice& device);

  // How the print preview is shown (a test replaces it); by default a modal print preview of the page.
  using PreviewRunner = std::function<void(TForm_Twd&)>;
  static PreviewRunner SetPreviewRunner(PreviewRunner runner);

 private:
  void BuildLeftPanel(QWidget* content);
  void BuildPrintablePanel(QWidget* content);
  void ShowChart();
  void ShowTitleBands();
  ChartHeading Heading() const;

  TForm_Zck& main_;
  QImage chart_;
  int shownWeek_ = 0;
};

// Opens the chart window of the main window's selected patient, modally, with the caption "体温单".
void OpenTemperatureChart(TForm_Zck& mainWindow);

}  // namespace velmora
