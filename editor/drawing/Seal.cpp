/*
 * Builds, stores, copies, lays out and draws a seal made of owned child objects whose rectangles
 * are relative to the seal's top-left corner. Text setters turn a string into one rotated object
 * per character, and DrawArcText puts those on a circle round the middle. Later changes to font,
 * size or radius go through Relayout, which measures the characters again before placing them.
 * Draw shifts the device origin to the seal's corner so that the parts can draw in their own
 * coordinates. The parts are raw pointers that DeleteParts frees, so whatever replaces a part must
 * delete the old one and set the new one's parent.
 */
#include "editor/drawing/Seal.h"

#include <QMenu>
#include <cmath>
#include <memory>

#include "editor/drawing/DrawRect.h"
#include "editor/drawing/DrawingStrings.h"
#include "editor/drawing/FrameImage.h"
#include "editor/drawing/SealDesign.h"
#include "editor/drawing/SealPassword.h"
#include "editor/drawing/ShapeLine.h"
#include "editor/model/ShapeWrap.h"
#include "editor/text/RotatedText.h"
#include "editor/text/TextFrame.h"
#include "editor/model/FontColor.h"
#include "editor/model/EditView.h"
#include "platform/archive/Archive.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/text/ByteString.h"
#include "platform/text/MulDiv.h"

