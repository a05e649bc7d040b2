// The main window's patient tree: the operator's in-patients (or the department's), under each patient the
// doctor's record documents and the system nodes; a click makes the node's patient and record type current.

#include <QAbstractItemView>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QMouseEvent>
#include <QPersistentModelIndex>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <QDir>
#include <QTreeWidget>
#include <functional>

#include "main/workstation/FormRegistry.h"
#include "main/workstation/FormSupport.h"
#include "main/workstation/LoginGlobals.h"
#include "main/workstation/PatientCardView.h"
#include "main/workstation/PatientTreeNodes.h"
#include "main/workstation/TForm_Zck.h"
#include "platform/db/RowReader.h"
#include "platform/win/Folders.h"

namespace velmora {
namespace {

constexpr int kRecordRole = Qt::UserRole;
// A patient node's record documents, from which the nodes below the patient are made when it is first opened.
constexpr int kPendingRecordsRole = Qt::UserRole + 1;

// Runs `onResize` whenever the watched widget changes its size.
class ResizeWatcher : public QObject {
 public:
  ResizeWatcher(QWidget* watched, std::function<void()> onResize)
      : QObject(watched), onResize_(std::move(onResize)) {
    watched->installEventFilter(this);
  }
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Resize || event->type() == QEvent::Show) onResize_();
    return false;
  }

 private:
  std::function<void()> onResize_;
};

// Runs `onChange` whenever the watched widget is shown or hidden.
class VisibilityWatcher : public QObject {
 public:
  VisibilityWatcher(QWidget* watched, std::function<void()> onChange)
      : QObject(watched), onChange_(std::move(onChange)) {
    watched->installEventFilter(this);
  }
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent) onChange_();
    return false;
  }

 private:
  std::function<void()> onChange_;
};

// The tree's image list: 0 patient and record, 1 selected, 2 unused, 3 orders, 4 front page, 5 nursing sheets,
// 6 temperature chart. Each icon carries the selected image as its selected form.
QList<QIcon> TreeImages(const QStyle* style) {
  const QStyle::StandardPixmap pictures[] = {QStyle::SP_FileIcon,
                                             QStyle::SP_DialogApplyButton,
                                             QStyle::SP_DirIcon,
                                             QStyle::SP_FileDialogDetailedView,
                                             QStyle::SP_FileDialogInfoView,
                                             QStyle::SP_FileDialogContentsView,
                                             QStyle::SP_DriveHDIcon};
  const QPixmap selected = style->standardIcon(QStyle::SP_DialogApplyButton).pixmap(16, 16);
  QList<QIcon> images;
  for (const QStyle::StandardPixmap picture : pictures) {
    QIcon icon;
    icon.addPixmap(style->standardIcon(picture).pixmap(16, 16), QIcon::Normal);
    icon.addPixmap(selected, QIcon::Selected);
    images << icon;
  }
  return images;
}

// Runs `onMove` after the current node of a list (the patient tree, the patient cards) moved other than by a
// click on it: by a key (arrows, Home/End, Ctrl+End, page keys, typing a node's first letters) or by a press on
// one node released on another (the highlight follows the pointer, but no click is reported). A node reached so
// is opened as a clicked one is.
class MoveWatcher : public QObject {
 public:
  MoveWatcher(QAbstractItemView* view, std::function<void()> onMove)
      : QObject(view), view_(view), viewport_(view->viewport()), onMove_(std::move(onMove)) {
    view->installEventFilter(this);
    viewport_->installEventFilter(this);
  }
  // The viewport is kept from the start: the filter also sees the events of a view being destroyed, when it is a
  // view no longer and its members cannot be called.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == viewport_) {
      if (event->type() == QEvent::MouseButtonPress) {
        pressed_ = view_->currentIndex();
        pressedAt_ = view_->indexAt(static_cast<QMouseEvent*>(event)->position().toPoint());
      } else if (event->type() == QEvent::MouseButtonRelease) {
        // A release on the node pressed is a click, which the view reports itself. Decided here, from the
        // positions, and not from the view's click signal: the click's handler may ask a question whose own event
        // loop runs the check below before the signal has reached this watcher.
        const QModelIndex releasedAt = view_->indexAt(static_cast<QMouseEvent*>(event)->position().toPoint());
        if (releasedAt.isValid() && releasedAt == pressedAt_) return false;
        // Looked at once the view has handled the release.
        QMetaObject::invokeMethod(this, [this] {
          const QModelIndex now = view_->currentIndex();
          if (now.isValid() && now != pressed_) onMove_();
        }, Qt::QueuedConnection);
      }
      return false;
    }
    if (watched != view_ || event->type() != QEvent::KeyPress || moving_) return false;
    const QPersistentModelIndex before = view_->currentIndex();
    moving_ = true;
    event->accept();
    static_cast<QObject*>(view_)->event(event);  // the view moves as it always does
    moving_ = false;
    const QModelIndex now = view_->currentIndex();
    if (now.isValid() && now != before) onMove_();
    // A key the view did not take goes on to the widgets around it, as it would have.
    if (!event->isAccepted() && view_->parentWidget()) QCoreApplication::sendEvent(view_->parentWidget(), event);
    return true;
  }

 private:
  QAbstractItemView* view_;
  QObject* viewport_;
  std::function<void()> onMove_;
  bool moving_ = false;
  QPersistentModelIndex pressed_;
  QPersistentModelIndex pressedAt_;
};

