/*
 * Shows the treatment plans of one tradition as a two-level tree, units on top and their diseases
 * beneath, and deciphers the plan the operator clicks. The first show selects a tradition and
 * fills the tree; a click on a disease turns the tree texts back into the three values that find
 * the row. Memo1 then holds the stored text and Memo2 the readable one, and the hidden cipher
 * actions work on these same boxes. The bulk conversion goes past the tree and works on the whole
 * table, checking every plain text before it writes the first row.
 */
#include "main/workstation/TForm_ClinicProgram.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QSplitter>
#include <QStyle>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "main/workstation/FormSupport.h"
#include "main/workstation/PhraseCipher.h"
#include "main/workstation/TForm_Zck.h"
#include "main/workstation/WorkstationSettings.h"
#include "platform/db/Query.h"
#include "platform/text/Cp936.h"
#include "platform/win/MessageBox.h"

namespace velmora {

namespace {

// How a message names a plan: tradition, unit and disease.
QString ClinicProgramName(const platform::RecordSet& plan) {
  return plan.Trimmed("UnitType") + "/" + plan.Trimmed("UnitName") + "/" + plan.Trimmed("JiBingMingCheng");
}

}  // namespace

// At least one pair is needed, so an empty text counts as plain, and so does an odd number of
// digits or a lower-case one: "A1B2" matches, "A1B" and "a1b2" do not.
bool LooksEnciphered(const QString& stored) {
  static const QRegularExpression hexPairs("^(?:[0-9A-F]{2})+$");
  return hexPairs.match(stored).hasMatch();
}

TForm_ClinicProgram::TForm_ClinicProgram(TForm_Zck& window, QWidget* parent) : QDialog(parent), window_(window) {
  setObjectName("Form_ClinicProgram");
  setWindowTitle("诊疗方案");
  MakeFixedDialog(*this);
  resize(820, 560);
  auto* layout = new QVBoxLayout(this);
  auto* tools = new QToolBar(this);
  tools->setToolButtonStyle(Qt::ToolButtonTextOnly);
  ToolButton1 = tools->addAction("    退出    ");
  ToolButton2 = tools->addAction("产生目录树");
  ToolButton4 = tools->addAction("自动加密");
  ToolButton6 = tools->addAction("加密");
  ToolButton5 = tools->addAction("解密");
  // Hidden actions stay connected, so code can still trigger them; the tree is also rebuilt
  // without its button, by FormShow and by a change of tradition.
  for (QAction* hidden : {ToolButton2, ToolButton4, ToolButton6, ToolButton5}) hidden->setVisible(false);
  ComboBox1 = new QComboBox(this);
  ComboBox1->setObjectName("ComboBox1");
  ComboBox1->addItems({"西医", "中医"});
  tools->addWidget(ComboBox1);
  layout->addWidget(tools);
  auto* splitter = new QSplitter(Qt::Horizontal, this);
  TreeView1 = new QTreeWidget(splitter);
  TreeView1->setObjectName("TreeView1");
  TreeView1->setHeaderHidden(true);
  TreeView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  Memo2 = new QPlainTextEdit(splitter);
  Memo2->setObjectName("Memo2");
  splitter->setStretchFactor(1, 1);
  layout->addWidget(splitter, 1);
  Memo1 = new QPlainTextEdit(this);
  Memo1->hide();
  Memo3 = new QPlainTextEdit(this);
  Memo3->hide();
  Edit1 = new QLineEdit(this);
  Edit1->hide();
  Edit2 = new QLineEdit(this);
  Edit2->hide();

  connect(ToolButton1, &QAction::triggered, this, [this] { done(QDialog::Rejected); });
  connect(ToolButton2, &QAction::triggered, this, [this] { ToolButton2Click(); });
  connect(ToolButton4, &QAction::triggered, this, [this] { ToolButton4Click(); });
  connect(ToolButton5, &QAction::triggered, this, [this] { ToolButton5Click(); });
  connect(ToolButton6, &QAction::triggered, this, [this] { ToolButton6Click(); });
  connect(ComboBox1, &QComboBox::currentTextChanged, this, [this] { ToolButton2Click(); });
  connect(TreeView1, &QTreeWidget::itemClicked, this, [this] { TreeView1Click(); });
  connect(TreeView1, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* node) { UpdateNodeImage(node); });
  connect(TreeView1, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem* node) { UpdateNodeImage(node); });
}

