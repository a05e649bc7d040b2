/*
 * Holds the data and the control reactions of the seal design dialog, while the window itself is
 * left to SealDesignDialogs(). FillFromSeal copies the seal's state into the members, converting
 * units and reducing weights and widths to flags. From then on a reaction updates its member,
 * where it has one, and passes the value to the seal at once, so the seal is the live result and
 * the members mirror what the boxes show. Reactions accept a dialog without a seal: values with a
 * member are still stored, but nothing is drawn. Emblem pictures come from the functions of
 * SealPictures.
 */
#include "editor/drawing/SealDesign.h"

#include <QString>

#include "editor/model/ControlOptions.h"
#include "editor/drawing/DrawRect.h"
#include "editor/drawing/FrameImage.h"
#include "editor/drawing/Seal.h"
#include "editor/drawing/WmfFrame.h"
#include "editor/model/Ansi.h"
#include "editor/model/NumberText.h"
#include "editor/drawing/SealDesignService.h"
#include "editor/model/EditView.h"
#include "editor/model/FontColor.h"
#include "editor/model/PasswordDialogService.h"
#include "platform/win/MessageBox.h"

namespace pellon {

namespace {

// Remote and chosen emblem pictures: the control's default transparent colour (white, as on scanned stamps, unless
// the host changed it); white without a control.
COLORREF EmblemTransparent(const CEditView* view) {
  const CControlOptions* control = view != nullptr ? view->GetOcxCtrl() : nullptr;
  return control != nullptr ? static_cast<COLORREF>(control->m_defaultTransparentColor) : 0xFFFFFF;
}

// Counts characters as CSeal splits them, not bytes, so a double-byte Chinese character is not
// charged twice against the limit.
size_t CharacterCount(const std::string& text) { return CSeal::SplitCharacters(text).size(); }

bool InRange(int value, int min, int max) { return value >= min && value <= max; }

void RangeMessage(int min, int max) {
  platform::ShowMessage(QStringLiteral("请输入一个介于 %1 和 %2 之间的整数。").arg(min).arg(max), QString(),
                        platform::MB_OK | platform::MB_ICONEXCLAMATION);
}

}  // namespace

namespace {
// The folder lives in a function-local static, which is built on first use, so the getter and
// setter work whatever the initialisation order of other globals.
std::string& SealHttpLocationDir() {
  static std::string folder;
  return folder;
}
}  // namespace

std::string GetSealHttpLocationDir() { return SealHttpLocationDir(); }
void SetSealHttpLocationDir(const std::string& folder) { SealHttpLocationDir() = folder; }

CSealDesignDlg::CSealDesignDlg(CEditView* view, CSeal* seal) : m_view(view), m_seal(seal) {}

// Call this before the window is shown: the toggles and size boxes work from the current member
// values, so unfilled members would make the first click start from the defaults. Without a seal
// the defaults stay.
void CSealDesignDlg::FillFromSeal() {
  if (m_seal == nullptr) return;
  m_mark = m_seal->m_mark;
  m_designPassword = m_seal->GetDesignPassword();
  m_usePassword = m_seal->GetAuxText();
  // The seal keeps spacing in tenths of a degree and the dialog in whole degrees. The division
  // drops the rest: 125 shows as 12, while the seal keeps 125 until a spacing step writes to it.
  m_topSpacing = m_seal->m_topSpacing / 10;
  m_botSpacing = m_seal->m_botSpacing / 10;
  m_topRadius = m_seal->m_topRadius;
  m_botRadius = m_seal->m_botRadius;
  m_topText = m_seal->GetTopText();
  m_botText = m_seal->GetBotText();
  m_topSize = m_seal->GetTopFontSize();
  m_botSize = m_seal->GetBotFontSize();
  // A weight other than 400 counts as bold, so a seal with weight 600 shows the box set; the
  // seal's own weight changes only when the box is toggled.
  m_topBold = m_seal->GetTopWeight() != 400 ? 1 : 0;
  m_topAspect = m_seal->GetTopAspect();
  m_botBold = m_seal->GetBotWeight() != 400 ? 1 : 0;
  m_botAspect = m_seal->GetBotAspect();
  m_footText1 = m_seal->GetFootText1();
  m_footText2 = m_seal->GetFootText2();
  m_foot1Top = m_seal->GetFootTop1();
  m_foot2Top = m_seal->GetFootTop2();
  m_foot1Size = m_seal->GetFoot1FontSize();
  m_foot2Size = m_seal->GetFoot2FontSize();
  m_foot1Bold = m_seal->GetFoot1Weight() != 400 ? 1 : 0;
  m_foot2Bold = m_seal->GetFoot2Weight() != 400 ? 1 : 0;
  // Only a width of exactly 80 percent sets the flag; another narrow width, such as 90, reads as
  // cleared.
  m_foot1Long = m_seal->GetFoot1Aspect() == 80 ? 1 : 0;
  m_foot2Long = m_seal->GetFoot2Aspect() == 80 ? 1 : 0;
  m_showStar = m_seal->Emblem() != nullptr ? 1 : 0;
  // Without an emblem the radius box starts at 150, which is 15 mm, instead of 0.
  m_emblemRadius = m_seal->Emblem() != nullptr ? m_seal->Emblem()->GetRect().Width() / 2 : 150;
  m_outerRadius = m_seal->GetRect().Width() / 2;
  // A seal can have no ring; colour and line style then keep their previous member values.
  if (CDrawRect* ring = m_seal->Ring()) {
    m_sealColour = ring->GetLineColor(0);
    m_ringStyle = ring->GetLineStyle(0);
  }
}

// Both lists are cleared first, so an empty folder or a failed fetch leaves just the three fixed
// emblem rows. Names and file names are pushed in pairs and must stay parallel, because OnEmblem
// looks up the file by the position of the name.
void CSealDesignDlg::LoadEmblemList(const std::string& httpLocationDir) {
  m_httpLocationDir = httpLocationDir;
  m_sealNames.clear();
  m_fileNames.clear();
  if (httpLocationDir.empty()) return;
  for (const SealListEntry& entry : FetchSealList(httpLocationDir)) {
    m_sealNames.push_back(entry.name);
    m_fileNames.push_back(entry.fileName);
  }
}

std::vector<std::pair<std::string, int>> CSealDesignDlg::EmblemEntries() const {
  std::vector<std::pair<std::string, int>> entries = {{Ansi("无"), 0}, {Ansi("五角星"), 1}, {Ansi("图片"), 2}};
  // The item value carries the list position: the third listed picture gets 10 + 2 = 12, and
  // OnEmblem subtracts 10 again to reach m_fileNames[2].
  for (size_t i = 0; i < m_sealNames.size(); ++i)
    entries.emplace_back(m_sealNames[i], kFirstRemoteEmblem + static_cast<int>(i));
  return entries;
}

// The value is worked out from the emblem object's type. A picture fetched from the server
// therefore shows as 2, like a chosen file, since the object does not tell where it came from.
int CSealDesignDlg::CurrentEmblemValue() const {
  const CBasicObj* emblem = m_seal != nullptr ? m_seal->Emblem() : nullptr;
  if (dynamic_cast<const CDrawRect*>(emblem) != nullptr) return 1;
  if (dynamic_cast<const CFrameImage*>(emblem) != nullptr || dynamic_cast<const CWMFFrame*>(emblem) != nullptr) return 2;
  return 0;
}

// ---- sizes ----

const std::vector<std::string>& CSealDesignDlg::SizeEntries() {
  static const std::vector<std::string> entries = [] {
    std::vector<std::string> list;
    for (const char* name : ChineseSizeNames()) list.push_back(Ansi(name));
    for (const char* points : {"5", "6", "7", "8", "9", "10", "11", "12", "14", "16", "18", "21", "24", "27", "31",
                               "36", "48", "72"})
      list.emplace_back(points);
    return list;
  }();
  return entries;
}

// The first fifteen entries map to the codes 0 to -14, so entry 3 gives -3. Later entries are read
// as numbers: entry 20 is "10" and gives 10. An index outside the list, such as -1 for no
// selection, returns `current`.
int CSealDesignDlg::SizeCodeOfEntry(int entry, int current) {
  if (entry < 0 || entry >= static_cast<int>(SizeEntries().size())) return current;
  if (entry <= 14) return -entry;
  double points = 0;
  if (ParseNumber(SizeEntries()[entry], points) == NumberKind::kNone || static_cast<int>(points) == 0) return current;
  return static_cast<int>(points);
}

int CSealDesignDlg::EntryOfSizeCode(int code) {
  if (code < -14) code = -9;
  if (code <= 0) return -code;
  const std::string digits = std::to_string(code);
  const int count = static_cast<int>(SizeEntries().size());
  // The search begins at entry 1 and reaches entry 0 last. It compares only the leading digits: 16
  // finds "16" at entry 24, 1 already matches "10" at entry 20, and 13 matches nothing and gives
  // -1.
  for (int step = 0; step < count; ++step) {
    const int entry = (1 + step) % count;
    if (SizeEntries()[entry].rfind(digits, 0) == 0) return entry;
  }
  return -1;
}

// ---- reactions ----

void CSealDesignDlg::ApplyToArc(bool top, const std::function<void(CBasicObj*)>& apply) {
  if (m_seal == nullptr) return;
  for (CBasicObj* character : top ? m_seal->TopChars() : m_seal->BotChars()) apply(character);
  m_seal->Relayout(m_view);
}

// The text is cut to 100 characters before it reaches either the member or the seal, so both hold
// the same string and Validate's length check passes for text entered this way.
void CSealDesignDlg::OnTopText(const std::string& text) {
  m_topText = FirstCp936Characters(text, kMaxTextCharacters);
  if (m_seal != nullptr) m_seal->SetTopText(m_view, m_topText);
}

void CSealDesignDlg::OnBotText(const std::string& text) {
  m_botText = FirstCp936Characters(text, kMaxTextCharacters);
  if (m_seal != nullptr) m_seal->SetBotText(m_view, m_botText);
}

void CSealDesignDlg::OnFootText1(const std::string& text) {
  m_footText1 = FirstCp936Characters(text, kMaxTextCharacters);
  if (m_seal == nullptr) return;
  m_seal->SetFootText1(m_view, m_footText1);
  m_foot1Top = m_seal->GetFootTop1();  // the position box shows where the text now stands
}

void CSealDesignDlg::OnFootText2(const std::string& text) {
  m_footText2 = FirstCp936Characters(text, kMaxTextCharacters);
  if (m_seal == nullptr) return;
  m_seal->SetFootText2(m_view, m_footText2);
  m_foot2Top = m_seal->GetFootTop2();  // the position box shows where the text now stands
}

void CSealDesignDlg::OnTopFont(const std::string& name) {
  ApplyToArc(true, [this, &name](CBasicObj* c) { c->SetFontName(m_view, name); });
}

void CSealDesignDlg::OnBotFont(const std::string& name) {
  ApplyToArc(false, [this, &name](CBasicObj* c) { c->SetFontName(m_view, name); });
}

// An unusable entry makes SizeCodeOfEntry hand back the present code, so the seal is simply given
// the size it already had.
void CSealDesignDlg::OnTopSize(int entry) {
  m_topSize = SizeCodeOfEntry(entry, m_topSize);
  if (m_seal != nullptr) m_seal->SetTopFontSize(m_view, m_topSize);
}

void CSealDesignDlg::OnBotSize(int entry) {
  m_botSize = SizeCodeOfEntry(entry, m_botSize);
  if (m_seal != nullptr) m_seal->SetBotFontSize(m_view, m_botSize);
}

// The bold and width reactions take no argument and flip their member, so each must run exactly
// once per click; a second call would undo the first.
void CSealDesignDlg::OnTopBold() {
  m_topBold = m_topBold != 0 ? 0 : 1;
  ApplyToArc(true, [this](CBasicObj* c) { c->SetWeight(m_view, m_topBold != 0 ? 700 : 400); });
}

void CSealDesignDlg::OnBotBold() {
  m_botBold = m_botBold != 0 ? 0 : 1;
  ApplyToArc(false, [this](CBasicObj* c) { c->SetWeight(m_view, m_botBold != 0 ? 700 : 400); });
}

void CSealDesignDlg::OnTopAspectStep(int percent) {
  m_topAspect = percent;
  ApplyToArc(true, [this](CBasicObj* c) { c->SetAspectX(m_view, m_topAspect); });
}

void CSealDesignDlg::OnBotAspectStep(int percent) {
  m_botAspect = percent;
  ApplyToArc(false, [this](CBasicObj* c) { c->SetAspectX(m_view, m_botAspect); });
}

void CSealDesignDlg::OnTopSpacingStep(int degrees) {
  m_topSpacing = degrees;
  if (m_seal == nullptr) return;
  // Back to the seal's tenths of a degree, so 12 is stored as 120. This writes the field directly
  // rather than through a setter, which is why Relayout must be called here.
  m_seal->m_topSpacing = degrees * 10;
  m_seal->Relayout(m_view);
}

void CSealDesignDlg::OnBotSpacingStep(int degrees) {
  m_botSpacing = degrees;
  if (m_seal == nullptr) return;
  m_seal->m_botSpacing = degrees * 10;
  m_seal->Relayout(m_view);
}

void CSealDesignDlg::OnTopRadius(int tenths) {
  m_topRadius = tenths;
  if (m_seal != nullptr) m_seal->SetTopRadius(m_view, tenths);
}

void CSealDesignDlg::OnBotRadius(int tenths) {
  m_botRadius = tenths;
  if (m_seal != nullptr) m_seal->SetBotRadius(m_view, tenths);
}

// The ring is sized by its full width and height, both derived from the outer radius and the
// ratio. A radius of 200 with ratio 0.75 gives 400 by 300, the height being truncated to an
// integer. Either input can change alone, as the other is taken from its member.
void CSealDesignDlg::SetRingSize() {
  if (m_seal == nullptr) return;
  const int width = 2 * m_outerRadius;
  m_seal->SetRingSize(m_view, width, static_cast<int>(width * m_ellipseRatio));
}

void CSealDesignDlg::OnOuterRadius(int tenths) {
  m_outerRadius = tenths;
  SetRingSize();
}

void CSealDesignDlg::OnEllipseRatio(float ratio) {
  m_ellipseRatio = ratio;
  SetRingSize();
}

void CSealDesignDlg::OnRingStyle(int style) {
  m_ringStyle = style;
  // Without a ring the style is only remembered in the member.
  if (m_seal == nullptr || m_seal->Ring() == nullptr) return;
  m_seal->Ring()->SetLineStyle(m_view, style, 0);
  m_seal->Invalidate(m_view, false);
}

// Values 0 and 1 are built by the seal itself, 2 asks for a file, and the rest are treated as
// listed pictures. Cancelling the file question keeps the present emblem, though the seal is still
// repainted.
void CSealDesignDlg::OnEmblem(int itemValue) {
  if (m_seal == nullptr) return;
  if (itemValue == 0 || itemValue == 1) {
    m_seal->SetEmblem(m_view, itemValue);
  } else if (itemValue == 2) {
    std::string path;
    if (SealDesignDialogs().ChoosePictureFile(
            QStringLiteral("图片文件(*.bmp;*.jpg;*.jpeg;*.wmf;*.emf)|*.bmp;*.jpg;*.jpeg;*.wmf;*.emf||"), path))
      SetEmblemFromFile(m_view, *m_seal, path, EmblemTransparent(m_view));
  } else {
    // A value from 3 to 9 would give a negative index; the cast turns it into a huge one, so the
    // size check below rejects it just like an index past the end.
    const size_t index = static_cast<size_t>(itemValue - kFirstRemoteEmblem);
    if (index < m_fileNames.size())
      SetRemoteEmblem(m_view, *m_seal, m_httpLocationDir, m_fileNames[index], EmblemTransparent(m_view));
  }
  m_seal->Invalidate(m_view, false);
}

void CSealDesignDlg::OnEmblemRadius(int tenths) {
  m_emblemRadius = tenths;
  if (m_seal != nullptr) m_seal->SetEmblemRadius(m_view, tenths);
}

void CSealDesignDlg::OnShowStar() {
  m_showStar = m_showStar != 0 ? 0 : 1;
  if (m_seal == nullptr) return;
  if (m_showStar != 0 && m_seal->Emblem() == nullptr) m_seal->SetEmblem(m_view, 1);
  else m_seal->SetEmblemObject(nullptr);
  m_seal->Invalidate(m_view, false);
}

void CSealDesignDlg::OnSealColour(COLORREF colour) {
  m_sealColour = colour;
  if (m_seal != nullptr) m_seal->SetSealColor(m_view, colour);
}

void CSealDesignDlg::OnFoot1Long() {
  m_foot1Long = m_foot1Long != 0 ? 0 : 1;
  if (m_seal != nullptr) m_seal->SetFoot1Aspect(m_view, m_foot1Long != 0 ? 80 : 100);
}

void CSealDesignDlg::OnFoot2Long() {
  m_foot2Long = m_foot2Long != 0 ? 0 : 1;
  if (m_seal != nullptr) m_seal->SetFoot2Aspect(m_view, m_foot2Long != 0 ? 80 : 100);
}

// Foot fonts have no member in the dialog: the name goes straight to the seal and is dropped when
// there is none.
void CSealDesignDlg::OnFoot1Font(const std::string& name) {
  if (m_seal != nullptr) m_seal->SetFoot1FontName(m_view, name);
}

void CSealDesignDlg::OnFoot2Font(const std::string& name) {
  if (m_seal != nullptr) m_seal->SetFoot2FontName(m_view, name);
}

void CSealDesignDlg::OnFoot1Size(int entry) {
  m_foot1Size = SizeCodeOfEntry(entry, m_foot1Size);
  if (m_seal != nullptr) m_seal->SetFoot1FontSize(m_view, m_foot1Size);
}

void CSealDesignDlg::OnFoot2Size(int entry) {
  m_foot2Size = SizeCodeOfEntry(entry, m_foot2Size);
  if (m_seal != nullptr) m_seal->SetFoot2FontSize(m_view, m_foot2Size);
}

void CSealDesignDlg::OnFoot1Bold() {
  m_foot1Bold = m_foot1Bold != 0 ? 0 : 1;
  if (m_seal != nullptr) m_seal->SetFoot1Weight(m_view, m_foot1Bold != 0 ? 700 : 400);
}

void CSealDesignDlg::OnFoot2Bold() {
  m_foot2Bold = m_foot2Bold != 0 ? 0 : 1;
  if (m_seal != nullptr) m_seal->SetFoot2Weight(m_view, m_foot2Bold != 0 ? 700 : 400);
}

void CSealDesignDlg::OnFoot1Top(int tenths) {
  m_foot1Top = tenths;
  if (m_seal != nullptr) m_seal->SetFootTop1(m_view, tenths);
}

void CSealDesignDlg::OnFoot2Top(int tenths) {
  m_foot2Top = tenths;
  if (m_seal != nullptr) m_seal->SetFootTop2(m_view, tenths);
}

void CSealDesignDlg::OnDesignPassword(QWidget* parent) {
  std::string password;
  // Cancelling returns before the member or the seal is touched, so an empty string gets through
  // only after a confirmed dialog.
  if (!PasswordDialogs().SetPassword(Ansi("设计密码"), password, parent)) return;
  m_designPassword = password;
  if (m_seal != nullptr) m_seal->SetDesignPassword(m_designPassword);
}

void CSealDesignDlg::OnUsePassword(QWidget* parent) {
  std::string password;
  if (!PasswordDialogs().SetPassword(Ansi("使用密码"), password, parent)) return;
  m_usePassword = password;
  // The usage password is held in the seal's auxiliary text, the same place FillFromSeal reads it
  // from.
  if (m_seal != nullptr) m_seal->SetAuxText(m_usePassword);
}

// Checks the members and stops at the first failure, so at most one message appears. Bounds are
// inclusive: a width of 30 passes, while 29 shows the message for 30 to 300. The seal is not
// touched, and changes already applied stay in place when the result is false.
bool CSealDesignDlg::Validate() const {
  for (const std::string* text : {&m_topText, &m_botText, &m_footText1, &m_footText2}) {
    if (CharacterCount(*text) > kMaxTextCharacters) {
      platform::ShowMessage(QStringLiteral("输入的文字不能超过 %1 个字符。").arg(kMaxTextCharacters), QString(),
                            platform::MB_OK | platform::MB_ICONEXCLAMATION);
      return false;
    }
  }
  const struct {
    int value, min, max;
  } ranges[] = {{m_topSpacing, 0, 360}, {m_botSpacing, 0, 360}, {m_topAspect, 30, 300},
                {m_botAspect, 30, 300}, {m_topStart, -360, 360}, {m_botStart, -360, 360}};
  for (const auto& range : ranges) {
    if (!InRange(range.value, range.min, range.max)) {
      RangeMessage(range.min, range.max);
      return false;
    }
  }
  return true;
}

// Hands the dialog object itself to the service, so the window works on these members and
// reactions directly and no results have to be copied back afterwards.
int CSealDesignDlg::DoModal(QWidget* parent) { return SealDesignDialogs().ShowSealDesign(*this, parent); }

}  // namespace pellon