P_BRDA PatientOf(const QTreeWidgetItem* node) { return node->data(0, kRecordRole).value<P_BRDA>(); }
P_MedType RecordOf(const QTreeWidgetItem* node) { return node->data(0, kRecordRole).value<P_MedType>(); }

bool SystemNodeSwitchedOn(SystemNode node) {
  switch (node) {
    case SystemNode::OxytocinSheet: return OxytocinSheetOn;
    case SystemNode::NursingRecordSheet: return NursingRecordSheetOn;
    case SystemNode::VitalSigns: return VitalSignsSheetOn;
    case SystemNode::TemperatureChart: return TemperatureChartOn;
    case SystemNode::FrontPage: return FrontPageOn;
    case SystemNode::LongTermOrders:
    case SystemNode::TemporaryOrders: return DoctorOrdersOn;
  }
  return false;
}

}  // namespace

void TForm_Zck::ConnectPatientSelection() {
  treeImages_ = TreeImages(style());
  TreeView1->setIndentation(19);
  TreeView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  TreeView1->setStyleSheet("QTreeView::item { height: 26px; }");
  TreeView1->setUniformRowHeights(true);  // every row is 26 pixels high
  connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
  connect(TreeView1, &QTreeWidget::itemClicked, this, [this] { TreeView1Click(); });
  // A node reached by keys or by a drag is opened as a clicked one: the highlight and the open record stay one
  // patient.
  new MoveWatcher(TreeView1, [this] { TreeView1Click(); });
  connect(TreeView1, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* node) { MakeChildNodes(node); });
  for (QRadioButton* view : {RadioButton1, RadioButton2})
    connect(view, &QRadioButton::toggled, this, [this](bool checked) {
      if (checked) Button1->click();
    });
  connect(ComboBox2, &QComboBox::currentIndexChanged, this, [this] { Button1->click(); });

  // The view box keeps to the right edge of the left panel.
  for (QLayout* layout : Panel4->findChildren<QLayout*>()) layout->removeWidget(ComboBox2);
  ComboBox2->adjustSize();
  connect(AdvSplitter1, &QSplitter::splitterMoved, this, [this] { AdvSplitter1Moved(); });
  new ResizeWatcher(Panel4, [this] { AdvSplitter1Moved(); });

  // The record page shows its background only while neither the cards nor the editor cover it.
  const auto showBackground = [this] { Image1->setHidden(!ListView1->isHidden() || !MyMemo->isHidden()); };
  new VisibilityWatcher(ListView1, showBackground);
  new VisibilityWatcher(MyMemo, showBackground);

  QAction* reselect = MenuItem("其它/选中接点");
  reselect->setEnabled(true);
  connect(reselect, &QAction::triggered, this, [this] { S_XZJJClick(); });

  // Patient cards, the search and the admission load.
  AdvTB14 = ToolButton("显示卡片");
  AdvTB15 = ToolButton("定位卡片");
  AdvTB14->setEnabled(true);
  AdvTB15->setEnabled(true);
  connect(AdvTB14, &QAction::triggered, this, [this] { AdvTB14Click(); });
  connect(AdvTB15, &QAction::triggered, this, [this] { AdvTB15Click(); });
  connect(ListView1, &QListWidget::itemClicked, this, [this] { ListView1Click(); });
  // A card reached by keys is opened as a clicked one, as in the tree.
  new MoveWatcher(ListView1, [this] { ListView1Click(); });
  connect(Edit4, &QLineEdit::textChanged, this, [this] { Edit4Change(); });
  connect(Edit9, &QLineEdit::textChanged, this, [this] { Edit9Change(); });
  connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
  connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
  connect(Edit53, &QLineEdit::returnPressed, this, [this] { Edit53KeyPress('\r'); });
  connect(Adv2, &QTabWidget::currentChanged, this, [this] { Adv2Change(); });
  ConnectRecordCommands();
}