// Reads the settings anew at each call, so a caller working through many rows should fetch the key
// once, as ToolButton4Click does.
QString TForm_ClinicProgram::PlanKey() const { return WorkstationSettings::Load().planKey; }

void TForm_ClinicProgram::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (shownOnce_) return;
  shownOnce_ = true;
  FormShow();
}

void TForm_ClinicProgram::FormShow() {
  Memo1->clear();
  // Selecting the tradition with signals on could fill the tree through currentTextChanged and
  // then again through the call below. The earlier blocking state is put back, not simply switched
  // off.
  const bool blocked = ComboBox1->blockSignals(true);
  ComboBox1->setCurrentText("西医");
  ComboBox1->blockSignals(blocked);
  ToolButton2Click();
  for (QPlainTextEdit* box : {Memo1, Memo2, Memo3}) box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  Memo2->setReadOnly(true);
  Memo2->clear();
}

// The child count is tested first, so a node without children gets 2 whatever its expanded state.
int TForm_ClinicProgram::NodeImageIndex(const QTreeWidgetItem* node) {
  if (node->childCount() == 0) return 2;
  return node->isExpanded() ? 1 : 0;
}

// The index doubles as the position in kPictures, so the order closed, open, file must stay in
// step with NodeImageIndex. It is also kept in the node's user data.
void TForm_ClinicProgram::UpdateNodeImage(QTreeWidgetItem* node) {
  static const QStyle::StandardPixmap kPictures[] = {QStyle::SP_DirClosedIcon, QStyle::SP_DirOpenIcon,
                                                     QStyle::SP_FileIcon};
  const int index = NodeImageIndex(node);
  node->setData(0, Qt::UserRole, index);
  node->setIcon(0, QApplication::style()->standardIcon(kPictures[index]));
}

// Runs one query for the units and then one per unit for its diseases. The tree is emptied before
// the first query, so a failure leaves it empty or partly filled rather than showing the previous
// tradition.
void TForm_ClinicProgram::ToolButton2Click() {
  TreeView1->clear();
  const QString tradition = ComboBox1->currentText().trimmed();
  RunHandler(
      [&] {
        platform::Query units(window_.Connection());
        // Texts are compared without their outer blanks: rows of an older installation keep their padding.
        units.SetSql(
            "SELECT DISTINCT TRIM(UnitName) AS UnitName FROM KV_ClinicProgram WHERE TRIM(UnitType) = :type "
            "ORDER BY 1");
        units.Bind("type", tradition);
        units.Open();
        for (auto& unit = units.Rows(); !unit.Eof(); unit.Next()) {
          auto* node = new QTreeWidgetItem(TreeView1, {unit.Trimmed("UnitName")});
          platform::Query diseases(window_.Connection());
          diseases.SetSql(
              "SELECT DISTINCT TRIM(UnitName) AS UnitName, TRIM(JiBingMingCheng) AS JiBingMingCheng FROM "
              "KV_ClinicProgram WHERE TRIM(UnitType) = :type AND TRIM(UnitName) = :unit");
          diseases.Bind("type", tradition);
          diseases.Bind("unit", node->text(0));
          diseases.Open();
          for (auto& disease = diseases.Rows(); !disease.Eof(); disease.Next())
            UpdateNodeImage(new QTreeWidgetItem(node, {disease.Trimmed("JiBingMingCheng")}));
          // Comes after the diseases are added: before that the unit has no children and would get
          // the leaf picture.
          UpdateNodeImage(node);
        }
      },
      this);
}

