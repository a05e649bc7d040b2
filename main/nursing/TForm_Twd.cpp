/*
 * Draws a patient's temperature chart week by week into an image, shows it and prints it.
 * OpenTemperatureChart has FormShow copy the patient's data into the edit fields; FindWeeks then
 * fills the week list and DrawWeek loads and paints the first week. The drawing commands paint
 * into chart_, and ShowChart must follow to bring the result to the screen. RenderPage prints from
 * that same image, so paper carries whatever was drawn last. shownWeek_ remembers the week on the
 * chart, with 0 for none.
 */
#include "main/nursing/TForm_Twd.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPageLayout>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>

#include "main/nursing/TwdChart.h"
#include "main/workstation/FormSupport.h"
#include "main/workstation/LoginGlobals.h"
#include "main/workstation/TForm_Zck.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/win/MessageBox.h"

namespace velmora {
namespace {

constexpr int kLeftWidth = 145;
constexpr int kPanelWidth = 750;
constexpr int kPanelHeight = 1045;
// The two band heights serve both the labels on screen and RenderPage. Together they take 73
// pixels, which leaves 1045 - 73 = 972 for the chart.
constexpr int kFirstBandHeight = 46;
constexpr int kSecondBandHeight = 27;

// One runner shared by all charts, created empty at first use. While it is empty, PrintChart opens
// the real preview dialog.
TForm_Twd::PreviewRunner& Preview() {
  static TForm_Twd::PreviewRunner runner;
  return runner;
}

QFont SongFont(int pixels, bool bold = false) {
  QFont font(QStringLiteral("宋体"));
  font.setPixelSize(pixels);
  font.setBold(bold);
  return font;
}

QLabel* TitleBand(QWidget* parent, const char* name, int height, const QFont& font) {
  auto* band = new QLabel(parent);
  band->setObjectName(name);
  band->setFixedHeight(height);
  band->setAlignment(Qt::AlignCenter);
  band->setFont(font);
  band->setAutoFillBackground(true);
  QPalette palette = band->palette();
  palette.setColor(QPalette::Window, Qt::white);
  palette.setColor(QPalette::WindowText, Qt::black);
  band->setPalette(palette);
  band->hide();  // until the frame is first drawn
  return band;
}

}  // namespace

TForm_Twd::TForm_Twd(TForm_Zck& mainWindow, QWidget* parent)
    : QDialog(parent), main_(mainWindow), chart_(twd::kImageWidth, twd::kImageHeight, QImage::Format_RGB32) {
  setObjectName("Form_Twd");
  setWindowTitle("体温单");
  // 96 / 0.0254 gives 3779.5 dots per metre, rounded up. RenderPage gives its page image the same
  // density.
  chart_.setDotsPerMeterX(3780);  // 96 dots per inch
  chart_.setDotsPerMeterY(3780);
  chart_.fill(Qt::white);
  setWindowState(Qt::WindowMaximized);
  // The left panel and the printable panel keep their sizes; a smaller window scrolls them.
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  ScrollBox1 = new QScrollArea(this);
  ScrollBox1->setObjectName("ScrollBox1");
  layout->addWidget(ScrollBox1);
  auto* content = new QWidget;
  content->setObjectName("ScrollContent1");
  // 895 by 1066 pixels. The extra 21 is the offset at which BuildPrintablePanel places Panel1, so
  // change both together.
  content->setFixedSize(kLeftWidth + kPanelWidth, kPanelHeight + 21);
  ScrollBox1->setWidget(content);
  BuildLeftPanel(content);
  BuildPrintablePanel(content);
  resize(kLeftWidth + kPanelWidth + 40, kPanelHeight + 40);
}

TForm_Twd::~TForm_Twd() = default;

// Hands back the runner that was set before, so a caller can put it back afterwards. An empty
// runner restores the normal preview.
TForm_Twd::PreviewRunner TForm_Twd::SetPreviewRunner(PreviewRunner runner) {
  PreviewRunner previous = std::move(Preview());
  Preview() = std::move(runner);
  return previous;
}

void TForm_Twd::BuildLeftPanel(QWidget* content) {
  PageControl1 = new QTabWidget(content);
  PageControl1->setObjectName("PageControl1");
  PageControl1->setGeometry(0, 0, kLeftWidth, kPanelHeight + 21);
  PageControl1->setFont(SongFont(13));
  auto* sheet = new QWidget;
  PageControl1->addTab(sheet, "体温单");
  auto* layout = new QVBoxLayout(sheet);
  layout->addWidget(new QLabel("周数:", sheet));
  ComboBox1 = new QComboBox(sheet);
  ComboBox1->setObjectName("ComboBox1");
  layout->addWidget(ComboBox1);
  auto button = [this](QPushButton*& member, const char* name, const char* caption, QWidget* parent) {
    member = new QPushButton(QString::fromUtf8(caption), parent);
    member->setObjectName(name);
    // Keeps the Enter key from pressing one of these buttons, which QDialog would otherwise allow
    // for any push button in it.
    member->setAutoDefault(false);
    return member;
  };
  layout->addWidget(button(Button1, "Button1", "打印", sheet));
  layout->addWidget(button(Button2, "Button2", "打印空白页", sheet));
  layout->addWidget(button(Button3, "Button3", "退出", sheet));
  auto* fields = new QFormLayout;
  // The fields are more than display: the database queries take the patient number from Edit1 and
  // the admission date from Edit7, and Heading reads all seven. They are read-only, so the values
  // stay those FormShow put in.
  auto field = [&](QLineEdit*& member, const char* name, const char* label) {
    member = new QLineEdit(sheet);
    member->setObjectName(name);
    member->setReadOnly(true);
    ShowHeadOfValue(member);
    fields->addRow(QString::fromUtf8(label), member);
  };
  field(Edit1, "Edit1", "住院号");
  field(Edit2, "Edit2", "姓名");
  field(Edit3, "Edit3", "年龄");
  field(Edit4, "Edit4", "床位号");
  field(Edit5, "Edit5", "性别");
  field(Edit6, "Edit6", "住院科室");
  field(Edit7, "Edit7", "入院日期");
  layout->addLayout(fields);
  layout->addStretch(1);

  // Hidden commands the window clicks itself.
  const std::pair<QPushButton**, const char*> hidden[] = {
      {&Button9, "查询9"},  {&Button5, "绘图5 点 线"}, {&Button6, "清空6"},  {&Button4, "绘制框架4"},
      {&Button7, "写字3"},  {&Button8, "竖线2"},      {&Button10, "横线1"}, {&Button11, "绘制住院日数和天数手术天数,出入量7"}};
  for (const auto& [member, caption] : hidden) {
    *member = new QPushButton(QString::fromUtf8(caption), this);
    (*member)->hide();
  }
  connect(Button9, &QPushButton::clicked, this, [this] { FindWeeks(); });
  connect(Button5, &QPushButton::clicked, this, [this] { DrawWeek(); });
  connect(Button6, &QPushButton::clicked, this, [this] { ClearChart(); });
  connect(Button4, &QPushButton::clicked, this, [this] { DrawFrame(); });
  connect(Button7, &QPushButton::clicked, this, [this] {
    platform::DeviceContext dc(chart_);
    TwdChartPainter(dc).FrameTexts();
    ShowTitleBands();
    ShowChart();
  });
  connect(Button8, &QPushButton::clicked, this, [this] {
    platform::DeviceContext dc(chart_);
    TwdChartPainter(dc).VerticalLines();
    ShowChart();
  });
  connect(Button10, &QPushButton::clicked, this, [this] {
    platform::DeviceContext dc(chart_);
    TwdChartPainter(dc).HorizontalLines();
    ShowChart();
  });
  // Paints only the daily rows of the chosen week over what the chart already shows. It neither
  // clears the image nor changes shownWeek_, and an empty week list ends it at once.
  connect(Button11, &QPushButton::clicked, this, [this] {
    const int week = ComboBox1->currentText().toInt();
    if (week < 1) return;
    RunHandler(
        [&] {
          const ChartWeek values = TwdChartData(main_.Connection(), Edit1->text()).LoadWeek(week, Edit7->text());
          platform::DeviceContext dc(chart_);
          TwdChartPainter(dc).DailyRows(values);
        },
        this);
    ShowChart();
  });
  connect(Button1, &QPushButton::clicked, this, [this] { PrintChart(); });
  connect(Button2, &QPushButton::clicked, this, [this] { PrintBlankPage(); });
  connect(Button3, &QPushButton::clicked, this, [this] { reject(); });
  // activated comes only from a choice by the user. FindWeeks and DrawWeek can therefore set the
  // list themselves without starting another draw, and choosing the week already listed draws it
  // again.
  connect(ComboBox1, &QComboBox::activated, this, [this] { ComboBox1Change(); });
}

void TForm_Twd::BuildPrintablePanel(QWidget* content) {
  Panel1 = new QWidget(content);
  Panel1->setObjectName("Panel1");
  Panel1->setGeometry(kLeftWidth, 21, kPanelWidth, kPanelHeight);
  auto* outer = new QVBoxLayout(Panel1);
  outer->setContentsMargins(0, 0, 0, 0);
  Panel2 = new QWidget(Panel1);
  Panel2->setObjectName("Panel2");
  Panel2->setAutoFillBackground(true);
  QPalette white = Panel2->palette();
  white.setColor(QPalette::Window, Qt::white);
  Panel2->setPalette(white);
  outer->addWidget(Panel2);
  auto* inner = new QVBoxLayout(Panel2);
  inner->setContentsMargins(0, 0, 0, 0);
  inner->setSpacing(0);
  Panel3 = TitleBand(Panel2, "Panel3", kFirstBandHeight, SongFont(29, true));
  Panel4 = TitleBand(Panel2, "Panel4", kSecondBandHeight, SongFont(21));
  // RenderPage reads the titles back from Panel3 and Panel4, so a text changed here also changes
  // on paper.
  Panel4->setText("体 温 单");
  Image1 = new QLabel(Panel2);
  Image1->setObjectName("Image1");
  Image1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  inner->addWidget(Panel3);
  inner->addWidget(Panel4);
  inner->addWidget(Image1, 1);
  ShowChart();
}

// The label gets a copy of the image, so painting into chart_ stays unseen until this is called.
void TForm_Twd::ShowChart() { Image1->setPixmap(QPixmap::fromImage(chart_)); }

void TForm_Twd::ShowTitleBands() {
  Panel3->show();
  Panel4->show();
}

// The values are matched to ChartHeading by position: name, sex, age, department, bed, admission
// date, patient number. This is not the order of the Edit numbers, and most are plain strings, so
// a swap would still compile.
ChartHeading TForm_Twd::Heading() const {
  return {Edit2->text(), Edit5->text(), Edit3->text(), Edit6->text(), Edit4->text(), Edit7->text(), Edit1->text()};
}

// Returns false when there is nothing to show. Without a patient the number is empty, and the
// query in FindWeeks runs with that empty number.
bool TForm_Twd::FormShow() {
  Edit1->setText(main_.HasPatient() ? main_.PatId() : QString());
  Edit2->setText(main_.PatName());
  Edit3->setText(main_.AgeText());
  Edit4->setText(main_.BedNumber());
  Edit5->setText(main_.Sex());
  Edit6->setText(main_.PatOffice());
  Edit7->setText(main_.InDate());
  Panel3->setText(InstitutionName);
  return FindWeeks();
}

// Keeps two failures apart: a query that failed, where RunHandler has reported the error, and a
// query that worked but found no reading, which gets its own hint. In both cases it is the false
// result that keeps OpenTemperatureChart from showing the form, as reject() does not stop a dialog
// that is opened later.
bool TForm_Twd::FindWeeks() {
  std::optional<int> greatest;
  if (!RunHandler([&] { greatest = TwdChartData(main_.Connection(), Edit1->text()).GreatestTag(); }, this)) {
    // The readings could not be read: the database's message was shown; there may well be data.
    Panel1->hide();
    reject();
    return false;
  }
  if (!greatest) {
    Panel1->hide();
    ShowHint("没有体温数据!", this);
    reject();
    return false;
  }
  ComboBox1->clear();
  const int weeks = twd::WeekCount(*greatest);
  for (int week = 1; week <= weeks; ++week) ComboBox1->addItem(QString::number(week));
  // Selecting by code sends no activated signal, so the first week has to be drawn by the explicit
  // call that follows.
  ComboBox1->setCurrentIndex(0);
  DrawWeek();
  return true;
}

void TForm_Twd::ClearChart() {
  platform::DeviceContext dc(chart_);
  TwdChartPainter(dc).Clear();
  ShowChart();
}

void TForm_Twd::DrawFrame() {
  {
    platform::DeviceContext dc(chart_);
    TwdChartPainter(dc).Frame();
  }
  ShowTitleBands();
  ShowChart();
}

// Loads the week completely before touching the chart, so a failed query leaves the old drawing
// whole. Only after painting does shownWeek_ move on.
void TForm_Twd::DrawWeek() {
  // An empty list gives 0 here, and nothing is drawn.
  const int week = ComboBox1->currentText().toInt();
  if (week < 1) return;
  ChartWeek values;
  if (!RunHandler([&] { values = TwdChartData(main_.Connection(), Edit1->text()).LoadWeek(week, Edit7->text()); },
                  this)) {
    // The chart still shows the week it showed: so does the list.
    if (shownWeek_ >= 1) ComboBox1->setCurrentText(QString::number(shownWeek_));
    return;
  }
  {
    platform::DeviceContext dc(chart_);
    TwdChartPainter painter(dc);
    painter.Clear();
    painter.Frame();
    painter.Heading(Heading(), week);
    painter.PlotWeek(values);
  }
  shownWeek_ = week;
  ShowTitleBands();
  ShowChart();
}

void TForm_Twd::ComboBox1Change() {
  // Takes the focus off the list, so later key presses do not change the week by accident.
  Edit1->setFocus();
  DrawWeek();
}

void TForm_Twd::PrintChart() {
  // A runner that has been set replaces the whole preview, and no printer object is created.
  if (Preview()) {
    Preview()(*this);
    return;
  }
  QPrinter printer(QPrinter::HighResolution);
  printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(3.8, 3.8, 3.8, 3.8),
                                    QPageLayout::Millimeter));
  printer.setColorMode(QPrinter::GrayScale);
  printer.setDocName("电子病历书写系统体温单");
  QPrintPreviewDialog preview(&printer, this);
  preview.setWindowTitle("电子病历书写系统体温单");
  // The dialog can ask for the page several times, for instance after a change of paper.
  // RenderPage can serve each request because it reads chart_ without altering it.
  connect(&preview, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter* target) { RenderPage(*target); });
  ShowModal(preview);
}