void TForm_Zck::AdvSplitter1Moved() {
  ComboBox2->move(Panel4->width() - ComboBox2->width() - 5, RadioButton1->y());
  ComboBox2->raise();
}

void TForm_Zck::HideRecordEditor() {
  MyMemo->hide();
  AdvDockPanel2->hide();
}

int TForm_Zck::TreeView1GetImageIndex(const QTreeWidgetItem* node) {
  if (!node->parent()) return kPatientImage;
  const SystemNodeInfo* system = FindSystemNode(RecordOf(node).MedType);
  return system ? system->imageIndex : kRecordTypeImage;
}

QTreeWidgetItem* TForm_Zck::MakePatientNode(const P_BRDA& patient, const QList<RecordNodeRow>& records) {
  auto* node = new QTreeWidgetItem(QStringList{MakePatientNodeText(patient)});
  node->setData(0, kRecordRole, QVariant::fromValue(patient));
  node->setData(0, kPendingRecordsRole, QVariant::fromValue(records));
  node->setIcon(0, treeImages_.value(kPatientImage));
  // Every patient has nodes below it; they are made when the patient is first opened.
  node->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
  return node;
}

void TForm_Zck::MakeChildNodes(QTreeWidgetItem* node) {
  if (!node || node->parent() || node->childCount() > 0) return;
  const QVariant pending = node->data(0, kPendingRecordsRole);
  const P_BRDA patient = PatientOf(node);
  QList<QTreeWidgetItem*> children;
  auto addChild = [&](const P_MedType& record, const QString& text) {
    auto* child = new QTreeWidgetItem(QStringList{text});
    child->setData(0, kRecordRole, QVariant::fromValue(record));
    const SystemNodeInfo* system = FindSystemNode(record.MedType);
    child->setIcon(0, treeImages_.value(system ? system->imageIndex : kRecordTypeImage));
    children << child;
  };
  for (const RecordNodeRow& row : pending.value<QList<RecordNodeRow>>()) {
    P_MedType record{patient.PatId,        row.MedType,   row.PatName,
                     patient.MainDoctor,   patient.BedNumber, patient.MedOffice,
                     patient.PigeonholeTag, row.DocNurse, patient.InDate};
    addChild(record, RecordTypeNodeText(record));
  }
  for (const SystemNodeInfo& system : kSystemNodes) {
    if (!SystemNodeSwitchedOn(system.node)) continue;
    P_MedType record{patient.PatId,  QString::fromUtf8(system.key), patient.PatName,
                     patient.MainDoctor, patient.BedNumber,          patient.MedOffice,
                     patient.PigeonholeTag, QString(),               patient.InDate};
    addChild(record, QString::fromUtf8(system.text));
  }
  node->addChildren(children);
}

