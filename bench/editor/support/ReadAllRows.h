#pragma once
// Reads the rows of every body text that opening passed over, as printing or saving the whole record does;
// answers how many there are.

#include "editor/model/PellonData.h"
#include "editor/model/TablePage.h"
#include "editor/model/WorkForm.h"
#include "editor/text/TextObj.h"

namespace pellon::bench {

inline int ReadAllRows(const CPellonData& document) {
  int rows = 0;
  for (int f = 0; f < document.GetWorkFormCount(); ++f) {
    const CWorkForm* form = document.GetWorkForm(f);
    for (int p = 0; p < form->GetPageCount(); ++p) {
      for (const CTextObj* body : form->GetPage(p)->BodyObjs()) rows += body->GetRowCount();
    }
  }
  return rows;
}

}  // namespace pellon::bench
