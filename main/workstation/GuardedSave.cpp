/*
 * Writes a query's pending batch and settles a conflict with the operator. The first write can
 * succeed, fail because a row has changed, or fail otherwise; a changed row leads to a question
 * whose answer picks a second write, a reload or no action.
 */
#include "main/workstation/GuardedSave.h"

#include "main/workstation/FormSupport.h"
#include "platform/db/DbError.h"
#include "platform/win/MessageBox.h"

namespace velmora {

OtherChangeChoice AskAboutOtherChange(const QString& what, QWidget* parent) {
  // The third button, cancel, is the default, so a hasty Enter neither overwrites nor discards
  // anything.
  const int answer = platform::ShowMessage(
      what + "\r\r选择“是”：用您的内容覆盖保存\r选择“否”：重新读取已保存的内容，放弃您的修改\r选择“取消”：暂不保存",
      platform::kSystemHintTitle, platform::MB_YESNOCANCEL | platform::MB_ICONWARNING | platform::MB_DEFBUTTON3,
      parent);
  if (answer == platform::IDYES) return OtherChangeChoice::SaveOver;
  if (answer == platform::IDNO) return OtherChangeChoice::Reload;
  // Whatever is neither yes nor no counts as keeping the changes.
  return OtherChangeChoice::Keep;
}

BatchSaveResult SaveBatchGuarded(platform::Query& query, QWidget* parent, const std::function<void()>& reload,
                                 const std::function<QString()>& explainRefusal) {
  try {
    query.UpdateBatch();
    return BatchSaveResult::Written;
  } catch (const platform::RowChangedError&) {
    // Asked below, outside the handler.
  } catch (const std::exception& error) {
    QString explained;
    if (explainRefusal) {
      // A failure while looking for the explanation must not hide the first error, so it is
      // swallowed and explained stays empty.
      try {
        explained = explainRefusal();
      } catch (const std::exception&) {  // the database's own message is shown then
      }
    }
    if (explained.isEmpty()) ShowError(error, parent);
    else platform::ShowMessage(explained, platform::kSystemHintTitle, platform::MB_OK | platform::MB_ICONWARNING, parent);
    return BatchSaveResult::NotWritten;
  }
  switch (AskAboutOtherChange("数据在您读取后已被其他用户修改或删除！", parent)) {
    case OtherChangeChoice::SaveOver:
      // This write is tried once: if it fails, the result is NotWritten and the question is not
      // asked again.
      return RunHandler([&] { query.UpdateBatch(platform::RecordSet::Criteria::KeyOnly); }, parent)
                 ? BatchSaveResult::Written
                 : BatchSaveResult::NotWritten;
    case OtherChangeChoice::Reload:
      RunHandler(reload, parent);
      return BatchSaveResult::Reloaded;
    case OtherChangeChoice::Keep:
      break;
  }
  return BatchSaveResult::NotWritten;
}

}  // namespace velmora
