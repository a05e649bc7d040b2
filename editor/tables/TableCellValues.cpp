// A table cell's values: its text and number, number formats, the value map, and its formula with the
// recomputation of the formulas that depend on the cell.

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <utility>

#include "editor/model/ControlOptions.h"
#include "editor/model/XmlDoc.h"
#include "editor/drawing/Image.h"
#include "editor/model/CellReference.h"
#include "editor/model/CellText.h"
#include "editor/model/ContentSecurity.h"
#include "editor/model/NumberText.h"
#include "editor/model/PellonData.h"
#include "editor/model/PictureFile.h"
#include "editor/model/TablePage.h"
#include "editor/model/WorkForm.h"
#include "editor/tables/CellReferenceLookup.h"
#include "editor/tables/Expression.h"
#include "editor/tables/DocumentFormulaSource.h"
#include "editor/tables/FormulaHost.h"
#include "editor/tables/FormulaProgram.h"
#include "editor/tables/FormulaRecompute.h"
#include "editor/tables/FormulaStrings.h"
#include "editor/tables/TableCell.h"
#include "editor/tables/TableFrame.h"
#include "editor/tables/TableRC.h"
#include "editor/text/TextRow.h"
#include "editor/model/EditView.h"
#include "platform/archive/RuntimeClass.h"
#include "platform/text/ByteString.h"
#include "platform/win/Folders.h"
#include "platform/text/Cp936.h"

