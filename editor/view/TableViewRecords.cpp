// The record commands of the view: stepping through the current work form's record database, adding and
// deleting records and saving the bound objects' texts into the current record. The work form keeps the
// current record and loads it into the pages; each command opens and closes the file itself.

#include "editor/model/FileHelpers.h"
#include "editor/model/PellonData.h"
#include "editor/model/RecordFile.h"
#include "editor/model/WorkForm.h"
#include "editor/tables/TableCell.h"
#include "editor/tables/TableFrame.h"
#include "editor/text/TextFrame.h"
#include "editor/view/TableView.h"
#include "platform/db/DbError.h"
#include "platform/win/MessageBox.h"

namespace pellon {

namespace {

// A failure of the engine after the file was opened is reported as the command's failure.
void ReportFailure(const platform::DbError& error) {
  platform::ShowMessage(error.Message(), QString(), platform::MB_OK | platform::MB_ICONEXCLAMATION);
}

}  // namespace

bool CTableView::IsRecordCommand(int id) {
  return id == kCmdRecordPrev || id == kCmdRecordLast || id == kCmdRecordLocate || id == kCmdRecordAdd ||
         id == kCmdRecordDelete || id == kCmdRecordSave || id == kCmdRecordDatabase || id == kCmdRecordFieldName ||
         id == kCmdRecordFirst || id == kCmdRecordNext || id == kCmdRecordNoField || id == kCmdRecordOutput ||
         id == kCmdRecordFind || (id >= kCmdRecordFieldFirst && id <= kCmdRecordFieldLast);
}

bool CTableView::HasFormDatabase() const {
  if (m_curWorkForm == nullptr) return false;
  const std::string path = m_curWorkForm->GetFormDatabasePath(GetDocument());
  return !path.empty() && IsPathExist(path);
}

CTableView::CommandState CTableView::RecordCommandState(int id) const {
  switch (id) {
    case kCmdRecordDatabase: return {true, false};
    case kCmdRecordFieldName: return {false, false};
    case kCmdRecordNoField: {
      const CBasicObj* first = GetFirstSelObj();
      bool unnamed = false;
      if (const auto* frame = dynamic_cast<const CTextFrame*>(first)) {
        unnamed = frame->GetObjName().empty();
      } else if (const auto* table = dynamic_cast<const CTableFrame*>(first)) {
        unnamed = table->IsActive() && table->GetCurCell() != nullptr && table->GetCurCell()->GetObjName().empty();
      }
      return {true, unnamed};
    }
    default: return {HasFormDatabase(), false};
  }
}

bool CTableView::OnRecordCommand(int id) {
  CWorkForm* form = m_curWorkForm;
  if (form == nullptr || !IsRecordCommand(id)) return false;
  const std::string path = form->GetFormDatabasePath(GetDocument());
  const int current = form->GetCurRecord();
  try {
    switch (id) {
      case kCmdRecordFirst: form->OpenRecordDatabase(this, 0); break;
      case kCmdRecordPrev: form->OpenRecordDatabase(this, current - 1); break;
      case kCmdRecordNext: form->OpenRecordDatabase(this, current + 1); break;
      case kCmdRecordLast: form->OpenRecordDatabase(this, CWorkForm::kLastRecord); break;
      case kCmdRecordAdd:
        if (!HasFormDatabase()) return true;
        AppendEmptyRecord(path);
        form->OpenRecordDatabase(this, CWorkForm::kLastRecord);
        break;
      case kCmdRecordDelete:
        if (!HasFormDatabase()) return true;
        DeleteRecordAt(path, current);
        form->OpenRecordDatabase(this, current);
        break;
      case kCmdRecordSave:
        if (!HasFormDatabase()) return true;
        // The texts typed for a record that is not there would go nowhere.
        if (form->GetCurRecord() < 0 || form->GetRecordCount(this) == 0) {
          throw platform::DbError(QStringLiteral("没有当前记录。"));
        }
        form->SaveCurrentRecord(this);
        break;
      case kCmdRecordLocate:
      case kCmdRecordFieldName:
      case kCmdRecordNoField: return true;
      default:
        // The field-name items have no action; the commands with dialogs belong to the frame.
        return id >= kCmdRecordFieldFirst && id <= kCmdRecordFieldLast;
    }
  } catch (const platform::DbError& error) {
    ReportFailure(error);
  }
  InvalidateWindowRect(GetClientRectPixels(), false);
  return true;
}

}  // namespace pellon