// The blank form replaces the week in chart_, and it stays on screen after the preview closes; the
// week returns when the user picks one from the list.
void TForm_Twd::PrintBlankPage() {
  {
    platform::DeviceContext dc(chart_);
    TwdChartPainter painter(dc);
    painter.Clear();
    painter.FrameTexts();
    painter.Frame();
    painter.BlankHeading();
  }
  // No week is on the chart now, so a later failed load must not set the list back to the week
  // shown before.
  shownWeek_ = 0;
  ShowTitleBands();
  ShowChart();
  PrintChart();
}

// Builds the page from the title texts and chart_ instead of grabbing the widgets, so neither the
// window size nor the scroll position affects the print. The layout constants are shared with the
// screen, which puts the chart at y = 46 + 27 = 73 in both.
void TForm_Twd::RenderPage(QPagedPaintDevice& device) {
  // The inner panel as the window shows it: the two title bands above the chart.
  QImage panel(kPanelWidth, kPanelHeight, QImage::Format_RGB32);
  panel.setDotsPerMeterX(3780);
  panel.setDotsPerMeterY(3780);
  panel.fill(Qt::white);
  {
    QPainter painter(&panel);
    painter.setPen(Qt::black);
    painter.setFont(SongFont(29, true));
    painter.drawText(QRect(0, 0, kPanelWidth, kFirstBandHeight), Qt::AlignCenter, Panel3->text());
    painter.setFont(SongFont(21));
    painter.drawText(QRect(0, kFirstBandHeight, kPanelWidth, kSecondBandHeight), Qt::AlignCenter, Panel4->text());
    painter.drawImage(0, kFirstBandHeight + kSecondBandHeight, chart_);
  }
  QPainter page(&device);
  const QRect area = page.viewport();
  // Scales to the largest size that fits without distortion. On an area of 1500 by 2200 the width
  // limits: factor 2 turns 750 by 1045 into 1500 by 2090, placed at the top left with 110 left
  // free below.
  const QSize fitted = panel.size().scaled(area.size(), Qt::KeepAspectRatio);
  page.setRenderHint(QPainter::SmoothPixmapTransform);
  page.drawImage(QRect(area.topLeft(), fitted), panel);
}

void OpenTemperatureChart(TForm_Zck& mainWindow) {
  TForm_Twd form(mainWindow, &mainWindow);
  form.setWindowTitle("体温单");
  // The form is on the stack and is gone when this returns. Data is loaded before the modal loop,
  // so a patient without readings sees only the hint.
  if (form.FormShow()) ShowModal(form);
}

}  // namespace velmora
