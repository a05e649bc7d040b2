// The main window's record documents: loading the document of the selected record type into the record editor,
// saving it back into its row ("网络保存"), submitting it ("提交") and deleting the record type from the patient
// ("删除类型").

#include <QAction>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTabWidget>
#include <QToolBar>
#include <optional>
#include <QTreeWidget>

#include "main/workstation/DocumentEditor.h"
#include "main/workstation/EditorArea.h"
#include "main/workstation/FormSupport.h"
#include "main/workstation/GuardedSave.h"
#include "main/workstation/LoginGlobals.h"
#include "main/workstation/PatientCardView.h"
#include "main/workstation/PatientTreeNodes.h"
#include "main/workstation/RecordTable.h"
#include "main/workstation/TForm_Zck.h"
#include "main/workstation/TraceRules.h"
#include "platform/db/Query.h"
#include "platform/win/Folders.h"
#include "platform/win/MessageBox.h"

namespace velmora {
namespace {

QString Now() { return QDateTime::currentDateTime().toString("yyyy-MM-dd hh:mm:ss"); }

void Hint(const QString& text, QWidget* parent, int icon = platform::MB_ICONINFORMATION) {
  platform::ShowMessage(text, platform::kHintTitle, platform::MB_OK | icon, parent);
}

bool Confirmed(const QString& text, QWidget* parent) {
  return platform::ShowMessage(text, platform::kSystemHintTitle, platform::MB_OKCANCEL, parent) == platform::IDOK;
}

// What became of a record that is no longer in the record table when it is saved.
enum class RecordGone { Deleted, AdmissionArchived, AdmissionGone, AdmissionMoved };

RecordGone WhyRecordIsGone(platform::Connection& connection, const RecordKey& key) {
  const platform::Bindings admission = {{":patId", key.patId}, {":inDate", key.inDate}};
  if (connection.Scalar("SELECT COUNT(*) FROM KV_PatBasInf WHERE PatId = :patId AND InDate = :inDate", admission)
          .toInt() > 0)
    return RecordGone::Deleted;
  // The admission time corrected elsewhere moves the admission's records with it (one admission per number).
  if (connection
          .Scalar("SELECT COUNT(*) FROM " + connection.CheckedTableName(MedNoteTableName) +
                      " r, KV_PatBasInf p WHERE r.PatId = :patId AND r.MedType = :medType AND p.PatId = r.PatId AND "
                      "p.InDate = r.InDate AND r.InDate <> :inDate",
                  {{":patId", key.patId}, {":medType", key.medType}, {":inDate", key.inDate}})
          .toInt() > 0)
    return RecordGone::AdmissionMoved;
  return connection.Scalar("SELECT COUNT(*) FROM KV_PatBasInfOut WHERE PatId = :patId AND InDate = :inDate", admission)
                     .toInt() > 0
             ? RecordGone::AdmissionArchived
             : RecordGone::AdmissionGone;
}

// An admission archived in place or whose registration was deleted keeps its records in the record table, but
// they take no more writing from the ward. Empty while the admission is in the ward (in hospital or returned).
std::optional<RecordGone> AdmissionClosed(platform::Connection& connection, const RecordKey& key) {
  const QVariant tag = connection.Scalar(
      "SELECT PigeonholeTag FROM KV_PatBasInf WHERE PatId = :patId AND InDate = :inDate",
      {{":patId", key.patId}, {":inDate", key.inDate}});
  const QString state = tag.toString().trimmed();
  if (state == "9") return RecordGone::AdmissionArchived;
  if (state == "8") return RecordGone::AdmissionGone;
  return std::nullopt;
}

// Where the writing of a record that cannot be saved any more is kept: the data folder's "未保存病历", one file per
// save, named by the in-patient number, the record type and the time. Empty when the editor could not write it.
QString KeepLocalCopy(DocumentEditor& memo, const RecordKey& key) {
  const QString folder =
      QDir(QString::fromStdString(platform::DataFolder())).filePath(QString::fromUtf8("未保存病历"));
  if (!QDir().mkpath(folder)) return {};
  QString name = key.patId + "_" + key.medType + "_" + QDateTime::currentDateTime().toString("yyyyMMddhhmmss");
  for (QChar& c : name)
    if (!c.isLetterOrNumber() && c != '_' && c != '-') c = '_';
  const QString path = QDir(folder).filePath(name + ".Mxt");
  return memo.OnSaveFile(path) && QFile::exists(path) ? path : QString();
}

}  // namespace

void TForm_Zck::ConnectRecordDocumentCommands() {
  Adv40 = AdvDockPanel2->addAction("提交");
  Adv40->setObjectName("Adv40");
  Adv40->setVisible(false);
  connect(Adv40, &QAction::triggered, this, [this] { RunHandler([this] { Adv40Click(); }, this); });
  auto hook = [this](const char* path, void (TForm_Zck::*handler)()) {
    QAction* item = MenuItem(QString::fromUtf8(path));
    item->setEnabled(true);
    connect(item, &QAction::triggered, this, [this, handler] { RunHandler([this, handler] { (this->*handler)(); }, this); });
  };
  hook("文件/网络保存", &TForm_Zck::NWLBCClick);
  hook("文件/本地保存", &TForm_Zck::NBDBCClick);
  hook("文件/本地打开", &TForm_Zck::NBDDKClick);
  ToolButton("打开")->setEnabled(true);  // clicks 文件 > 本地打开
  ToolButton("保存")->setEnabled(true);  // clicks 文件 > 网络保存
  hook("其它/设置修订状态", &TForm_Zck::S_SZXJZTClick);
  hook("其它/全文替换", &TForm_Zck::S_QWTHClick);
  QAction* deleteType = ToolButton("删除类型");
  deleteType->setEnabled(true);
  connect(deleteType, &QAction::triggered, this, [this] { RunHandler([this] { AdvToolBarButton4Click(); }, this); });
  DocumentEditor& memo = Editors().Record();
  memo.OnEvent("EventKeyDown", [this] {
    RunHandler([this] { MyMemoEventKeyDown(); }, this);
    NoteRecordEdits();
  });
  memo.OnEvent("EventLButtonDown", [] {});
  memo.OnEvent("EventBeforeSaveFile", [] {});
  ConnectEditorCommands();
}

// ---------------------------------------------------------------------------------------------------------------
// Loading (the editor steps of the document key's change).

void TForm_Zck::LoadRecordDocument() {
  DocumentEditor& memo = Editors().Record();
  documentRefused_ = false;
  RecordTable records(Connection());
  // 5.-6. The record row and its record type.
  const RecordRow row = records.ReadRow(ShownRecordKey());
  loadedState_ = row.saved;
  SetRW(row.RW);
  const RecordTypeSettings type = records.ReadTypeSettings(SelectedMedType);
  SetInterfaceCode(type.InterfaceCode);
  SetMedId(type.MedId);
  SetTimeLimit(type.Limit);
  // A failing step shows its digit and the load goes on with the next one.
  auto guarded = [this](const char* digit, const std::function<void()>& step) {
    try {
      step();
    } catch (const std::exception&) {
      platform::ShowMessage(QString::fromUtf8(digit), QString(), platform::MB_OK, this);
    }
  };
  // The document the row or its type's initial page hands to the editor; without one the editor starts empty.
  auto openPage = [&memo](const QString& page) {
    if (RecordTable::HoldsNoDocument(page)) memo.OnNewFile();
    else if (!memo.SetMimeFileString(page + " ")) memo.OnNewFile();
  };
  // 7.-10. The document's source decides the document and which state the working context takes.
  switch (RecordTable::SourceOf(row)) {
    case DocumentSource::Stored:
      guarded("2", [&] {
        // A document the editor refuses (damaged, or of a newer version) is shown read-only and never saved:
        // what the editor holds then is not the stored document.
        documentRefused_ = !memo.SetMimeFileString(row.MedNote + " ");
        SetTraceNumber(row.MarkState);
        SetLastPrnName(row.LastPrnName);
        SetTraceMode(row.Traces);
        SetSuperiorDoc(row.SuperiorDoc);
        SetSubmitFlag(row.Submit);
        SetRegDate(row.RegDate);
        SetSaveFlag(documentRefused_ ? "未保存" : "已保存");
      });
      break;
    case DocumentSource::DoctorInitialPage:
      guarded("0", [&] {
        const InitialPageRow page = records.ReadDoctorInitialPage(ShownRecordKey());
        openPage(page.InitialPage);
        SetTraceNumber(page.MarkState);
        SetLastPrnName(page.LastPrnName);
        SetTraceMode(page.Traces);
        SetSuperiorDoc(page.SuperiorDoc);
        SetSubmitFlag(page.Submit);
        SetTimeLimit(page.Limit);
        SetRegDate(page.RegDate);
        SetSaveFlag("未保存");
      });
      break;
    case DocumentSource::NurseInitialPage:
      guarded("1", [&] {
        const InitialPageRow page = records.ReadNurseInitialPage(ShownRecordKey());
        openPage(page.InitialPage);
        SetTraceNumber(page.MarkState);
        SetLastPrnName(page.LastPrnName);
        SetSuperiorDoc(page.SuperiorDoc);
        SetSubmitFlag(page.Submit);
        SetSaveFlag("未保存");
      });
      break;
  }
  // The control forgets the revision user with every document it opens: the operator's is set again at once.
  memo.SetCurUser(RevisionUser());
  // 11. The submit button belongs to trace mode 7.
  Adv40->setVisible(TraceMode() == "7");
  Adv40->setEnabled(SubmitFlag() != "1");
  // 12.-13. The trace mode, the revision state, no menu of the control's own, the placeholders.
  memo.SetFileProtectType(0);  // a document starts editable; the rules and the lock protect it again
  ApplyTraceModeAtLoad();
  SetRevisionState(memo.GetEmendState() ? "修订中" : "未修订中");
  memo.SetContextMenuType(0);  // the window shows its own menus, never the control's
  memo.SetShowWorkFormMenu(false);
  S_QWTHClick();
  // 14. The time lock; a refused document is not judged by the editor's (empty) text.
  if (documentRefused_) memo.SetFileProtectType(1);
  else if (TimeLimit() == "1") ApplyTimeLock(row, type);  // judged by the row and type read above
  // 15.
  S_QWTHClick();
  // What the load and the placeholder fill made is the record as opened: only the operator's edits are unsaved.
  memo.SetModifiedFlag(false);
}

void TForm_Zck::ApplyTimeLock(const RecordRow& row, const RecordTypeSettings& type) {
  RecordTable records(Connection());
  const bool passed = RecordTable::TimeLimitPassed(row.InDate, type.CompletionTime, records.DatabaseNow());
  DocumentEditor& memo = Editors().Record();
  if (!RecordTable::LockDue(TimeLimit(), passed, static_cast<int>(memo.GetDocText().size()), row.RW)) return;
  memo.SetFileProtectType(1);
  records.Lock(ShownRecordKey());
  SetRW("R");
}

// ---------------------------------------------------------------------------------------------------------------
// Saving.

void TForm_Zck::NWLBCClick() { static_cast<void>(SaveShownRecord()); }  // every outcome has told the operator

bool TForm_Zck::SaveShownRecord() {
  // 1. A record must be open.
  if (ShownMedType() == kNoRecordTypeText) {
    Hint("没有选择类型,不能进行保存", this, platform::MB_ICONWARNING);
    return false;
  }
  DocumentEditor& memo = Editors().Record();
  // 3. Nurses' documents are not saved here.
  if (DocNurse() != "医") {
    Hint("护士文书，您不能进行保存", this);
    return false;
  }
  if (documentRefused_) {
    Hint("病历文书未能打开，不能进行保存", this);
    return false;
  }
  // 4. The time limit of the record.
  RecordTable records(Connection());
  const QString admitted = records.ReadAdmissionTime(SavedRecordKey());  // the row without its document
  const RecordTypeSettings type = records.ReadTypeSettings(SelectedMedType);
  const bool passed = RecordTable::TimeLimitPassed(admitted, type.CompletionTime, records.DatabaseNow());
  // A submit at another workstation since the record was opened freezes it here too.
  if (const RecordRights stored = records.ReadRights(SavedRecordKey());
      stored.found && stored.Submit != SubmitFlag().trimmed()) {
    SetSubmitFlag(stored.Submit);
    Adv40->setEnabled(stored.Submit != "1");
  }
  // 5. The rule of the trace mode.
  const bool isMainDoctor = OperatorName().trimmed() == MainDoctor().trimmed();
  const SaveRule rule = SaveRuleFor(TraceMode(), SubmitFlag(),
                                    RoleOf(OperatorName(), MainDoctor(), OperatorLevel(), MainDoctorLevel()),
                                    isMainDoctor);
  if (rule.kind == SaveKind::Refused) {
    Hint(rule.refusal, this);
    return false;
  }
  bool written = false;
  if (rule.kind != SaveKind::Nothing) {
    if (rule.timeQuestion && passed &&
        !TimeQuestionSkipped(rule, TimeLimit(), static_cast<int>(memo.GetDocText().size())) &&
        !Confirmed("已超过规定时限,是否进行保存？", this))
      return false;
    if (!WriteRecordDocument(rule.kind == SaveKind::Superior)) return false;
    // 6. The editor's document is now the stored one.
    SetSaveFlag("已保存");
    memo.SetModifiedFlag(false);
    written = true;
  }
  // 7.
  memo.DiscardUndo();
  return written;
}

bool TForm_Zck::RecordShown() const {
  return ShownMedType() != kNoRecordTypeText && !MyMemo->isHidden() && Editors().Record().Connected();
}

bool TForm_Zck::RecordUnsaved() const {
  return RecordShown() && !documentRefused_ && Editors().Record().IsModified();
}

void TForm_Zck::NoteRecordEdits() {
  if (RecordUnsaved()) SetSaveFlag("未保存");
}

bool TForm_Zck::MayLeaveRecord() {
  for (const auto& guard : leaveGuards_)
    if (!guard()) return false;
  if (!RecordUnsaved()) return true;
  SetSaveFlag("未保存");
  const int answer = platform::ShowMessage("保存修改吗？", platform::kSystemHintTitle,
                                           platform::MB_YESNOCANCEL | platform::MB_ICONQUESTION, this);
  if (answer == platform::IDYES) return SaveShownRecord();
  if (answer != platform::IDNO) return false;
  Editors().Record().SetModifiedFlag(false);  // dropped: what the editor holds is never asked about again
  return true;
}

bool TForm_Zck::WriteRecordDocument(bool superior) {
  S_QWTHClick();
  DocumentEditor& memo = Editors().Record();
  // Handing the document out counts as saved for the control; until the database holds it, the editing is as
  // unsaved as it was (a failed write, a lost connection, a save at another workstation kept for later).
  struct UnsavedUntilWritten {
    DocumentEditor& memo;
    bool modified;
    bool settled = false;
    ~UnsavedUntilWritten() {
      if (!settled) memo.SetModifiedFlag(modified);
    }
  } unsaved{memo, memo.IsModified()};
  // The stored document's current work form is always "sheet1": a work form added beside the record (a template
  // used) replaces the former "sheet1". Only a document that is written keeps that shape; a save that stores
  // nothing gives the editor back its document as it was, its work forms and their names included.
  struct AsItWasUnlessWritten {
    TForm_Zck& window;
    DocumentEditor& memo;
    QString document;  // the document before the shaping, kept only when a work form goes
    QString ownName;
    bool deleted = false;
    bool settled = false;
    ~AsItWasUnlessWritten() {
      if (settled) return;
      const bool modified = memo.IsModified();  // as the outcome left it (kept in a local file: not unsaved)
      if (!deleted) {
        if (ownName != "sheet1") static_cast<void>(memo.RenameWorkForm("sheet1", ownName));
      } else if (const bool emending = memo.GetEmendState(); memo.SetMimeFileString(document)) {
        // Opening a document resets the current work form, the revision user and state: set again as they were.
        memo.Command("SetCurWorkForm", {ownName});
        memo.SetCurUser(window.RevisionUser());
        memo.SetEmendState(emending);
        memo.SetContextMenuType(0);
        memo.SetShowWorkFormMenu(false);
      }
      memo.SetModifiedFlag(modified);
    }
  } shape{*this, memo, QString(), memo.GetCurWorkFormName()};
  {
    const bool wasModified = memo.IsModified();
    shape.document = memo.GetMimeFileString();  // handing out counts as saved for the control: not yet
    memo.SetModifiedFlag(wasModified);
  }
  if (shape.document.isEmpty()) {  // the editor could not hand its document out: the stored one stays
    shape.settled = true;          // nothing was shaped
    Hint("病历文书保存失败！", this);
    return false;
  }
  shape.deleted = memo.DeleteWorkForm("sheet1");
  memo.RenameWorkForm(memo.GetCurWorkFormName(), "sheet1");
  const QString mime = memo.GetMimeFileString();
  if (mime.isEmpty()) {  // the editor could not hand its document out: the stored one stays
    Hint("病历文书保存失败！", this);
    return false;
  }
  RecordTable records(Connection());
  const DocumentWrite write{mime, Now(), OperatorName().trimmed(), superior};
  const std::optional<RecordGone> closed = AdmissionClosed(Connection(), SavedRecordKey());
  for (;;) {
    switch (closed ? WriteResult::Missing : records.WriteDocument(SavedRecordKey(), write, &loadedState_)) {
      case WriteResult::Written:
        unsaved.settled = true;
        shape.settled = true;
        Hint("档案保存成功！", this);
        return true;
      case WriteResult::Missing: {
        // The row is gone: deleted at another workstation, or moved away with its admission's archiving. The
        // operator is told which and decides what becomes of the writing; nothing is dropped unasked.
        const RecordKey key = SavedRecordKey();
        const RecordGone gone = closed ? *closed : WhyRecordIsGone(Connection(), key);
        int answer = platform::IDCANCEL;
        if (gone == RecordGone::Deleted) {
          answer = platform::ShowMessage(
              "此病历在您打开后已在其他工作站被删除，您的内容未能保存！\r\r选择“是”：重新建立此病历并保存您的内容\r"
              "选择“否”：将您的内容另存为本地文件\r选择“取消”：暂不保存",
              platform::kSystemHintTitle, platform::MB_YESNOCANCEL | platform::MB_ICONWARNING | platform::MB_DEFBUTTON3,
              this);
        } else {
          const QString what =
              gone == RecordGone::AdmissionMoved
                  ? QString("此病人的入院时间在您打开病历后已在其他工作站修改，")
                  : QString(gone == RecordGone::AdmissionArchived ? "此病人的本次住院在您打开病历后已在其他工作站归档，"
                                                                  : "此病人的本次住院在您打开病历后已在其他工作站删除，") +
                        "病历已不在病区，";
          answer = platform::ShowMessage(
              what + "您的内容未能保存！\r\r选择“确定”：将您的内容另存为本地文件\r选择“取消”：暂不保存",
              platform::kSystemHintTitle, platform::MB_OKCANCEL | platform::MB_ICONWARNING | platform::MB_DEFBUTTON2,
              this);
          if (answer == platform::IDOK) answer = platform::IDNO;
        }
        if (answer == platform::IDYES) {
          // Made again as the record type's addition makes it, then written as any save is.
          Connection().Execute(
              "INSERT INTO " + Connection().CheckedTableName(MedNoteTableName) +
                  " (PatId, PatName, MedType, Traces, InDate, MedNote, Operator, RegDate, MainDoctor, MainNarrative, "
                  "MarkState, DocNurse) VALUES (:patId, :patName, :medType, :traces, :inDate, :note, :operator, "
                  ":regDate, :doctor, :narrative, :mark, :kind)",
              {{":patId", key.patId},
               {":patName", PatName().trimmed()},
               {":medType", key.medType},
               {":traces", TraceMode().trimmed()},
               {":inDate", key.inDate},
               {":note", "无内容"},
               {":operator", OperatorName().trimmed()},
               {":regDate", RegDate().trimmed().isEmpty() ? Now() : RegDate().trimmed()},
               {":doctor", MainDoctor().trimmed()},
               {":narrative", MainNarrative().trimmed()},
               {":mark", TraceNumber().trimmed().isEmpty() ? QString("1") : TraceNumber().trimmed()},
               {":kind", "医"}});
          loadedState_ = records.ReadSaveMark(key).saved;
          continue;
        }
        if (answer == platform::IDNO) {
          const QString copy = KeepLocalCopy(memo, key);
          if (copy.isEmpty()) {
            Hint("本地文件保存失败，您的内容仍在编辑器中，请用“本地保存”另存！", this, platform::MB_ICONWARNING);
            return false;
          }
          // Kept in the file: leaving the record no longer asks about it.
          unsaved.settled = true;
          memo.SetModifiedFlag(false);
          Hint("您的内容已另存为本地文件：\r" + QDir::toNativeSeparators(copy) + "\r可用“本地打开”取回。", this);
        }
        return false;
      }
      case WriteResult::Changed: {
        // Saved at another workstation since it was opened here: the operator decides, nothing is lost unasked.
        const RecordSaveMark current = records.ReadSaveMark(SavedRecordKey());
        const OtherChangeChoice choice = AskAboutOtherSave(current.last);
        if (choice == OtherChangeChoice::SaveOver) {  // the row as it now stands is what this save replaces
          loadedState_ = current.saved;
          continue;
        }
        if (choice == OtherChangeChoice::Reload) {  // the other save shown, this editing dropped
          unsaved.settled = true;
          shape.settled = true;
          LoadRecordDocument();
        }
        return false;
      }
    }
  }
}

OtherChangeChoice TForm_Zck::AskAboutOtherSave(const LastSave& other) {
  return AskAboutOtherChange(other.by.isEmpty() || other.at.isEmpty()
                                 ? QString("此病历在您打开后已被其他用户更改！")
                                 : "此病历在您打开后已由 " + other.by + " 于 " + other.at + " 保存！",
                             this);
}

// ---------------------------------------------------------------------------------------------------------------
// Submitting.

void TForm_Zck::Adv40Click() {
  if (OperatorName().trimmed() != MainDoctor().trimmed()) {
    Hint("您无权提交此病历！", this);
    return;
  }
  if (!Confirmed("确定要提交吗？\r住院号:" + PatId() + "\r病历类型:" + SelectedMedType, this)) return;
  // An admission archived or deleted at another workstation since the record was opened takes its records out
  // of the ward: the statement itself leaves them alone, so a change of state between a check and the write
  // cannot slip through.
  const RecordKey key = SavedRecordKey();
  const int submitted = Connection().Execute(
      "UPDATE KV_MedNote SET Submit = :submit WHERE PatId = :patId AND InDate = :inDate AND MedType = :medType "
      "AND NOT EXISTS (SELECT 1 FROM KV_PatBasInf p WHERE p.PatId = :patId AND p.InDate = :inDate "
      "AND TRIM(p.PigeonholeTag) IN ('8', '9'))",
      {{":submit", "1"}, {":patId", key.patId}, {":inDate", key.inDate}, {":medType", key.medType}});
  if (submitted == 0) {
    if (const std::optional<RecordGone> closed = AdmissionClosed(Connection(), key)) {
      Hint(*closed == RecordGone::AdmissionArchived ? "此病人的本次住院已在其他工作站归档，不能提交！"
                                                    : "此病人的登记已在其他工作站删除，不能提交！",
           this, platform::MB_ICONWARNING);
      return;
    }
    Hint("提交失败！", this);  // no row of this admission: nothing was submitted
    return;
  }
  Hint("提交成功！！！", this);
  Adv40->setEnabled(false);
  SetSubmitFlag("1");
}

// ---------------------------------------------------------------------------------------------------------------
// Deleting a record type.

void TForm_Zck::AdvToolBarButton4Click() {
  if (DbType() != "SQL") return;
  if (ShownMedType() == kNoRecordTypeText) {
    Hint("没有选择类型,不能进行删除", this);
    return;
  }
  if (DocNurse() != "医") {
    Hint("护士文书，您无权删除！", this);
    return;
  }
  const QString patId = PatId().trimmed();
  // The rights are judged by the row as stored: another workstation may have printed or deleted it meanwhile.
  const RecordRights stored = RecordTable(Connection()).ReadRights(SavedRecordKey());
  if (!stored.found) {
    RecordGoneOnDelete();
    TreeView1->setFocus();
    S_XZJJClick();
    return;
  }
  SetLastPrnName(stored.LastPrnName);
  // An admission archived in place, or whose registration was deleted, keeps its records as they are.
  if (const std::optional<RecordGone> closed = AdmissionClosed(Connection(), SavedRecordKey())) {
    Hint(*closed == RecordGone::AdmissionArchived ? "此病人的本次住院已在其他工作站归档，不能删除！"
                                                  : "此病人的登记已在其他工作站删除，不能删除！",
         this);
    TreeView1->setFocus();
    S_XZJJClick();
    return;
  }
  if (OperatorName().trimmed() == MainDoctor().trimmed()) {
    if (!LastPrnName().isEmpty() && (TraceMode() == "1" || TraceMode() == "4")) {
      Hint("此病历文书已经修改过或者已经打印,\r不充许进行删除！", this);
    } else if (Confirmed("确定要删除吗？\r\r    住院号:" + patId + "\r\r    病历类型:" + SelectedMedType + "\r", this)) {
      DeleteRecordRow();
    }
  } else {
    const QString allowed = Connection()
                                .Scalar("SELECT Parameter FROM KV_System WHERE Type = :type",
                                        {{":type", "删除病历类型"}})
                                .toString()
                                .trimmed();
    if (allowed != "是" || !LevelAbove(OperatorLevel(), MainDoctorLevel())) {
      Hint("您无权删除此病历!", this);
      return;
    }
    if (Confirmed("确定要删除吗？\r\r    住院号:" + patId + "\r    病历类型:" + SelectedMedType + "\r", this))
      DeleteRecordRow();
  }
  // 5. Back to the patient's node.
  TreeView1->setFocus();
  S_XZJJClick();
}

RecordKey TForm_Zck::ShownRecordKey() const { return {SelectedPatId, InDate().trimmed(), SelectedMedType}; }

RecordKey TForm_Zck::SavedRecordKey() const { return {PatId().trimmed(), InDate().trimmed(), SelectedMedType}; }

void TForm_Zck::RecordGoneOnDelete() {
  Editors().Record().SetModifiedFlag(false);  // the record is gone: nothing of it is left to save
  Hint("此病历已在其他工作站被删除！", this);
  Button1Click();
}

void TForm_Zck::DeleteRecordRow() {
  const RecordKey key = SavedRecordKey();
  const int deleted = Connection().Execute("DELETE FROM " + Connection().CheckedTableName(MedNoteTableName) +
                           " WHERE PatId = :patId AND InDate = :inDate AND MedType = :medType",
                       {{":patId", key.patId}, {":inDate", key.inDate}, {":medType", key.medType}});
  if (deleted == 0) {  // removed at another workstation between the question and the delete
    RecordGoneOnDelete();
    return;
  }
  Editors().Record().SetModifiedFlag(false);  // the record is gone: nothing of it is left to save
  Button1Click();
  Hint("删除成功！！！", this);
  ListView1->show();
  AdvTB14->setText("关闭卡片");
  AdvTB15Click();
}

}  // namespace velmora
