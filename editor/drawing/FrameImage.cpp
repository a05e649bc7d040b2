/*
 * Adds a frame line, proportional resizing, passwords and report loading to the picture of CImage.
 * A drag passes the lock, protection and design password checks, then takes its rectangle from
 * RectForHandle. Copying splits in two: Clone asks for the usage password and then uses
 * CloneForRecord, which does not ask. Reading from a report collects the element's values first
 * and fetches the picture last, through a file that is deleted afterwards.
 */
#include "editor/drawing/FrameImage.h"

#include <filesystem>
#include <memory>
#include <random>

#include "editor/model/XmlDoc.h"
#include "editor/drawing/ReportPictureService.h"
#include "editor/drawing/SealPassword.h"
#include "editor/model/ShapeWrap.h"
#include "editor/model/DrawPrimitives.h"
#include "editor/model/NumberText.h"
#include "editor/model/EditView.h"
#include "platform/archive/Archive.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/text/Cp936.h"

namespace pellon {

PLATFORM_IMPLEMENT_SERIAL(CFrameImage, CImage, 2005)

int NewAntiForgeryMark() {
  static std::mt19937 generator{std::random_device{}()};
  return static_cast<int>(generator() % 32768);
}

CFrameImage::CFrameImage() : m_mark(NewAntiForgeryMark()) {}

CFrameImage::CFrameImage(CPellonData* document, const CRect& rect, CBasicObj* parent)
    : CImage(document, rect, parent), m_mark(NewAntiForgeryMark()) {}

CFrameImage::~CFrameImage() = default;

// The order of the fields is the format, so storing and loading must list them alike. Loading
// takes each later field only from the schema that introduced it: a 2002 object ends after the
// wrap part, and its name, transparent colour, passwords and mark keep the values they had.
void CFrameImage::Serialize(platform::Archive& ar) {
  if (ar.IsStoring()) {
    CImage::Serialize(ar);
    ar << static_cast<std::int32_t>(m_line.style) << m_line.color << static_cast<std::int32_t>(m_line.width)
       << static_cast<std::int32_t>(m_keepProportions);
    SerializeWrap(ar, MutablePlacement().wrapType, MutablePlacement().wrapMargins);
    ar << m_name << m_transparentColor << m_designPassword << static_cast<std::int32_t>(m_mark)
       << m_usePassword;
    return;
  }
  const std::uint32_t schema = ar.GetObjectSchema();
  if (schema < 2000 || schema > 2005) return;  // a layout this reader does not know: nothing is read
  CImage::Serialize(ar);
  std::int32_t style = 5, width = 1;
  ar >> style >> m_line.color >> width;
  m_line.style = style;
  m_line.width = width;
  if (schema >= 2001) {
    std::int32_t keep = 1;
    ar >> keep;
    m_keepProportions = keep;
  }
  if (schema >= 2002) SerializeWrap(ar, MutablePlacement().wrapType, MutablePlacement().wrapMargins);
  if (schema >= 2003) ar >> m_name;
  if (schema >= 2004) ar >> m_transparentColor;
  if (schema >= 2005) {
    std::string design, use;
    std::int32_t mark = 0;
    ar >> design >> mark >> use;
    m_designPassword = design;
    m_mark = mark;
    m_usePassword = use;
  }
}

// Handles run from the top-left corner (1) down the left side, along the bottom and up the right
// side to the top middle (8). The first switch moves the dragged edges, the second recomputes one
// edge to restore the picture's proportions. The object itself is not changed.
CRect CFrameImage::RectForHandle(int n, int x, int y) const {
  CRect r = m_rect;
  switch (n) {
    case 1: r.left = x; r.top = y; break;
    case 2: r.left = x; break;
    case 3: r.left = x; r.bottom = y; break;
    case 4: r.bottom = y; break;
    case 5: r.right = x; r.bottom = y; break;
    case 6: r.right = x; break;
    case 7: r.right = x; r.top = y; break;
    case 8: r.top = y; break;
    default: return r;
  }
  const int pw = Dib().Width();
  const int ph = Dib().Height();
  if (m_keepProportions == 0 || pw <= 0 || ph <= 0) return r;  // no picture: nothing to keep
  const int w = r.right - r.left;
  const int h = r.bottom - r.top;
  // At a corner the smaller extent leads. Picture 200 x 100, handle 5, rectangle from (0, 0)
  // dragged to (100, 300): w = 100 is below h = 300, so the bottom becomes 100 * 100 / 200 = 50.
  const bool byWidth = w < h;
  switch (n) {
    case 1:
      if (byWidth) r.top = r.bottom - w * ph / pw; else r.left = r.right - h * pw / ph;
      break;
    // A side handle frees one extent only: the dragged width sets the height, with the top edge
    // held.
    case 2: case 6:
      r.bottom = r.top + w * ph / pw;
      break;
    case 4: case 8:
      r.right = r.left + h * pw / ph;
      break;
    case 3: case 5:
      if (byWidth) r.bottom = r.top + w * ph / pw; else r.right = r.left + h * pw / ph;
      break;
    case 7:
      if (byWidth) r.top = r.bottom - w * ph / pw; else r.right = r.left + h * pw / ph;
      break;
    default:
      break;
  }
  return r;
}

void CFrameImage::MoveHandleTo(int n, int x, int y, CEditView* view) {
  if (GetLock() != 0 || ProtectionType(view) != 0) return;
  if (!m_designPassword.empty() && !AskSealPassword(m_designPassword, m_mark)) return;
  CRect r = RectForHandle(n, x, y);
  // Repainted twice: here for the place the picture leaves, below for the place it takes.
  RepaintSelfOrParent(view);
  // Neither extent may be zero: a drag that ends with left and right both at 50 gives right = 51.
  if (r.right == r.left) r.right += 1;
  if (r.bottom == r.top) r.bottom += 1;
  m_rect = r;
  RepaintSelfOrParent(view);
  RelayoutBodyTextAround(view);
  MarkModified(view);
}

// Gives nullptr when the usage password is refused, so a caller must test the result, as
// CGroupObj::Clone does.
CBasicObj* CFrameImage::Clone() const {
  if (!m_usePassword.empty() && !AskSealUsePassword(m_usePassword)) return nullptr;
  return CloneForRecord();
}

CBasicObj* CFrameImage::CloneForRecord() const {
  auto copy = std::make_unique<CFrameImage>(nullptr, m_rect, nullptr);
  copy->CopyFrom(this);
  return copy.release();
}

void CFrameImage::CopyFrom(const CBasicObj* source) {
  if (source == nullptr || source == this) return;
  CImage::CopyFrom(source);
  // A source of another picture class supplies only the CImage part. The mark goes with the design
  // password because AskSealPassword takes the two together.
  if (const auto* frame = dynamic_cast<const CFrameImage*>(source)) {
    m_line = frame->m_line;
    m_transparentColor = frame->m_transparentColor;
    m_designPassword = frame->m_designPassword;
    m_mark = frame->m_mark;
    m_usePassword = frame->m_usePassword;
  }
}

void CFrameImage::SetDesignPassword(const std::string& password) {
  m_designPassword = password;
  // 0x010101 is the value DrawPicture takes as no transparent colour; 0xFFFFFF makes white
  // transparent in draw mode 2.
  m_transparentColor = password.empty() ? 0x010101 : 0xFFFFFF;
}

void CFrameImage::Draw(CEditView* view, CDC* dc) {
  COLORREF outline = 0;
  if (!BeginShapeDraw(this, view, dc, m_line.color, &outline)) return;
  DrawPicture(view, dc);
  // Drawn after the picture, so that the frame lies on top. The shifted origin lets the frame
  // start at (0, 0) and is shifted back before the base class draws.
  if (m_line.Drawn()) {
    CRect p = m_rect;
    if (view != nullptr) view->MMToPixelRect(p);
    dc->OffsetViewportOrg(p.left, p.top);
    DrawStyledRect(view, dc, 0, 0, p.Width(), p.Height(), m_line.style, m_line.width, outline);
    dc->OffsetViewportOrg(-p.left, -p.top);
  }
  CBasicObj::Draw(view, dc);
}

void CFrameImage::SetLineStyle(CEditView* view, int style, int) {
  m_line.style = style;
  if (view != nullptr) view->InvalidateObj(this, false);
}
void CFrameImage::SetLineColor(CEditView* view, COLORREF color, int) {
  m_line.color = color;
  if (view != nullptr) view->InvalidateObj(this, false);
}
void CFrameImage::SetLineWidth(CEditView* view, int width, int) {
  m_line.width = width;
  if (view != nullptr) view->InvalidateObj(this, false);
}

void CFrameImage::AppendContextMenu(CEditView*, QMenu* menu) { AppendObjPropertiesItem(menu, 41541); }

// Child elements may come in any order, because the picture's source is chosen only after all have
// been read. Coordinates are cut to whole numbers, so 12.9 becomes 12.
void CFrameImage::ReadReportXml(CEditView* view, CXmlDoc* xml) {
  if (xml == nullptr || !xml->EnterElement()) return;
  std::string table, field, condition, address;
  while (xml->FindChildElement()) {
    const std::string name = xml->GetChildElementName();
    if (name == "Left" || name == "Top" || name == "Right" || name == "Bottom") {
      const int value = static_cast<int>(StringToDouble(xml->GetChildElementData()));
      if (name == "Left") {
        m_rect.left = value;
      } else if (name == "Top") {
        m_rect.top = value;
      } else if (name == "Right") {
        m_rect.right = value;
      } else {
        m_rect.bottom = value;
      }
    } else if (name == "TableName") {
      table = xml->GetChildElementData();
    } else if (name == "FieldName") {
      field = xml->GetChildElementData();
    } else if (name == "SQLWhere") {
      condition = xml->GetChildElementData();
    } else if (name == "HttpFileName") {
      address = xml->GetChildElementData();
    }
  }
  xml->LeaveElement();
  // The picture from a database field when all three are named, else from the address.
  std::string path;
  if (!table.empty() && !field.empty() && !condition.empty()) {
    path = ReportPictures().CheckOutFile(platform::Cp936ToUtf8(table), platform::Cp936ToUtf8(field),
                                         platform::Cp936ToUtf8(condition));
  } else if (!address.empty()) {
    path = ReportPictures().OpenHttpRemoteFile(platform::Cp936ToUtf8(address));
  }
  if (path.empty()) return;
  // The temporary image only lends its bitmap to SetDib, which leaves m_rect as read from the XML;
  // mode 3 then fits the bitmap into it with its aspect kept.
  if (std::unique_ptr<CImage> picture{CreateImageFromFile(view, path)}) {
    SetDib(view, &picture->Dib());
    m_drawMode = 3;
  }
  // The fetched copy is the object's alone: made writable (a checked-out copy is read-only) and deleted.
  std::error_code ignored;
  // The error_code overloads report failure without throwing, and a file that did not decode is
  // removed as well.
  std::filesystem::permissions(path, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                               std::filesystem::perm_options::add, ignored);
  std::filesystem::remove(path, ignored);
}

}  // namespace pellon
