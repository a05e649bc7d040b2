#include "editor/drawing/UndoGroup.h"

#include <memory>

#include "editor/drawing/GroupObj.h"
#include "editor/model/BasicObj.h"
#include "editor/model/EditView.h"
#include "editor/model/TablePage.h"

namespace pellon {

void AddGroupUndo(CUndoManager& manager, int mode, CBasicObj* group, const CObArray& members, int grouped,
                  std::vector<int> locks) {
  if (group == nullptr || members.empty()) return;
  auto record = std::make_unique<CUndoGroup>(&manager);
  record->m_grouped = grouped;
  record->m_group = group;
  record->m_members = members;
  if (grouped != 0 && locks.size() == members.size()) record->m_locks = std::move(locks);
  record->m_container = nullptr;
  record->m_pageIndex = grouped ? group->GetPageIndex() : members.back()->GetPageIndex();
  manager.File(std::move(record), mode);
}

CUndoGroup::~CUndoGroup() {
  if (m_grouped == 0 && m_group != nullptr) {
    m_group->RemoveAllChildren(m_view, false);  // the members belong to the page
    delete m_group;
  }
}

bool CUndoGroup::Apply(CUndoManager* manager) {
  if (!PrepareView() || m_group == nullptr) return false;
  CTablePage* page = PageAtAppending(m_view, m_pageIndex);
  if (page == nullptr) return false;
  CBasicObj* group = m_group;
  const int grouped = m_grouped;
  m_group = nullptr;  // from here on the group belongs to the page or to the opposite record
  // Rebuilding unlocks the members: the opposite record keeps their lock states to give them back.
  std::vector<int> locks;
  if (!grouped) {
    for (const CBasicObj* member : m_members) locks.push_back(member->GetLock());
  }
  AddGroupUndo(*manager, OppositeMode(), group, m_members, grouped ? 0 : 1, std::move(locks));
  m_view->SelectObj(nullptr, false);
  if (grouped) {
    // Dissolve: the members go back onto the page at page coordinates.
    Repaint(m_view, group);
    const CRect corner = group->GetRect();
    page->RemoveObject(m_view, group, false);
    for (size_t i = 0; i < m_members.size(); ++i) {
      CBasicObj* member = m_members[i];
      group->RemoveChild(m_view, member, false);
      member->OffsetRect(corner.left, corner.top);
      if (i < m_locks.size()) member->SetLock(m_locks[i]);
      page->AddObject(m_view, member, true);  // a table keeps its name
      m_view->SelectObj(member, true);
    }
  } else {
    // Rebuild: the members leave the page for the same group object.
    for (CBasicObj* member : m_members) page->RemoveObject(m_view, member, false);
    if (auto* groupObj = dynamic_cast<CGroupObj*>(group)) {
      groupObj->AddChildren(m_view, &m_members);
    } else {
      for (CBasicObj* member : m_members) group->AddChild(member);
    }
    page->AddObject(m_view, group, true);
    m_view->SelectObj(group, false);
    Repaint(m_view, group);
  }
  return true;
}

void CUndoGroup::ListObjects(std::vector<CBasicObj*>& named, std::vector<CBasicObj*>& owned) const {
  CUndoRecord::ListObjects(named, owned);
  named.insert(named.end(), m_members.begin(), m_members.end());
  if (m_group == nullptr) return;
  if (m_grouped == 0) {
    owned.push_back(m_group);
  } else {
    named.push_back(m_group);
  }
}

}  // namespace pellon
