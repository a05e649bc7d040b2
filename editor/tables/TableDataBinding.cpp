// Filling a table by the host: values given to the cells by their variable names, the report fill that asks the
// host's report service for the rows of a report column, and the radio groups.
//
// Host texts are code page 936. The report request puts the report name and the current report condition into
// its XML with &, < and > escaped, so that neither can add elements of its own.

#include <QApplication>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "editor/model/ControlOptions.h"
#include "editor/model/XmlDoc.h"
#include "editor/drawing/Image.h"
#include "editor/model/CellText.h"
#include "editor/model/ListText.h"
#include "editor/model/PictureFile.h"
#include "editor/tables/FormulaHost.h"
#include "editor/tables/TableCell.h"
#include "editor/tables/FormulaRecompute.h"
#include "editor/tables/TableFrame.h"
#include "editor/tables/TableRC.h"
#include "editor/model/EditView.h"
#include "editor/text/UndoText.h"
#include "platform/net/Transfers.h"
#include "platform/text/ByteString.h"
#include "platform/win/MessageBox.h"

namespace pellon {

namespace {

constexpr const char* kNoCellVar = "NoCellVar";
constexpr const char* kClearCellValue = "ClearCellValue";
constexpr int kDefaultImageMode = 3;

std::string XmlText(std::string text) {
  DropXmlControlChars(text);
  EscapeXml(text);
  return text;
}

// The cell form of a code-page text.
std::string Cells(std::string text) {
  ToCharCellText(text, false);
  return text;
}

// A variable name made safe as a bare file name: no folders, no parent references.
std::string BareFileName(const std::string& name) {
  std::string bare;
  for (const char c : name) bare += (c == '/' || c == '\\' || c == ':' || c == '\0') ? '_' : c;
  while (bare.find("..") != std::string::npos) bare.replace(bare.find(".."), 2, "_");
  return bare.empty() ? std::string("cell") : bare;
}

bool IsImageValue(const std::string& value) {
  return value.compare(0, 6, "Image:") == 0 || value.find("<Image>") != std::string::npos;
}

void ShowMessage(const std::string& text) { platform::ShowMessageCp936(text); }

// Shows the wait cursor while a picture is fetched.
class WaitCursor {
 public:
  WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~WaitCursor() { QApplication::restoreOverrideCursor(); }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;
};

bool IsHttpAddress(const std::string& source) { return platform::MakeUpper(source.substr(0, 7)) == "HTTP://"; }

}  // namespace

// ---- values by variable ----

void CTableFrame::SetFieldValue(CEditView* view, const std::string& name, const std::string& value) {
  SetCellValueByVar(view, name, value);
}

bool CTableFrame::SetCellImageValue(CEditView* view, CTableCell* cell, const std::string& value) {
  cell->SetFillPicture(view, nullptr);
  cell->ClearText(view);
  std::string source = GetXmlElementValue(value, "Image");
  int mode = kDefaultImageMode;
  if (!source.empty()) {
    const std::string modeText = GetXmlElementValue(value, "DispMode");
    if (!modeText.empty()) mode = std::atoi(modeText.c_str());
  } else {
    // Every "Image:" goes, in any letter case; the path keeps its own case, as file names here are case
    // sensitive.
    source = value;
    for (size_t at = platform::MakeUpper(source).find("IMAGE:"); at != std::string::npos;
         at = platform::MakeUpper(source).find("IMAGE:")) {
      source.erase(at, 6);
    }
  }
  if (IsHttpAddress(source)) {
    const size_t dot = source.rfind('.');
    if (dot == std::string::npos) return false;
    // Downloaded pictures go to the editor's private working folder under the variable's bare name.
    const std::string local = CEditView::WorkingFolder() + BareFileName(cell->GetObjName()) + source.substr(dot);
    std::remove(local.c_str());
    std::string error;
    {
      WaitCursor wait;
      error = platform::HttpGetToFile(source, local);
    }
    if (!error.empty()) {
      platform::ShowMessage(QString::fromStdString(error));  // the transfer's text is UTF-8
      return false;
    }
    source = local;
  }
  if (CImage* picture = CreateImageFromFile(view, source)) {
    picture->m_drawMode = mode;
    cell->SetFillPicture(view, picture);
    cell->m_pictureSource = source;
  }
  return true;
}

void CTableFrame::SetCellValueByVar(CEditView* view, const std::string& name, const std::string& value) {
  for (CTableCell* cell : GetAllCells()) {
    if (name == kNoCellVar) {
      cell->SetObjName({});
      continue;
    }
    const std::string variable = cell->GetObjName();
    if (!variable.empty() && name == kClearCellValue) {
      cell->SetFillPicture(view, nullptr);
      cell->ClearText(view);
      continue;
    }
    cell->m_pictureSource.clear();
    if (variable.empty() || !platform::EqualsNoCase(variable, name)) continue;
    if (IsImageValue(value)) {
      if (!SetCellImageValue(view, cell, value)) return;
      continue;
    }
    if (cell->m_cellKind == CTableCell::kKindCheckBox || cell->m_cellKind == CTableCell::kKindRadio) {
      const std::string upper = platform::MakeUpper(value);
      if (upper.empty() || upper == "0" || upper == "FALSE") {
        cell->m_checked = 0;
      } else {
        if (cell->m_cellKind == CTableCell::kKindRadio) UncheckRadioGroup(cell->m_radioGroup);
        cell->m_checked = 1;
      }
      Repaint(view);
      continue;
    }
    if (view != nullptr) AddTextObjUndo(view->UndoManager(), 2, cell);
    CTableCell::ResetFormulaNesting();
    if (value.empty()) {
      cell->ClearText(view);
    } else {
      cell->ReplaceCells(view, Cells(cell->MapTrueData(value)));
    }
    if (CCell_Attrib* format = cell->GetNumberFormat()) {
      format->SetValueText(value);
      format->ApplyFormat(view, cell);
    }
    cell->NotifyValueChanged(view);
  }
  MarkModified(view);
}

void CTableFrame::UpdateDBValue(CEditView* view) {
  CControlOptions* control = view != nullptr ? view->GetOcxCtrl() : nullptr;
  if (control == nullptr) return;
  for (CTableCell* cell : GetAllCells()) {
    const std::string variable = cell->GetObjName();
    if (variable.empty()) continue;
    CTableCell::ResetFormulaNesting();
    const std::string value = control->FireUpdateDBValue(variable, {});
    if (value.empty()) {
      cell->ClearText(view);
    } else {
      cell->ReplaceCells(view, Cells(value));
    }
    if (CCell_Attrib* format = cell->GetNumberFormat()) {
      format->SetValueText(value);
      format->ApplyFormat(view, cell);
    }
    cell->NotifyValueChanged(view);
  }
  Repaint(view);
}

// ---- the report fill ----

void CTableFrame::FillFromReportService(CEditView* view) {
  CControlOptions* control = view != nullptr ? view->GetOcxCtrl() : nullptr;
  if (control == nullptr) return;
  const auto* host = dynamic_cast<const FormulaHost*>(control);
  const std::string condition = host != nullptr ? host->GetCurReportSQLWhere() : std::string();
  for (CTableRC* band : m_cols) {
    const std::vector<CTableCell*> cells = band->Cells();
    size_t reportIndex = 0;
    while (reportIndex < cells.size() && cells[reportIndex]->m_reportName.empty()) ++reportIndex;
    if (reportIndex == cells.size()) continue;
    const CTableCell* reportCell = cells[reportIndex];
    const std::string request = "<Input><ReportName>" + XmlText(reportCell->m_reportName) + "</ReportName><SQLWhere>" +
                                XmlText(condition) + "</SQLWhere></Input>";
    const std::string answer = control->FireWebFunction("GetTableDataXmlOfReportResult", request, {});
    const std::string error = GetXmlElementValue(answer, "Error");
    if (!error.empty()) {
      ShowMessage(error);
      continue;
    }
    FillBandFromAnswer(view, cells, reportIndex, answer);
  }
  // Every formula once, after the formulas it reads (cell order would leave a formula that reads a later one
  // with that one's old value).
  FormulaRecompute::RecomputeTable(view, this);
  Repaint(view);
}

void CTableFrame::FillBandFromAnswer(CEditView* view, const std::vector<CTableCell*>& cells, size_t reportIndex,
                                     const std::string& answer) {
  CXmlDoc xml;
  if (!xml.SetDocText(answer) || !xml.FindElement("Table") || !xml.EnterElement() || !xml.FindElement("Rows")) {
    return;
  }
  const std::string field = cells[reportIndex]->m_fieldName;
  size_t next = reportIndex;  // the next target cell
  bool ended = false;
  while (!ended && next < cells.size() && xml.FindChildElement()) {
    if (xml.GetChildElementName() != "Row" || !xml.EnterElement()) continue;
    while (!ended && next < cells.size() && xml.FindChildElement()) {
      if (xml.GetChildElementName() != field) continue;
      CTableCell* target = cells[next++];
      std::string value = xml.GetChildElementData();
      if (target->m_hideZero != 0 && value == "0") value.clear();
      if (value.empty()) {
        target->ClearText(view);
      } else {
        target->ReplaceCells(view, Cells(value));
      }
      ended = target->m_reportEnd != 0;
    }
    xml.LeaveElement();
  }
  // Clear the rest of the report region: from the first unfilled cell (the report cell when no row came) to the
  // first report end. Nothing when the last cell filled, or the report cell, ends the region or the band.
  const size_t lastIndex = next > reportIndex ? next - 1 : reportIndex;
  if (cells[lastIndex]->m_reportEnd != 0 || lastIndex + 1 >= cells.size()) return;
  for (size_t i = next; i < cells.size(); ++i) {
    cells[i]->ClearText(view);
    if (cells[i]->m_reportEnd != 0) break;
  }
}

// ---- radio groups ----

int CTableFrame::SetSelCellSameGroup() {
  std::mt19937 generator(static_cast<unsigned>(std::chrono::system_clock::now().time_since_epoch().count()));
  const int group = static_cast<int>(generator() & 0x7FFF);
  for (CTableCell* cell : m_selCells) cell->m_radioGroup = group;
  return group;
}

std::string CTableFrame::GetCellRadioValueOfGroupID(const std::string& group) const {
  for (const CTableCell* cell : GetAllCells()) {
    if (cell->m_checked != 0 && std::to_string(cell->m_radioGroup) == group) return cell->m_radioValue;
  }
  return {};
}

// ---- operations the table passes on to its cells ----

void CTableFrame::LoadRecordValue(CEditView* view) {
  for (CTableCell* cell : GetAllCells()) cell->LoadRecordValue(view);
}

void CTableFrame::SaveFieldToProfile(const std::string& name) {
  for (CTableCell* cell : GetAllCells()) cell->SaveFieldToProfile(name);
}

void CTableFrame::LoadFieldFromProfile(CEditView* view) {
  for (CTableCell* cell : GetAllCells()) cell->LoadFieldFromProfile(view);
}

void CTableFrame::SetText(CEditView* view, const std::string& text) {
  if (m_curCell != nullptr) m_curCell->SetText(view, text);
}

void CTableFrame::ShowFieldMenu(CEditView* view, int choice) {
  if (m_curCell != nullptr) m_curCell->ShowFieldMenu(view, choice);
}

}  // namespace pellon