namespace pellon {

// 2004 is the newest layout that Serialize writes. A new field goes at the end of the stream with
// a higher number here and a matching schema test in the reading half.
PLATFORM_IMPLEMENT_SERIAL(CSeal, CBasicObj, 2004)

namespace {

// COLORREF keeps red in its lowest byte, so 0x0000FF is pure red.
constexpr COLORREF kRed = 0x0000FF;
// Pi / 1800, which turns tenths of a degree into radians: 2700 (270 degrees) becomes about 4.712.
constexpr double kTenthDegree = 0.0017453292519944445;

template <class T>
std::unique_ptr<T> TakeOwned(platform::Archive& ar) {
  return ar.ReadOwnedObject<T>();
}

void DeleteAll(std::vector<CBasicObj*>& objects) {
  for (CBasicObj* object : objects) delete object;
  objects.clear();
}

}  // namespace

CSeal::CSeal() = default;

CSeal::CSeal(CEditView*, const CRect& rect) : CBasicObj(rect, nullptr), m_topRadius(150) {}

CSeal::~CSeal() { DeleteParts(); }

// Also runs on a seal that lives on, before Serialize or CopyFrom refills it. The pointers are
// therefore nulled and the vectors emptied, so a part that is not refilled stays absent and is not
// deleted twice.
void CSeal::DeleteParts() {
  delete m_ring;
  m_ring = nullptr;
  delete m_emblem;
  m_emblem = nullptr;
  delete m_foot1;
  m_foot1 = nullptr;
  delete m_foot2;
  m_foot2 = nullptr;
  DeleteAll(m_topChars);
  DeleteAll(m_botChars);
}

// The stream has no field tags, so both halves must handle the fields in the same order. The
// storing half writes the full current layout; the reading half stops taking fields where the
// stored schema ends.
void CSeal::Serialize(platform::Archive& ar) {
  CBasicObj::Serialize(ar);
  if (ar.IsStoring()) {
    ar.WriteObjectArray(m_topChars);
    ar.WriteObjectArray(m_botChars);
    ar.WriteObject(m_ring);
    ar.WriteObject(m_emblem);
    ar << static_cast<std::int32_t>(m_topRadius) << static_cast<std::int32_t>(m_topSpacing)
       << static_cast<std::int32_t>(m_botRadius) << static_cast<std::int32_t>(m_botSpacing);
    ar.WriteObject(m_foot1);
    ar << m_designPassword << static_cast<std::int32_t>(m_mark);
    SerializeWrap(ar, MutablePlacement().wrapType, MutablePlacement().wrapMargins);
    ar.WriteObject(m_foot2);
    ar << m_name << m_usePassword;
    return;
  }
  const std::uint32_t schema = ar.GetObjectSchema();
  DeleteParts();
  std::vector<CRotateChar*> top;
  std::vector<CRotateChar*> bottom;
  // Moves ownership from the typed array to the seal and drops null entries. Clearing the source
  // matters: the catch block below deletes whatever is still in it, and must not reach characters
  // the seal already owns.
  auto adopt = [this](std::vector<CRotateChar*>& from, std::vector<CBasicObj*>& to) {
    for (CRotateChar* c : from) {
      if (c == nullptr) continue;
      c->SetParent(this);
      to.push_back(c);
    }
    from.clear();
  };
  try {
    ar.ReadOwnedObjectArray(top);
    adopt(top, m_topChars);
    ar.ReadOwnedObjectArray(bottom);
    adopt(bottom, m_botChars);
  } catch (...) {
    // Only characters not yet adopted are left here. Those already moved are freed with the seal.
    for (CRotateChar* c : top) delete c;
    for (CRotateChar* c : bottom) delete c;
    throw;
  }
  m_ring = TakeOwned<CDrawRect>(ar).release();
  if (m_ring != nullptr) m_ring->SetParent(this);
  m_emblem = TakeOwned<CBasicObj>(ar).release();
  if (m_emblem != nullptr) m_emblem->SetParent(this);
  std::int32_t topRadius = 0, topSpacing = 0, botRadius = 0, botSpacing = 0;
  ar >> topRadius >> topSpacing >> botRadius >> botSpacing;
  m_topRadius = topRadius;
  m_topSpacing = topSpacing;
  m_botRadius = botRadius;
  m_botSpacing = botSpacing;
  m_foot1 = TakeOwned<CTextFrame>(ar).release();
  if (m_foot1 != nullptr) m_foot1->SetParent(this);
  std::string password;
  std::int32_t mark = 0;
  ar >> password >> mark;
  m_designPassword = password;
  m_mark = mark;
  // This sentinel means the oldest layout, which ends with the mark. It is handled before the >=
  // tests so that it is never compared as a version number.
  if (schema == platform::Archive::kNoSchema) return;
  // Each test adds what its schema introduced. A 2002 stream, for example, gives the wrap data and
  // the second foot text but no name or usage password, and those two members keep the values they
  // had.
  if (schema >= 2001) SerializeWrap(ar, MutablePlacement().wrapType, MutablePlacement().wrapMargins);
  if (schema >= 2002) {
    m_foot2 = TakeOwned<CTextFrame>(ar).release();
    if (m_foot2 != nullptr) m_foot2->SetParent(this);
  }
  if (schema >= 2003) ar >> m_name;
  if (schema >= 2004) {
    ar >> password;
    m_usePassword = password;
  }
}

// Returns null when the usage password is set and the prompt does not accept it, so callers must
// be ready for no copy. The copy carries the same password and will ask in its turn.
CBasicObj* CSeal::Clone() const {
  if (!m_usePassword.empty() && !AskSealUsePassword(m_usePassword)) return nullptr;
  return CloneForRecord();
}

CBasicObj* CSeal::CloneForRecord() const {
  auto copy = std::make_unique<CSeal>(nullptr, m_rect);
  copy->CopyFrom(this);
  return copy.release();
}

// Makes a deep copy: each part is cloned and given this seal as parent. The self test is
// essential, because DeleteParts would otherwise destroy the parts about to be cloned. A source
// that is not a CSeal passes on its base part only, and the present parts stay.
void CSeal::CopyFrom(const CBasicObj* source) {
  if (source == nullptr || source == this) return;
  CBasicObj::CopyFrom(source);
  const auto* seal = dynamic_cast<const CSeal*>(source);
  if (seal == nullptr) return;
  DeleteParts();
  m_mark = seal->m_mark;
  m_designPassword = seal->m_designPassword;
  m_usePassword = seal->m_usePassword;
  m_topRadius = seal->m_topRadius;
  m_botRadius = seal->m_botRadius;
  m_topSpacing = seal->m_topSpacing;
  m_botSpacing = seal->m_botSpacing;
  // Answers null for a missing part or a refused clone. The casts below let null through, and the
  // character loops skip it.
  auto cloned = [this](const CBasicObj* part) {
    CBasicObj* copy = part != nullptr ? part->Clone() : nullptr;
    if (copy != nullptr) copy->SetParent(this);
    return copy;
  };
  m_ring = dynamic_cast<CDrawRect*>(cloned(seal->m_ring));
  m_emblem = cloned(seal->m_emblem);
  m_foot1 = dynamic_cast<CTextFrame*>(cloned(seal->m_foot1));
  m_foot2 = dynamic_cast<CTextFrame*>(cloned(seal->m_foot2));
  for (const CBasicObj* c : seal->m_topChars) {
    if (CBasicObj* copy = cloned(c)) m_topChars.push_back(copy);
  }
  for (const CBasicObj* c : seal->m_botChars) {
    if (CBasicObj* copy = cloned(c)) m_botChars.push_back(copy);
  }
}

void CSeal::Repaint(CEditView* view) {
  if (view != nullptr) view->InvalidateObj(this, false);
}

// ---- building ----

void CSeal::Create(CEditView* view, const std::string& text, int emblemKind) {
  const int w = m_rect.Width();
  const int h = m_rect.Height();
  delete m_ring;
  m_ring = new CDrawRect(nullptr, CRect(0, 0, w, h));
  m_ring->SetParent(this);
  m_ring->m_kind = CDrawRect::kEllipse;
  m_ring->m_line = ShapeLine{102, kRed, 2};
  SetEmblem(view, emblemKind);
  if (!text.empty()) {
    SetTopText(view, text);
    m_mark = NewAntiForgeryMark();
  }
}

// Takes ownership of the emblem, or removes it when given null. The old one is deleted first, so
// the argument must not be the emblem already held.
void CSeal::SetEmblemObject(CBasicObj* emblem) {
  delete m_emblem;
  m_emblem = emblem;
  if (m_emblem != nullptr) m_emblem->SetParent(this);
}

// The star fills the middle half of the seal: a 400 by 400 seal gives the box 100, 100 to 300,
// 300. A kind other than 0 or 1 leaves the present emblem alone.
void CSeal::SetEmblem(CEditView* view, int kind) {
  const int w = m_rect.Width();
  const int h = m_rect.Height();
  const CRect middle(w / 4, h / 4, w / 2 + w / 4, h / 2 + h / 4);
  if (kind == 0) {
    SetEmblemObject(nullptr);
  } else if (kind == 1) {
    auto star = std::make_unique<CDrawRect>(nullptr, middle);
    star->m_kind = CDrawRect::kStar5;
    star->SetFillColor(nullptr, kRed);
    star->SetNoFill(nullptr, false);
    star->m_line.style = 5;
    SetEmblemObject(star.release());
  }
  Repaint(view);
}

std::vector<std::string> CSeal::SplitCharacters(const std::string& text) {
  std::vector<std::string> characters;
  for (size_t i = 0; i < text.size();) {
    const size_t length = platform::CharLengthAt(text, i);
    // If the text ends after the first byte of a pair, substr returns the single byte left and the
    // index passes the end, which stops the loop.
    characters.push_back(text.substr(i, length));
    i += length;
  }
  return characters;
}

// Angles are tenths of a degree, and y grows downwards, so 2700 is the top of the circle and 900
// the bottom. The text is centred on that point and runs left to right in both modes. Three
// characters with spacing 200 stand at 2500, 2700, 2900 in mode 0, turned by 200, 0, -200; in mode
// 1 they stand at 1100, 900, 700, turned by -200, 0, 200. Each box keeps its size and is centred
// on its point, so the sizes must be current before the call.
void CSeal::DrawArcText(const std::vector<CBasicObj*>& characters, int cx, int cy, int radius, int spacing,
                        int mode) {
  const int n = static_cast<int>(characters.size());
  if (n == 0) return;
  const int half = platform::MulDiv(spacing, n - 1, 2);
  int angle = mode == 0 ? 2700 - half : 900 + half;
  for (CBasicObj* c : characters) {
    const CRect box = c->GetRect();
    const int x = cx + static_cast<int>(radius * std::cos(angle * kTenthDegree));
    const int y = cy + static_cast<int>(radius * std::sin(angle * kTenthDegree));
    const int left = x - box.Width() / 2;
    const int top = y - box.Height() / 2;
    c->SetRectRaw(left, top, left + box.Width(), top + box.Height());
    c->SetAngle(mode == 0 ? 2700 - angle : 900 - angle);
    angle += mode == 0 ? spacing : -spacing;
  }
}

// Replaces the whole arc. The new characters start red with their initial font, so settings made
// on the old characters are lost and must be applied again after the text.
void CSeal::SetArcText(CEditView* view, std::vector<CBasicObj*>& characters, const std::string& text, bool top) {
  DeleteAll(characters);
  for (const std::string& character : SplitCharacters(text)) {
    auto* c = new CRotateChar(nullptr, CRect(0, 0, 0, 0), this, character);
    c->SetParent(this);
    c->SetFontColor(nullptr, kRed);
    // The box is empty until now; DrawArcText needs the measured size to centre the character on
    // its point.
    c->UpdateSize(nullptr);
    characters.push_back(c);
  }
  const int w = m_rect.Width();
  const int h = m_rect.Height();
  if (top) {
    DrawArcText(characters, w / 2, h / 2, m_topRadius, m_topSpacing, 0);
  } else {
    DrawArcText(characters, w / 2, h / 2, m_botRadius, m_botSpacing, 1);
  }
  Repaint(view);
}

void CSeal::SetTopText(CEditView* view, const std::string& text) { SetArcText(view, m_topChars, text, true); }
void CSeal::SetBotText(CEditView* view, const std::string& text) { SetArcText(view, m_botChars, text, false); }

// Joins the pieces in order, which gives back the string that SplitCharacters cut up.
std::string CSeal::GetTopText() const {
  std::string text;
  for (const CBasicObj* c : m_topChars) {
    if (const auto* r = dynamic_cast<const CRotateChar*>(c)) text += r->Text();
  }
  return text;
}

std::string CSeal::GetBotText() const {
  std::string text;
  for (const CBasicObj* c : m_botChars) {
    if (const auto* r = dynamic_cast<const CRotateChar*>(c)) text += r->Text();
  }
  return text;
}

// Empty text removes the frame; the pointer comes by reference so that the member itself becomes
// null. The height counts only when a frame is created: in a seal 400 high, foot text 1 starts at
// 270 and foot text 2 at 300. An existing frame keeps its place but turns red again.
void CSeal::SetFootText(CEditView* view, CTextFrame*& frame, const std::string& text, int height) {
  if (text.empty()) {
    delete frame;
    frame = nullptr;
    Repaint(view);
    return;
  }
  const int w = m_rect.Width();
  const int h = m_rect.Height();
  if (frame == nullptr) {
    frame = new CTextFrame(nullptr, CRect(0, h - height, w, h), std::string());
    frame->SetParent(this);
  }
  frame->SetWholeText(view, text);  // the whole frame, keeping its character attributes
  frame->SetVerAlignment(view, 1);
  frame->SetFontColor(view, kRed);
  Repaint(view);
}

void CSeal::SetFootText1(CEditView* view, const std::string& text) { SetFootText(view, m_foot1, text, 130); }
void CSeal::SetFootText2(CEditView* view, const std::string& text) { SetFootText(view, m_foot2, text, 100); }
std::string CSeal::GetFootText1() const { return m_foot1 != nullptr ? m_foot1->GetPlainText() : std::string(); }
std::string CSeal::GetFootText2() const { return m_foot2 != nullptr ? m_foot2->GetPlainText() : std::string(); }

// Colour and size are kept in the characters and not in the seal, so setting them on an empty arc
// has no effect. The getters read the first character and assume the arc is uniform.
void CSeal::SetTopFontColor(CEditView* view, COLORREF color) {
  for (CBasicObj* c : m_topChars) c->SetFontColor(view, color);
  Relayout(view);
}
COLORREF CSeal::GetTopFontColor() const { return m_topChars.empty() ? 0 : m_topChars.front()->GetFontColor(); }
void CSeal::SetTopFontSize(CEditView* view, int size) {
  for (CBasicObj* c : m_topChars) c->SetFontSize(view, size);
  Relayout(view);
}
int CSeal::GetTopFontSize() const { return m_topChars.empty() ? -9 : m_topChars.front()->GetFontSize(); }
void CSeal::SetBotFontColor(CEditView* view, COLORREF color) {
  for (CBasicObj* c : m_botChars) c->SetFontColor(view, color);
  Relayout(view);
}
COLORREF CSeal::GetBotFontColor() const { return m_botChars.empty() ? 0 : m_botChars.front()->GetFontColor(); }
void CSeal::SetBotFontSize(CEditView* view, int size) {
  for (CBasicObj* c : m_botChars) c->SetFontSize(view, size);
  Relayout(view);
}
int CSeal::GetBotFontSize() const { return m_botChars.empty() ? -9 : m_botChars.front()->GetFontSize(); }

// ---- arc characters ----

namespace {
const char kDefaultFontName[] = "\xcb\xce\xcc\xe5";  // 宋体
}  // namespace

std::string CSeal::ArcFontName(const std::vector<CBasicObj*>& characters) {
  return characters.empty() ? std::string(kDefaultFontName) : characters.front()->GetFontName();
}

// Changes every character first and then lays out once, because a new font, weight or width
// changes the boxes that the arc is centred on.
void CSeal::ApplyToArc(CEditView* view, std::vector<CBasicObj*>& characters,
                       const std::function<void(CBasicObj*)>& set) {
  for (CBasicObj* c : characters) set(c);
  Relayout(view);
  Repaint(view);
}

void CSeal::SetTopWeight(CEditView* view, int weight) {
  ApplyToArc(view, m_topChars, [view, weight](CBasicObj* c) { c->SetWeight(view, weight); });
}
void CSeal::SetBotWeight(CEditView* view, int weight) {
  ApplyToArc(view, m_botChars, [view, weight](CBasicObj* c) { c->SetWeight(view, weight); });
}
void CSeal::SetTopFontName(CEditView* view, const std::string& name) {
  // The name can be captured by reference because ApplyToArc calls the function before it returns
  // and does not keep it.
  ApplyToArc(view, m_topChars, [view, &name](CBasicObj* c) { c->SetFontName(view, name); });
}
void CSeal::SetBotFontName(CEditView* view, const std::string& name) {
  ApplyToArc(view, m_botChars, [view, &name](CBasicObj* c) { c->SetFontName(view, name); });
}
void CSeal::SetTopAspect(CEditView* view, int percent) {
  ApplyToArc(view, m_topChars, [view, percent](CBasicObj* c) { c->SetAspectX(view, percent); });
}
void CSeal::SetBotAspect(CEditView* view, int percent) {
  ApplyToArc(view, m_botChars, [view, percent](CBasicObj* c) { c->SetAspectX(view, percent); });
}

// ---- foot texts ----

int CSeal::FootWeight(const CTextFrame* frame) { return frame != nullptr ? frame->GetWeight() : 400; }
std::string CSeal::FootFontName(const CTextFrame* frame) {
  return frame != nullptr ? frame->GetFontName() : std::string(kDefaultFontName);
}
int CSeal::FootAspect(const CTextFrame* frame) { return frame != nullptr ? frame->GetAspectX() : 100; }
int CSeal::FootFontSize(const CTextFrame* frame) { return frame != nullptr ? frame->GetFontSize() : -9; }

// Like the other foot setters, does nothing without a frame, so the text must be set before its
// font.
void CSeal::SetFootWeight(CEditView* view, CTextFrame* frame, int weight) {
  if (frame == nullptr) return;
  frame->SetWeight(view, weight);
  Relayout(view);
  Repaint(view);
}

void CSeal::SetFootFontName(CEditView* view, CTextFrame* frame, const std::string& name) {
  if (frame == nullptr) return;
  frame->SetFontName(view, name);
  Relayout(view);
  Repaint(view);
}

void CSeal::SetFootAspect(CEditView* view, CTextFrame* frame, int percent) {
  if (frame == nullptr) return;
  frame->SetAspectX(view, percent);
  Relayout(view);
  Repaint(view);
}

void CSeal::SetFootFontSize(CEditView* view, CTextFrame* frame, int size) {
  if (frame == nullptr) return;
  frame->SetFontSize(view, size);
  const CRect r = frame->GetRect();
  // The top stays and the bottom follows the new font. A font height of 400 would put the bottom
  // at top + 40 + 50. Relayout then resets only the left and right edges.
  frame->SetRectRaw(r.left, r.top, r.right, r.top + FontSizeToHeight(size) / 10 + 50);
  Relayout(view);
  Repaint(view);
}

void CSeal::SetFootTop(CEditView* view, CTextFrame* frame, int top) {
  if (frame == nullptr) return;
  const CRect r = frame->GetRect();
  frame->SetRectRaw(r.left, top, r.right, top + FontSizeToHeight(frame->GetFontSize()) / 10 + 50);
  Repaint(view);
}

// The seal grows or shrinks from its top-left corner. The first Repaint covers the old area, which
// matters when the seal shrinks; the one at the end of Relayout covers the new area. m_rect must
// change before Relayout, which takes its sizes from it.
void CSeal::SetRingSize(CEditView* view, int width, int height) {
  if (m_ring == nullptr) return;
  Repaint(view);
  m_rect.right = m_rect.left + width;
  m_rect.bottom = m_rect.top + height;
  m_ring->SetRectRaw(0, 0, width, height);
  Relayout(view);
}

// Radius 60 in a 400 by 400 seal gives the box 140, 140 to 260, 260. The old area is invalidated
// before the change, as a smaller emblem would not cover it.
void CSeal::SetEmblemRadius(CEditView* view, int radius) {
  if (m_emblem == nullptr) return;
  Repaint(view);
  const int w = m_rect.Width();
  const int h = m_rect.Height();
  m_emblem->SetRectRaw(w / 2 - radius, h / 2 - radius, w / 2 + radius, h / 2 + radius);
  Relayout(view);
  Repaint(view);
}

// The ring takes the colour on its line and the emblem as its fill; the texts take it as font
// colour. Missing parts are skipped, and parts added later start red again.
void CSeal::SetSealColor(CEditView* view, COLORREF color) {
  if (m_ring != nullptr) m_ring->SetLineColor(view, color, 0);
  if (m_emblem != nullptr) m_emblem->SetFillColor(view, color);
  SetBotFontColor(view, color);
  SetTopFontColor(view, color);
  if (m_foot1 != nullptr) m_foot1->SetFontColor(view, color);
  if (m_foot2 != nullptr) m_foot2->SetFontColor(view, color);
}

// In a seal that is not square the radius is stored, but the characters do not move, because
// Relayout leaves the arcs alone there.
void CSeal::SetTopRadius(CEditView* view, int radius) {
  m_topRadius = radius;
  Relayout(view);
}

void CSeal::SetBotRadius(CEditView* view, int radius) {
  m_botRadius = radius;
  Relayout(view);
}

// Fits the parts to the present m_rect and to the radius and spacing members. Code that sets
// m_topSpacing or m_botSpacing directly must call this for the characters to move. Measuring comes
// first because the arc placement depends on the box sizes.
void CSeal::Relayout(CEditView* view) {
  for (CBasicObj* c : m_topChars) {
    if (auto* r = dynamic_cast<CRotateChar*>(c)) r->UpdateSize(nullptr);
  }
  for (CBasicObj* c : m_botChars) {
    if (auto* r = dynamic_cast<CRotateChar*>(c)) r->UpdateSize(nullptr);
  }
  const int w = m_rect.Width();
  const int h = m_rect.Height();
  if (m_emblem != nullptr) {
    const CRect e = m_emblem->GetRect();
    m_emblem->SetRectRaw(w / 2 - e.Width() / 2, h / 2 - e.Height() / 2, w / 2 + e.Width() / 2, h / 2 + e.Height() / 2);
  }
  // Foot frames span the full width but keep their own top and bottom, so a change of the seal's
  // height does not move them.
  for (CTextFrame* frame : {m_foot1, m_foot2}) {
    if (frame == nullptr) continue;
    const CRect f = frame->GetRect();
    frame->SetRectRaw(0, f.top, w, f.bottom);
  }
  // Each arc has a single radius and so follows a circle. With unequal sides the characters keep
  // their earlier positions.
  if (w == h) {
    DrawArcText(m_topChars, w / 2, h / 2, m_topRadius, m_topSpacing, 0);
    DrawArcText(m_botChars, w / 2, h / 2, m_botRadius, m_botSpacing, 1);
  }
  Repaint(view);
}

// ---- drawing and interaction ----

void CSeal::Draw(CEditView* view, CDC* dc) {
  if (!BeginShapeDraw(this, view, dc, 0, nullptr)) return;
  // Works on a copy, since the conversion to pixels changes the rectangle in place and m_rect must
  // stay in document units.
  CRect p = m_rect;
  if (view != nullptr) view->MMToPixelRect(p);
  dc->OffsetViewportOrg(p.left, p.top);
  const int oldMode = dc->SetBkMode(platform::TRANSPARENT);
  const platform::Brush oldBrush = dc->SelectObject(platform::Brush::Null());
  // The order decides what covers what: ring, emblem, foot texts, then the arc characters on top.
  for (CBasicObj* part : {static_cast<CBasicObj*>(m_ring), m_emblem, static_cast<CBasicObj*>(m_foot1),
                          static_cast<CBasicObj*>(m_foot2)}) {
    if (part != nullptr) part->Draw(view, dc);
  }
  for (CBasicObj* c : m_topChars) c->Draw(view, dc);
  for (CBasicObj* c : m_botChars) c->Draw(view, dc);
  dc->SelectObject(oldBrush);
  dc->SetBkMode(oldMode);
  // The origin must be back before the base class draws, because that call is for the seal itself,
  // whose rectangle is not relative to its own corner.
  dc->OffsetViewportOrg(-p.left, -p.top);
  CBasicObj::Draw(view, dc);
}

// With a design password set, a refused prompt ends here and the dialog is never built. The dialog
// is filled from the seal before it is shown.
void CSeal::OnLButtonDblClk(CEditView* view, unsigned, int, int) {
  if (!m_designPassword.empty() && !AskSealPassword(m_designPassword, m_mark)) return;
  CSealDesignDlg dialog(view, this);
  dialog.FillFromSeal();
  dialog.LoadEmblemList(GetSealHttpLocationDir());
  dialog.DoModal();
}

// Nothing is connected to the actions here; each carries its command number as data, for whoever
// runs the menu to read.
void CSeal::AppendContextMenu(CEditView*, QMenu* menu) {
  if (menu == nullptr) return;
  menu->addSeparator();
  menu->addAction(QString::fromUtf8("&E.编辑印章..."))->setData(kEditSealCommand);
  menu->addAction(QString::fromUtf8("对象属性(&O)..."))->setData(33158);
}

}  // namespace pellon