void TForm_Zck::Button1Click() {
  // The open record stays open through the rebuild when the operator does not want to leave it yet.
  const bool keepRecord = !MayLeaveRecord();
  ListView1->ClearCards();
  ListView1->hide();
  TreeView1->clear();
  TreeView1->hide();
  RunHandler(
      [this, keepRecord] {
        // The admissions with their doctor's record documents, in one statement: a row per document (one row
        // with no document for an admission without any), the documents of an admission in the order they were
        // written. A document belongs to the admission whose number (without the outer blanks) and admission time
        // it carries; documents an earlier admission of the number left behind are not this admission's.
        QString sql =
            "SELECT p.PatNo AS AdmissionNo, p.PatId, p.PatName, p.Sex, p.Age, p.AgeUnit, p.MainDoctor, p.BedNumber, "
            "p.PigeonholeTag, p.MedOffice, p.InDate, p.Diagnosis1, m.PatNo AS RecordNo, m.PatName AS RecordPatName, "
            "m.MedType, m.DocNurse FROM KV_PatBasInf p LEFT JOIN KV_MedNote m ON m.PatId = TRIM(p.PatId) AND "
            "m.InDate = TRIM(p.InDate) AND m.DocNurse = :kind WHERE p.MedOffice = :office AND p.PigeonholeTag = :tag";
        platform::Bindings bindings = {{":kind", "医"},
                                       {":office", OperatorOffice()},
                                       {":tag", ComboBox2->currentText() == "退回" ? "1" : "0"}};
        if (RadioButton1->isChecked()) {
          sql += " AND p.MainDoctor = :doctor";
          bindings.emplace_back(":doctor", OperatorName());
        }
        platform::RowReader rows(Connection(), sql + " ORDER BY p.PatId, p.PatNo, m.DocNurse DESC, m.PatNo",
                                 bindings);
        const auto field = [&rows](const char* name) { return rows.RequireField(QString::fromLatin1(name)); };
        const int admissionNo = field("AdmissionNo"), patId = field("PatId"), patName = field("PatName"),
                  sex = field("Sex"), age = field("Age"), ageUnit = field("AgeUnit"), mainDoctor = field("MainDoctor"),
                  bedNumber = field("BedNumber"), tag = field("PigeonholeTag"), medOffice = field("MedOffice"),
                  inDate = field("InDate"), diagnosis = field("Diagnosis1"), recordNo = field("RecordNo"),
                  recordPatName = field("RecordPatName"), medType = field("MedType"), docNurse = field("DocNurse");

        // The nodes are made apart from the tree and go into it together.
        QList<QTreeWidgetItem*> nodes;
        P_BRDA patient;
        QList<RecordNodeRow> records;
        qlonglong admission = 0;
        bool any = false;
        while (rows.Next()) {
          const qlonglong number = rows.Value(admissionNo).toLongLong();
          if (!any || number != admission) {
            if (any) nodes << MakePatientNode(patient, records);
            any = true;
            admission = number;
            records.clear();
            const auto text = [&rows](int column) { return rows.Text(column); };
            ListView1->AppendCard({text(patId), text(patName), text(sex), text(bedNumber), text(age),
                                   text(ageUnit), text(inDate), text(diagnosis), QString()});
            patient = {text(patId).trimmed(),     text(patName).trimmed(),   text(medOffice).trimmed(),
                       text(mainDoctor).trimmed(), text(bedNumber).trimmed(), text(tag).trimmed(),
                       text(inDate).trimmed()};
          }
          if (!rows.IsNull(recordNo))
            records.append({rows.Text(medType).trimmed(), rows.Text(recordPatName).trimmed(),
                            rows.Text(docNurse).trimmed()});
        }
        if (any) nodes << MakePatientNode(patient, records);

        ListView1->setVisible(any);
        AdvTB14->setText(any ? "关闭卡片" : "打开卡片");
        TreeView1->addTopLevelItems(nodes);
        TreeView1->show();
        ListView1->ShowCards();
        if (keepRecord) {
          ListView1->hide();
          S_XZJJClick();
          ReselectShownNode();
          return;
        }
        SetShownMedType(kNoRecordTypeText);
        HideRecordEditor();
        S_XZJJClick();
      },
      this);
}

QTreeWidgetItem* TForm_Zck::FindNodeByText(const QString& text) const {
  for (QTreeWidgetItemIterator it(TreeView1); *it; ++it)
    if ((*it)->text(0) == text) return *it;
  return nullptr;
}

void TForm_Zck::S_XZJJClick() {
  QTreeWidgetItem* node = FindNodeByText(PatientNodeText());
  if (!node) return;
  TreeView1->setCurrentItem(node);
  node->setExpanded(true);
}

void TForm_Zck::ReselectShownNode() {
  QTreeWidgetItem* patient = FindNodeByText(PatientNodeText());
  if (!patient) return;
  QTreeWidgetItem* shown = patient;
  MakeChildNodes(patient);
  if (NodeLevel() == "1")
    for (int i = 0; i < patient->childCount(); ++i)
      if (RecordOf(patient->child(i)).MedType == SelectedMedType) shown = patient->child(i);
  TreeView1->setCurrentItem(shown);
}

bool TForm_Zck::StartFrontPageProgram(const QString& patId, bool* builtIn) {
  *builtIn = false;
  const QString program = QString::fromStdString(platform::MapWindowsPath("C:\\KVData\\KV_BASY.exe"));
  if (StartDetachedProgram(program, {patId})) return true;
  // Without the program of its own, the front page held in this program is shown, once the click has made the
  // node's admission the working context's.
  if (HasFormOpener(kFrontPageForm)) {
    *builtIn = true;
    return true;
  }
  ShowHint("病案首页程序没有安装或不能启动：\r\r    " + QDir::toNativeSeparators(program), this);
  return false;
}

