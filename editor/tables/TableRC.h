#pragma once
// CTableRC: a row or column band of a table frame. A row band lists the cells whose top lies on its row line,
// left to right; a column band the cells whose left lies on its column line, top to bottom. The band does not
// own its cells (the table does); its rectangle is the union of its cells' rectangles.
//
// Archive form (schema 2000): the cell list only, as an object array of cells.

#include <cstdint>
#include <string>
#include <vector>

#include "editor/model/BasicObj.h"

namespace pellon {

class CTableCell;
class CTableFrame;
class CXmlDoc;

class CTableRC : public CBasicObj {
  PLATFORM_DECLARE_SERIAL(CTableRC)

 public:
  CTableRC() = default;
  CTableRC(CEditView* view, const CRect& rect, CBasicObj* parent);
  ~CTableRC() override;

  void Serialize(platform::Archive& ar) override;
  void WriteXml(std::string& out, int indent) override;

  virtual bool HasCell(const CTableCell* cell) const;

  // A process-wide count of changes to band cell lists and to tables' band lists; lookups that index cells by
  // band (TableCellIndex) rebuild when it moved.
  static std::uint64_t GridGeneration();
  static void NoteGridChanged();

  int GetCellCount() const { return static_cast<int>(m_cells.size()); }
  const std::vector<CTableCell*>& Cells() const { return m_cells; }
  CTableCell* GetCell(int index) const;
  int IndexOfCell(const CTableCell* cell) const;
  // Appends the cell; when it is already listed, answers it and changes nothing (else null).
  CTableCell* AddCell(CTableCell* cell);
  void InsertCellAt(int index, CTableCell* cell);
  void RemoveCell(const CTableCell* cell);
  void RemoveCellsAt(int index, int count);
  void RemoveAllCells(bool deleteCells);
  void DeleteAllCells();
  // A band just read from an archive owns the cells it listed until a table takes them over; one that is never
  // taken over (a damaged file listing a band elsewhere) deletes them with itself.
  void HandCellsToTable() { m_ownsReadCells = false; }
  void OffsetCells(int dx, int dy);
  void RecalcRect();

  CTableCell* GetFirstCell() const { return GetCell(0); }
  CTableCell* GetLastCell() const { return GetCell(GetCellCount() - 1); }
  bool IsFirstCell(const CTableCell* cell) const { return cell != nullptr && cell == GetFirstCell(); }
  bool IsLastCell(const CTableCell* cell) const { return cell != nullptr && cell == GetLastCell(); }
  CTableCell* GetPrevCell(const CTableCell* cell) const;
  CTableCell* GetNextCell(const CTableCell* cell) const;
  bool IsRowUniform() const;
  bool IsColUniform() const;
  void DistributeWidth(CEditView* view, int width);
  void DistributeHeight(CEditView* view, int height);
  int GetMinExtent() const;
  // Reads a TableRow element (the XML document stands on it, entered) into this band, made just below the
  // previous row with the table as parent.
  void ReadTableRowXml(CEditView* view, CXmlDoc* xml, CTableFrame* table);

 private:
  bool m_ownsReadCells = false;
  std::vector<CTableCell*> m_cells;  // not owned
};

}  // namespace pellon
