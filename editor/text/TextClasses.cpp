#include "editor/text/TextClasses.h"

#include "editor/text/Button.h"
#include "editor/text/DrawObj.h"
#include "editor/text/PageHeadFoot.h"
#include "editor/text/RotatedText.h"
#include "editor/text/Sentence.h"
#include "editor/text/SingleRowText.h"
#include "editor/text/TextFrame.h"
#include "editor/text/TextObj.h"
#include "editor/text/TextRow.h"

namespace pellon {

const platform::RuntimeClass* const* TextClassTable() {
  static const platform::RuntimeClass* const kTable[] = {
      &CTextObj::kRuntimeClassRecord,       &CTextFrame::kRuntimeClassRecord,  &CTextRow::kRuntimeClassRecord,
      &CSentence::kRuntimeClassRecord,      &CPageHeadFoot::kRuntimeClassRecord,
      &CSingleRowText::kRuntimeClassRecord, &CRotateRow::kRuntimeClassRecord,  &CRotateChar::kRuntimeClassRecord,
      &TButton::kRuntimeClassRecord,        &CDrawObj::kRuntimeClassRecord,    nullptr};
  return kTable;
}

}  // namespace pellon

extern "C" const void* PellonTextClasses() { return pellon::TextClassTable(); }