void TForm_Zck::TreeView1Click() {
  if (TreeView1->topLevelItemCount() == 0) return;
  QTreeWidgetItem* node = TreeView1->currentItem();
  if (!node) return;
  // Any node but the open record's own leaves the record: unsaved changes are asked about first, and 取消 keeps
  // the record open with its node selected.
  const bool shownRecordNode = node->parent() && RecordShown() && RecordOf(node).PatId == SelectedPatId &&
                               RecordOf(node).MedType == SelectedMedType && RecordOf(node).InDate == InDate().trimmed();
  const bool recordWasShown = RecordShown();
  if (!shownRecordNode && !MayLeaveRecord()) {
    ReselectShownNode();
    return;
  }
  // The front page is a program of its own. When it cannot start and no front page is held in this program, the
  // record shown stays shown and selected.
  bool builtInFrontPage = false;
  if (node->parent()) {
    const SystemNodeInfo* system = FindSystemNode(RecordOf(node).MedType);
    if (system && system->node == SystemNode::FrontPage &&
        !StartFrontPageProgram(RecordOf(node).PatId, &builtInFrontPage)) {
      ReselectShownNode();
      return;
    }
  }
  // Laboratory results belong to the patient that was current; they come back once this patient is loaded.
  LabResultGrid->hide();
  LabResultText->hide();
  QTreeWidgetItem* top = node;
  while (top->parent()) top = top->parent();
  SetPatientNodeText(top->text(0));
  const int level = node->parent() ? 1 : 0;

  if (level == 0) {
    const P_BRDA patient = PatientOf(node);
    SetPatName(patient.PatName);
    SetPatId(patient.PatId);
    SetInDate(patient.InDate);
    SetBedNumber(patient.BedNumber);
    SetShownMedType(kNoRecordTypeText);
    SelectedPatId = patient.PatId;
    if (Adv4->currentWidget() == Adv41) {
      ListView1->show();
      AdvTB14->setText("关闭卡片");
      AdvTB15Click();
    }
    if (ComboBox2->currentText() == "退回" && patient.PigeonholeTag == "1")
      OpenRegisteredForm(kReviewersNotesForm, QString(), this);
    SetSelectedNodeText(node->text(0));
    SelectedMedType = kNoRecordTypeText;
    HideRecordEditor();
    SetDocNurse(QString());
  } else {
    const P_MedType record = RecordOf(node);
    SetPatName(record.PatName);
    SetPatId(record.PatId);
    SetInDate(record.InDate);
    SetBedNumber(record.BedNumber);
    SelectedPatId = record.PatId;
    SelectedMedType = record.MedType;
    SetSelectedNodeText(record.MedType);
    SetShownMedType(record.MedType);
    SetDocNurse(record.DocNurse);
    const SystemNodeInfo* system = FindSystemNode(record.MedType);
    const QString emptyKey = DocumentKeyText(PatName(), PatId(), kNoRecordTypeText);
    auto openSystemForm = [&](const char* form, const char* caption) {
      S_XZJJClick();
      SetDocumentKey(emptyKey);
      OpenRegisteredForm(form, QString::fromUtf8(caption), this);
    };
    if (!system) {
      const QString key = DocumentKeyText(PatName(), PatId(), record.MedType);
      // The temperature chart keeps the key of the record it replaced on screen; coming back to that record loads
      // it again (its page, its tool bars, its stored document: writing dropped on the way is not shown again).
      if (key == DocumentKey() && !recordWasShown) Edit44Change();
      else SetDocumentKey(key);
    } else {
      switch (system->node) {
        case SystemNode::LongTermOrders:
        case SystemNode::TemporaryOrders: openSystemForm(kDoctorOrdersForm, "医嘱录入"); break;
        case SystemNode::VitalSigns: openSystemForm(kVitalSignsForm, "生命体征监测单"); break;
        case SystemNode::OxytocinSheet: openSystemForm(kOxytocinSheetForm, "催产素静点(待产)记录表"); break;
        case SystemNode::NursingRecordSheet: openSystemForm(kNursingRecordForm, "护理记录表单"); break;
        case SystemNode::FrontPage:
          S_XZJJClick();  // the program was started above
          SetDocumentKey(emptyKey);
          break;
        case SystemNode::TemperatureChart:
          SetShownMedType(kNoRecordTypeText);
          AdvDockPanel2->hide();
          Adv4->setCurrentWidget(Adv44);
          break;
      }
    }
  }
  if (LisFlag() == "yes" && HasPatient()) {
    LabResultGrid->show();
    LabResultText->show();
  }
  SetNodeLevel(QString::number(level));
  if (level == 0) SetDocumentKey(QString());
  if (builtInFrontPage) OpenRegisteredForm(kFrontPageForm, QString(), this);
}

}  // namespace velmora
