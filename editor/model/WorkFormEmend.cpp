// Revision counts: how many text runs of the body text carry revision records, per work form and over the
// document.

#include <algorithm>
#include <cstdint>
#include <limits>

#include "editor/model/BodyTextService.h"
#include "editor/model/PellonData.h"
#include "editor/model/WorkForm.h"

namespace pellon {

namespace {

constexpr int kMaxCount = std::numeric_limits<std::int16_t>::max();

std::int16_t ClampCount(long long count) { return static_cast<std::int16_t>(std::min<long long>(count, kMaxCount)); }

}  // namespace

std::int16_t CWorkForm::GetEmendCount() const {
  long long count = 0;
  const int last = GetMaxObjIndex();
  for (int index = 0; index <= last; ++index) {
    const CTextObj* body = FindTextObjByIndex(index);
    if (body != nullptr) count += BodyText().CountRevisedRuns(*body);
  }
  return ClampCount(count);
}

std::int16_t CPellonData::GetWorkFormEmendCount(const std::string& name) const {
  const CWorkForm* form = FindWorkForm(name);
  return form != nullptr ? form->GetEmendCount() : 0;
}

std::int16_t CPellonData::GetAllEmendCount() const {
  long long sum = 0;
  for (const CWorkForm* form : m_workForms) {
    if (form == nullptr) break;
    sum += form->GetEmendCount();
  }
  return ClampCount(sum);
}

}  // namespace pellon
