/*
 * Implements a text frame that acts as a stamp: it stays inactive until a double click, after a
 * password check if one is set, opens it for editing. HitTest, SetActive and the context menu all
 * depend on that active state. Copying by a person goes through Clone, which may ask for a
 * password, while CloneForRecord does the actual copying without asking.
 */
#include "editor/drawing/RectSeal.h"

#include <QMenu>
#include <memory>

#include "editor/drawing/FrameImage.h"
#include "editor/drawing/SealPassword.h"
#include "platform/archive/Archive.h"
#include "platform/text/Cp936.h"

namespace pellon {

PLATFORM_IMPLEMENT_SERIAL(CRectSeal, CTextFrame, 2002)

CRectSeal::CRectSeal() = default;

CRectSeal::CRectSeal(CPellonData* document, const CRect& rect, const std::string& text)
    : CTextFrame(document, rect, text), m_mark(NewAntiForgeryMark()) {}

CRectSeal::~CRectSeal() = default;

void CRectSeal::Serialize(platform::Archive& ar) {
  if (ar.IsStoring()) {
    // The frame part has its own layout number, 2001, which is not the seal's schema.
    SerializeFrame(ar, 2001);
    ar << m_sealPassword << static_cast<std::int32_t>(m_mark)
       << m_usePassword;
    return;
  }
  const std::uint32_t schema = ar.GetObjectSchema();
  if (schema < 2000 || schema > 2002) return;  // a layout this reader does not know: nothing is read
  SerializeFrame(ar, schema == 2000 ? 2000 : 2001);
  std::string password;
  std::int32_t mark = 0;
  ar >> password >> mark;
  m_sealPassword = password;
  m_mark = mark;
  if (schema == 2002) {
    ar >> password;
    m_usePassword = password;
  }
}

int CRectSeal::HitTest(CEditView* view, int x, int y, bool selected) {
  // An inactive seal reports 0, keeping the frame's own hit areas out of reach until it is opened.
  return IsActive() ? CTextFrame::HitTest(view, x, y, selected) : 0;
}

CBasicObj* CRectSeal::Clone() const {
  // A refused prompt returns null, so callers must be ready for no copy.
  if (!m_sealPassword.empty() && !AskSealUsePassword(m_sealPassword)) return nullptr;
  return CloneForRecord();
}

CBasicObj* CRectSeal::CloneForRecord() const {
  auto copy = std::make_unique<CRectSeal>(nullptr, m_rect, std::string());
  // The constructor draws a new mark, which CopyFrom then replaces with the source's.
  copy->CopyFrom(this);
  return copy.release();
}

void CRectSeal::CopyFrom(const CBasicObj* source) {
  if (source == nullptr || source == this) return;
  CTextFrame::CopyFrom(source);
  if (const auto* seal = dynamic_cast<const CRectSeal*>(source)) {
    m_sealPassword = seal->m_sealPassword;
    m_mark = seal->m_mark;
    m_usePassword = seal->m_usePassword;
  }
}

// The requested state is ignored, so ordinary activation leaves the seal inactive. The double
// click handler therefore calls the frame's version directly.
void CRectSeal::SetActive(CEditView* view, bool) { CTextFrame::SetActive(view, false); }

void CRectSeal::OnLButtonDblClk(CEditView* view, unsigned flags, int x, int y) {
  if (!m_sealPassword.empty() && !AskSealPassword(m_sealPassword, m_mark)) return;
  CTextFrame::SetActive(view, true);
  OnLButtonDown(view, flags, x, y);
}

void CRectSeal::AppendContextMenu(CEditView* view, QMenu* menu) {
  CTextFrame::AppendContextMenu(view, menu);
  if (menu == nullptr || IsActive()) return;
  menu->addSeparator();
  menu->addAction(QString::fromUtf8("设置印章密码..."))->setData(kSetSealPasswordCommand);
}

}  // namespace pellon