void TForm_ClinicProgram::TreeView1Click() {
  QTreeWidgetItem* node = TreeView1->currentItem();
  if (!node) return;
  // Climbs to the root of the branch: from a disease this ends at its unit, from a unit it stays
  // on the clicked node.
  QTreeWidgetItem* top = node;
  while (top->parent()) top = top->parent();
  Edit1->setText(top->text(0));
  Edit2->setText(node->text(0));
  // For a unit both texts are the same, so there is no plan to load and the text box is just
  // emptied.
  if (Edit1->text().trimmed() == Edit2->text().trimmed()) {
    Memo2->clear();
    return;
  }
  Memo1->clear();
  Memo2->clear();
  RunHandler(
      [this] {
        platform::Query plan(window_.Connection());
        plan.SetSql(
            "SELECT Content FROM KV_ClinicProgram WHERE TRIM(JiBingMingCheng) = :disease AND TRIM(UnitName) = :unit "
            "AND TRIM(UnitType) = :type");
        plan.Bind("disease", Edit2->text().trimmed());
        plan.Bind("unit", Edit1->text().trimmed());
        plan.Bind("type", ComboBox1->currentText().trimmed());
        plan.Open();
        // Without a matching row both boxes stay empty, as they were cleared before the query; of
        // several matches the first one is shown.
        if (plan.Eof()) return;
        Memo1->setPlainText(plan.Text("Content"));
        // The order mirrors ToolButton4Click, which converts the line breaks before enciphering;
        // here they can be restored only after deciphering.
        Memo2->setPlainText(FromStoredLineBreaks(DecryptPhraseText(plan.Text("Content"), PlanKey())));
      },
      this);
}

// Works in two passes over the same rows, a check and then the conversion, so a plan that cannot
// be held is found before anything is changed.
void TForm_ClinicProgram::ToolButton4Click() {
  bool refused = false;
  const bool converted = RunHandler(
      [&] {
        platform::Connection& connection = window_.Connection();
        platform::Query plans(connection);
        plans.SetSql("SELECT AutoNo, UnitType, UnitName, JiBingMingCheng, Content FROM KV_ClinicProgram");
        plans.Open();
        const QString key = PlanKey();
        // A plan whose text holds characters the cipher's code page cannot hold would lose them: nothing is
        // converted until such plans are mended, and the plans are named.
        QStringList unheld;
        for (auto& plan = plans.Rows(); !plan.Eof(); plan.Next()) {
          const QString content = plan.Text("Content");
          if (LooksEnciphered(content)) continue;
          const QString characters = platform::UnheldByCp936(content);
          if (!characters.isEmpty()) unheld << ClinicProgramName(plans.Rows()) + "：" + characters;
        }
        if (!unheld.isEmpty()) {
          // The return below leaves only the lambda, which RunHandler may count as a success; this
          // flag keeps the closing message from appearing.
          refused = true;
          platform::ShowMessage("以下诊疗方案含有不能保存的字符，未加密任何方案：\n" + unheld.join("\n"),
                                platform::kHintTitle, platform::MB_OK | platform::MB_ICONWARNING, this);
          return;
        }
        // The check left the cursor behind the last row; without going back, the second loop would
        // end at once and convert nothing.
        plans.Rows().First();
        // One transaction spans all updates and is committed after the last row, so the plans are
        // converted together.
        platform::Transaction transaction(connection);
        for (auto& plan = plans.Rows(); !plan.Eof(); plan.Next()) {
          const QString content = plan.Text("Content");
          if (LooksEnciphered(content)) continue;  // converted before: a second pass would spoil it
          connection.Execute("UPDATE KV_ClinicProgram SET Content = :content WHERE AutoNo = :row",
                             {{":content", EncryptPhraseText(ToStoredLineBreaks(content), key)},
                              {":row", plan.Value("AutoNo")}});
        }
        transaction.Commit();
      },
      this);
  if (converted && !refused) platform::ShowMessage("OKy", QString(), platform::MB_OK, this);
}

// Enciphers what Memo1 holds and puts the result into Memo2 for viewing; the database is not
// touched.
void TForm_ClinicProgram::ToolButton6Click() {
  Memo2->setPlainText(EncryptPhraseText(Memo1->toPlainText(), PlanKey()));
}

// Deciphers the contents of Memo2 into the hidden Memo3, which suits Memo2 after ToolButton6Click;
// TreeView1Click leaves text there that is already deciphered.
void TForm_ClinicProgram::ToolButton5Click() {
  RunHandler([this] { Memo3->setPlainText(DecryptPhraseText(Memo2->toPlainText(), PlanKey())); }, this);
}

}  // namespace velmora
