// The control's remaining methods: the stop-compute flag of the tables' formulas, the transparent colours of picture
// frames and seal emblems, and the foot texts under a round seal's lower arc.

#include <cstdint>
#include <string>

#include "editor/control/PellonOCX.h"
#include "editor/view/TableView.h"
#include "editor/control/PellonOCXMethodGroups.h"
#include "editor/drawing/FrameImage.h"
#include "editor/drawing/Seal.h"
#include "platform/text/Cp936.h"

namespace pellon {

namespace {

using C = CPellonOCX;
using platform::Method;

// The first (0) or second (1) foot text of the round seal of that name; other objects are left alone.
void SetSealFootText(C& c, const std::string& name, const std::string& text, int which) {
  auto* seal = dynamic_cast<CSeal*>(c.FindObjByName(name, nullptr));
  if (seal == nullptr) return;
  const std::string ansi = platform::Utf8ToCp936(text);
  if (which == 0) {
    seal->SetFootText1(c.View(), ansi);
  } else {
    seal->SetFootText2(c.View(), ansi);
  }
  c.RepaintObject(seal);
}

// The transparent colour of the picture frame of that name; with no name, the control's default one that seal
// emblems take. The value 1 asks for the colour in a dialog, which the control does not show: nothing changes.
void SetTransparenceColor(C& c, const std::string& name, int colour) {
  if (colour == 1) return;
  if (name.empty()) {
    c.m_defaultTransparentColor = static_cast<std::uint32_t>(colour);
    return;
  }
  auto* image = dynamic_cast<CFrameImage*>(c.FindObjByName(name, nullptr));
  if (image == nullptr) return;
  image->m_transparentColor = static_cast<COLORREF>(colour);
  c.RepaintObject(image);
}

}  // namespace

OcxDispatchEntries MoreMethods() {
  return {
      // TRUE stops formula recomputation, FALSE lets it run again; nothing is recomputed at the call.
      Method("StopComputeFormula", 461, +[](C& c, bool stop) { c.m_stopComputeFormula = stop ? 1 : 0; }),
      Method("IsStopComputeFormula", 462, +[](C& c) { return c.m_stopComputeFormula != 0; }),
      Method("SetTransparenceColor", 464, &SetTransparenceColor),
      Method("SetBotFootString1", 567,
             +[](C& c, const std::string& name, const std::string& text) { SetSealFootText(c, name, text, 0); }),
      Method("SetBotFootString2", 568,
             +[](C& c, const std::string& name, const std::string& text) { SetSealFootText(c, name, text, 1); }),
  };
}

}  // namespace pellon
