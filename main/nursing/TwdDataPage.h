#pragma once
// The temperature-chart data page of the main window (page "体温单", Adv44): nurses enter the readings of the
// selected in-patient (tab "体温", ZUZ_TWD) and the per-day values under the curves (tab "血压", ZUZ_TWDclz).
// Both grids edit a batch that 保存 writes at once; 保存 then recomputes every reading's four-hour slot tag.
// The tab "说明" holds a fixed reference text. 打印 opens the chart window.

#include <QWidget>
#include <functional>
#include <memory>

#include "platform/db/Query.h"
#include "platform/db/RecordSetModel.h"

class QPlainTextEdit;
class QTabWidget;
class QToolBar;
class QToolButton;

namespace velmora {

class MaskDelegate;
class NursingGrid;
class PickListDelegate;
class TForm_Zck;

class TwdDataPage : public QWidget {
  Q_OBJECT

 public:
  TwdDataPage(TForm_Zck& mainWindow, QWidget* parent);
  ~TwdDataPage() override;

  QToolBar* ToolBar = nullptr;
  QToolButton* AdvToolBarButton28 = nullptr;  // 增加
  QToolButton* AdvToolBarButton29 = nullptr;  // 修改
  QToolButton* AdvToolBarButton30 = nullptr;  // 保存
  QToolButton* AdvToolBarButton31 = nullptr;  // 取消
  QToolButton* AdvTBDelTw = nullptr;          // 删除
  QToolButton* AdvToolBarButton32 = nullptr;  // 显示数据 (hidden)
  QToolButton* AdvToolBarButton34 = nullptr;  // 时间计算 (hidden)
  QToolButton* AdvToolBarButton35 = nullptr;  // 打印
  QTabWidget* PageControl1 = nullptr;
  QWidget* TabSheet1 = nullptr;  // 体温
  QWidget* TabSheet2 = nullptr;  // 血压
  QWidget* TabSheet3 = nullptr;  // 说明
  NursingGrid* DBGridEh3 = nullptr;
  NursingGrid* DBGridEh4 = nullptr;
  QPlainTextEdit* Memo2 = nullptr;
  platform::Query ADO_tw3;
  platform::Query ADO_tw4;

  // The reference lines of the tab "说明".
  static QStringList ReferenceLines();

  // Handlers.
  void AdvToolBarButton32Click();  // 显示数据
  void AdvToolBarButton28Click();  // 增加
  void AdvToolBarButton29Click();  // 修改
  void AdvToolBarButton30Click();  // 保存
  void AdvToolBarButton31Click();  // 取消
  void AdvTBDelTwClick();          // 删除
  void AdvToolBarButton34Click();  // 时间计算
  void AdvToolBarButton35Click();  // 打印
  void PageControl1Change();
  // Before the patient is left: unsaved rows of the shown tab are asked about ("数据尚未保存，是否保存？"; 是 saves,
  // 否 drops, 取消 stays). True when the patient may be left.
  bool MayLeavePatient();

  // How the chart window is opened (a test replaces it); by default TForm_Twd shown modally.
  using ChartOpener = std::function<void(TForm_Zck&)>;
  static ChartOpener SetChartOpener(ChartOpener opener);

 private:
  enum class Tab { Readings, Daily, Notes };
  Tab ActiveTab() const;
  QString PatId() const;
  void BuildToolBar();
  void BuildPages();
  void OpenReadings(bool orderedByTimeToo);
  void OpenDaily();
  void BindReadingsGrid(bool keyColumnsLocked);
  void BindDailyGrid();
  bool LevelAllows(const QString& refusal);
  bool ReadingsAreComplete();
  QWidget* PageOf(Tab tab) const;

  TForm_Zck& main_;
  Tab shownTab_ = Tab::Readings;  // the tab whose grid was last shown, which a tab change leaves
  std::unique_ptr<platform::RecordSetModel> model3_;
  std::unique_ptr<platform::RecordSetModel> model4_;
  PickListDelegate* hourList_ = nullptr;
  PickListDelegate* siteList_ = nullptr;
  PickListDelegate* drugList_ = nullptr;
  PickListDelegate* resultList_ = nullptr;
  MaskDelegate* dateMask_ = nullptr;       // the readings' dates
  MaskDelegate* dailyDateMask_ = nullptr;  // the days' dates (a delegate serves one grid: its editors are the grid's)
  MaskDelegate* timeMask_ = nullptr;
};

}  // namespace velmora