namespace pellon {

namespace {

int g_formulaNesting = 0;
int g_maxFormulaNesting = 200;

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Reads a run of letters followed by a run of digits at `at`; the name, or empty (at unchanged).
std::string ReadCellName(const std::string& text, size_t& at) {
  size_t i = at;
  while (i < text.size() && IsLetter(text[i])) ++i;
  const size_t letters = i - at;
  const size_t digitsFrom = i;
  while (i < text.size() && IsDigit(text[i])) ++i;
  if (letters == 0 || i == digitsFrom) return {};
  std::string name = text.substr(at, i - at);
  at = i;
  return name;
}

// Walks the positions of a range in row order, cut to the rows and columns the table has: no cell starts
// outside them.
template <class Visit>
void ForRangeInTable(const CTableFrame& table, CellPosition first, CellPosition last, Visit visit) {
  const int rowEnd = std::min(std::max(first.row, last.row), table.GetRowCount() - 1);
  const int columnEnd = std::min(std::max(first.column, last.column), table.GetColCount() - 1);
  for (int r = std::max(std::min(first.row, last.row), 0); r <= rowEnd; ++r) {
    for (int c = std::max(std::min(first.column, last.column), 0); c <= columnEnd; ++c) visit(r, c);
  }
}

}  // namespace

// ---- the nesting counter ----

void CTableCell::ResetFormulaNesting() { g_formulaNesting = 0; }
void CTableCell::SetFormulaNesting(int count) { g_formulaNesting = count; }
int CTableCell::GetFormulaNesting() { return g_formulaNesting; }
void CTableCell::SetMaxFormulaNesting(int limit) { g_maxFormulaNesting = limit; }
int CTableCell::GetMaxFormulaNesting() { return g_maxFormulaNesting; }

// ---- text ----

void CTableCell::ReplaceCells(CEditView* view, const std::string& cells) {
  ClearText(view);  // keeps the first run's and first paragraph's attributes for the new text
  SetPlainText(view, cells);
}

void CTableCell::SetTextKeepAttrib(CEditView* view, const std::string& cells) {
  ReplaceCells(view, cells);
  NotifyValueChanged(view);
}

void CTableCell::ClearCell(CEditView* view) {
  ClearText(view);
  m_record.Formula.clear();
  if (m_numberFormat != nullptr) {
    m_numberFormat->SetValueText({});
    m_numberFormat->m_applied = 0;
  }
  NotifyValueChanged(view);
}

int CTableCell::CompareCells(const CTableCell* other, bool numeric, bool ignoreCase) const {
  if (other == nullptr) return 1;
  if (numeric) {
    const double a = GetNumberValue();
    const double b = other->GetNumberValue();
    return a > b ? 1 : (a < b ? -1 : 0);
  }
  const std::string a = GetPlainText();
  const std::string b = other->GetPlainText();
  if (ignoreCase) return platform::CompareNoCase(a, b);
  const int result = std::strcmp(a.c_str(), b.c_str());
  return result > 0 ? 1 : (result < 0 ? -1 : 0);
}

void CTableCell::Relayout(CEditView* view, int fromRow, bool layoutNext) {
  CTextObj::Relayout(view, fromRow, layoutNext);
  if (m_rows.empty()) return;
  const int textHeight = m_rows.back()->GetBottom() - m_rows.front()->GetTop();
  const int height = m_rect.Height();
  int top = 0;
  if (m_record.VerAlignment == 1) top = (height - textHeight) / 2 - 2;
  if (m_record.VerAlignment == 2) top = height - m_attrib.TopInMargin - textHeight;
  for (CTextRow* row : m_rows) {
    const CRect r = row->GetRect();
    row->SetRectRaw(r.left, top, r.right, top + r.Height());
    top += r.Height();
  }
}

// ---- named values ----

std::string CTableCell::GetFieldValue(const std::string& name) {
  const bool choice = m_cellKind == kKindCheckBox || m_cellKind == kKindRadio;
  if (choice && !GetObjName().empty() && platform::EqualsNoCase(GetObjName(), name)) return m_checked == 1 ? "1" : "0";
  return CTextObj::GetFieldValue(name);
}

void CTableCell::ExportFieldValues(CXmlDoc* xml) {
  const bool choice = m_cellKind == kKindCheckBox || m_cellKind == kKindRadio;
  if (xml != nullptr && choice && !GetObjName().empty()) {
    xml->AddElement(GetObjName(), m_checked == 1 ? "1" : "0");
    return;
  }
  CTextObj::ExportFieldValues(xml);
}

bool CTableCell::LoadTrueDataMap(const std::string& xmlText, const std::string& textElement,
                                 const std::string& keyElement) {
  CXmlDoc xml;
  if (!xml.SetDocText(xmlText)) return false;
  m_valueMap.clear();
  m_attrib.PopMenu.clear();
  xml.ResetPos();
  if (!xml.FindElement("Table")) return true;
  xml.EnterElement();
  while (xml.FindElement("Rows")) {
    xml.EnterElement();
    while (xml.FindElement("Row")) {
      std::string text;
      std::string key;
      xml.ResetChildPos();
      while (xml.FindChildElement()) {
        const std::string child = xml.GetChildElementName();
        if (platform::EqualsNoCase(child, textElement)) text = xml.GetChildElementData();
        if (platform::EqualsNoCase(child, keyElement)) key = xml.GetChildElementData();
      }
      m_valueMap[key] = text;
    }
    xml.LeaveElement();
  }
  return true;
}

std::string CTableCell::MapTrueData(const std::string& value) const {
  if (m_valueMap.empty() || value.empty()) return value;
  const auto found = m_valueMap.find(value);
  return found != m_valueMap.end() ? found->second : value;
}

// ---- number formats ----

void CTableCell::SetNumberFormat(CEditView* view, CCell_Attrib* format) {
  std::string value;
  if (m_numberFormat != nullptr) {
    value = m_numberFormat->GetValueText();
    m_numberFormat->RestoreValue(view, this);
  }
  ReplaceNumberFormat(format);
  if (m_numberFormat == nullptr) return;
  if (!value.empty()) m_numberFormat->SetValueText(value);
  m_numberFormat->ApplyFormat(view, this);
  RepaintCell(view);
}

void CTableCell::SetMoneyFormat(CEditView* view, bool /*flag*/) {
  if (GetLock() != 0) return;
  SetNumberFormat(view, new CAttrib_Money(1, 2, 0));
}

void CTableCell::SetAmountFormat(CEditView* view) {
  if (GetLock() != 0) return;
  SetNumberFormat(view, new CAttrib_Amount(true, 2, 0));
}

void CTableCell::SetPercentFormat(CEditView* view) {
  if (GetLock() != 0) return;
  SetNumberFormat(view, new CAttrib_Percent());
}

void CTableCell::DecreaseDecimals(CEditView* view) {
  if (m_numberFormat != nullptr) {
    int decimals = m_numberFormat->GetPrecision();
    if (decimals < 0) decimals = GetDecimalCount(m_numberFormat->GetValueText());
    m_numberFormat->SetPrecision(view, this, decimals - 1);
    return;
  }
  const std::string text = GetPlainText();
  double value = 0.0;
  if (ParseNumber(text, value) == NumberKind::kNone) return;
  auto* format = new CAttrib_Amount(true, GetDecimalCount(text) - 1, 6);
  format->SetValueText(text);
  SetNumberFormat(view, format);
}

void CTableCell::IncreaseDecimals(CEditView* view) {
  if (m_numberFormat != nullptr) {
    const int decimals = std::max(m_numberFormat->GetPrecision(), 0);
    m_numberFormat->SetPrecision(view, this, decimals + 1);
    return;
  }
  const std::string text = GetPlainText();
  auto* format = new CAttrib_Amount(true, std::max(GetDecimalCount(text) + 1, 0), 6);
  format->SetValueText(text);
  SetNumberFormat(view, format);
}

// ---- formulas ----

int CTableCell::ComputeFormula(CEditView* view, bool notify) {
  if (m_record.Formula.empty()) return 0;
  ForgetFormulaValue();
  CTableFrame* table = GetTable();
  if (m_parsed == nullptr || m_parsedText != m_record.Formula) {
    std::string text = m_record.Formula;
    if (!text.empty() && text.front() == '=') text.erase(0, 1);
    m_parsed = std::make_shared<CExpression>();
    m_parsed->Prepare(text);
    m_parsedText = m_record.Formula;
    m_program.reset();
    m_programTable = nullptr;
    m_parsedHasBracket = m_parsedText.find('[') != std::string::npos;
    m_refsFromParsed = m_refsText == m_parsedText;
  }
  // The compiled form of the formula, made again when the grid or the table changed.
  const std::uint64_t grid = CTableRC::GridGeneration();
  if (m_programTable != table || m_programGrid != grid) {
    m_program = m_parsed->IsPrepared() ? FormulaProgram::Compile(m_parsed->GetRoot(), table) : nullptr;
    m_programTable = table;
    m_programGrid = grid;
  }
  ++g_formulaNesting;
  if (g_formulaNesting > g_maxFormulaNesting) {
    ShowFormulaMessage(FormulaStringWithNumber(IDS_CIRCULAR_REFERENCE, g_maxFormulaNesting));
    return 0;
  }
  FormulaValue value;
  const bool ran = m_program != nullptr && m_program->Run(value);
  if (!ran) {
    // Formulas read the document's work forms and tables through its formula source, and ask for outside data
    // through the control that hosts the view.
    const std::shared_ptr<CExpression> kept = m_parsed;  // alive even if a message box lets the formula change
    CExpression& formula = *kept;
    CPellonData* document = view != nullptr ? view->GetDocument() : nullptr;
    FormulaHost* host = view != nullptr ? dynamic_cast<FormulaHost*>(view->GetOcxCtrl()) : nullptr;
    DocumentFormulaSource source(document);
    DocumentTableSource tableSource(table, &source);
    formula.Rebind(document != nullptr ? &source : nullptr, host, table != nullptr ? &tableSource : nullptr);
    const bool computed = formula.ComputePrepared(value);
    // The kept formula holds no pointer to this computation's surroundings once it is done.
    formula.Rebind(nullptr, nullptr, nullptr);
    if (!computed) {
      ClearText(view);
      return 0;
    }
  }
  // A compiled formula is the parsed text: its references need collecting again only when they were collected
  // from another text or grid, or when it holds bracketed names (looked up anew each time).
  if (!ran || !m_refsFromParsed || m_parsedHasBracket || m_refsGeneration != CTableRC::GridGeneration()) {
    EnsureReferences();
  }
  const bool printed = value.isNumber && value.text.empty();
  if (printed && value.number == 0.0) value.number = 0.0;  // a negative zero (INT(-0.4), -0) shows as 0
  std::string shown = printed ? DoubleToString(value.number, -1) : value.text;
  if (printed && shown == "-0") shown = "0";  // a negative number that rounds to zero at six decimals
  // A whole number's text reads back as the number itself: the formulas reading the cell need not parse it.
  const bool whole = printed && PrintsAsWholeNumber(value.number);
  if (shown.rfind("Image:", 0) == 0) {
    const std::string path = shown.substr(6);
    SetFillPicture(view, nullptr);
    ClearText(view);
    if (path.empty()) return 1;
    // A picture the host's picture functions made in the private temporary folder is the formula's own; any other
    // file is a local file the content opens, under the same setting and question.
    if (!platform::IsInsideTempFolder(path) && !ConfirmContentActionOnce(ContentAction::kOpenLocal, path)) return 1;
    if (CImage* picture = CreateImageFromFile(view, path)) {
      SetFillPicture(view, picture);
      // A picture made for the formula in the private temporary folder is used up; nothing else is ever deleted.
      std::error_code ignored;
      if (platform::IsInsideTempFolder(path)) std::filesystem::remove(path, ignored);
    }
    return 1;
  }
  if (m_numberFormat != nullptr) {
    m_numberFormat->SetValueText(shown);
  }
  if (m_hideZero == 1 && shown == "0") shown.clear();
  if (!shown.empty()) {
    // A value the cell already shows is left as it stands: laying the same text out again changes nothing.
    if (!PlainTextEquals(shown)) {
      std::string cells = shown;
      ToCharCellText(cells, false);
      ReplaceCells(view, cells);
    } else if (m_numberFormat == nullptr) {
      KeepFormulaValue(shown, whole ? &value.number : nullptr);  // what the formulas reading this cell read next
    }
    if (notify) NotifyValueChanged(view);
  } else {
    ClearText(view);
    if (notify) NotifyValueChanged(view);
  }
  if (m_numberFormat != nullptr) m_numberFormat->ApplyFormat(view, this);
  RepaintCell(view);
  return 1;
}

void CTableCell::EnsureReferences() {
  const bool same = m_refsGeneration == CTableRC::GridGeneration() && m_refsText == m_record.Formula;
  if (same && m_record.Formula.find('[') == std::string::npos) return;
  CollectReferences();
}

namespace {
std::uint64_t g_referencesGeneration = 1;
}  // namespace

std::uint64_t CTableCell::ReferencesGeneration() { return g_referencesGeneration; }

const CTableCell::FormulaReadValue& CTableCell::GetFormulaValue() const {
  const std::uint64_t pass = FormulaRecompute::ValuePass();
  if (pass != 0 && m_formulaValue.pass == pass) return m_formulaValue;
  StoreFormulaValue(GetValueText(), pass);  // outside a recomputation the pass is 0, which never answers
  return m_formulaValue;
}

void CTableCell::KeepFormulaValue(const std::string& valueText, const double* number) const {
  const std::uint64_t pass = FormulaRecompute::ValuePass();
  if (pass == 0) return;
  if (number == nullptr) {
    StoreFormulaValue(valueText, pass);
    return;
  }
  m_formulaValue.text = valueText;
  m_formulaValue.isNumber = true;
  m_formulaValue.number = *number;
  m_formulaValue.pass = pass;
}

void CTableCell::StoreFormulaValue(std::string valueText, std::uint64_t pass) const {
  m_formulaValue.text = std::move(valueText);
  double number = 0.0;
  m_formulaValue.isNumber = ParseNumber(m_formulaValue.text, number) != NumberKind::kNone;
  m_formulaValue.number = m_formulaValue.isNumber ? number : 0.0;
  m_formulaValue.pass = pass;
}

void CTableCell::CollectReferences() {
  const std::vector<CTableCell*> before = std::move(m_refCells);
  CollectReferencesAnew();
  if (m_refCells != before) ++g_referencesGeneration;
}

void CTableCell::CollectReferencesAnew() {
  m_refCells.clear();
  m_refNames.clear();
  m_refsText = m_record.Formula;
  m_refsFromParsed = m_parsed != nullptr && m_refsText == m_parsedText;
  m_refsGeneration = CTableRC::GridGeneration();
  const CTableFrame* table = GetTable();
  if (table == nullptr) return;
  auto addCell = [this](CTableCell* cell, const std::string& name) {
    if (cell == nullptr) return;
    m_refNames += name + "|";
    m_refCells.push_back(cell);
  };
  CTablePage* page = table->GetOwnerPage();
  CWorkForm* workForm = page != nullptr ? page->GetWorkForm() : nullptr;
  CPellonData* document = workForm != nullptr ? workForm->GetDocument() : nullptr;
  // Qualified references are looked up as the formula reads them: through the document's formula view.
  const DocumentFormulaSource documentSource(document);
  const FormulaDocument* formulaDocument = document != nullptr ? &documentSource : nullptr;
  FormulaWorkForm* formulaWorkForm = documentSource.SourceFor(workForm);
  const std::string& f = m_record.Formula;
  size_t at = 0;
  while (at < f.size()) {
    if (f[at] == '[') {
      const size_t close = f.find(']', at);
      if (close == std::string::npos) break;
      const std::string inner = f.substr(at + 1, close - at - 1);
      FormulaTable* found = nullptr;
      CellPosition position;
      if (GetRefCell(formulaDocument, formulaWorkForm, inner, found, position)) {
        if (auto* other = dynamic_cast<CTableFrame*>(found)) addCell(other->GetCell(position.row, position.column), f.substr(at, close - at + 1));
      }
      at = close + 1;
      continue;
    }
    const std::string name = ReadCellName(f, at);
    if (name.empty()) {
      ++at;
      continue;
    }
    const CellPosition first = SplitCellName(name);
    addCell(table->GetCell(first.row, first.column), name);
    if (at < f.size() && f[at] == ':') {
      size_t next = at + 1;
      const std::string second = ReadCellName(f, next);
      if (!second.empty()) {
        at = next;
        const CellPosition last = SplitCellName(second);
        ForRangeInTable(*table, first, last, [&](int r, int c) {
          if (r == first.row && c == first.column) return;
          addCell(table->GetCell(r, c), MakeCellName(r, c));
        });
      }
    }
  }
}

void CTableCell::CollectReferencesIfStale() {
  if (m_refCells.empty() || m_refsGeneration != CTableRC::GridGeneration()) CollectReferences();
}

bool CTableCell::RefersTo(CEditView* /*view*/, const CTableCell* cell) {
  if (cell == nullptr || m_record.Formula.empty()) return false;
  CollectReferencesIfStale();
  return std::find(m_refCells.begin(), m_refCells.end(), cell) != m_refCells.end();
}

void CTableCell::NotifyValueChanged(CEditView* view) { FormulaRecompute::AfterCellChanged(view, this); }

bool CTableCell::RefreshData(CEditView* /*view*/, CBasicObj* /*changedCell*/) { return false; }

std::string CTableCell::GetCellRef(CEditView* view, int level, bool withCell) const {
  level = std::min(level, 2);
  int row = -1, column = -1;
  const CTableFrame* table = GetTable();
  if (table != nullptr) table->GetCellRowCol(this, row, column, false);
  const std::string name = MakeCellName(std::max(row, 0), std::max(column, 0));
  std::string ref = name;
  if (level >= 1) ref = (table != nullptr ? table->GetTableName() : std::string()) + "@" + (withCell ? name : "");
  if (level >= 2) {
    const CWorkForm* form = view != nullptr && view->GetDocument() != nullptr ? view->GetDocument()->GetCurWorkForm() : nullptr;
    ref = (form != nullptr ? form->GetName() : std::string()) + "@" + ref;
  }
  return platform::MakeUpper(ref);
}

}  // namespace pellon
