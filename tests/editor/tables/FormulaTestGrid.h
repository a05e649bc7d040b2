#pragma once
// An in-memory document for formula tests: work forms holding tables of cell texts, and a host that answers
// web-function requests from a script and records them.

#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "editor/tables/Expression.h"
#include "editor/tables/FormulaHost.h"
#include "editor/tables/FormulaSources.h"

namespace pellon::test {

class GridWorkForm;

// A table of cell texts. A cell exists only where one was set; Cover removes one (a position inside a merged
// cell that starts elsewhere).
class GridTable : public FormulaTable {
 public:
  GridTable(int rows, int columns) : m_rows(rows), m_columns(columns) {
    for (int row = 0; row < rows; ++row) {
      for (int column = 0; column < columns; ++column) m_cells[{row, column}] = std::string();
    }
  }
  // Sets a cell by name; the text is UTF-8 and is stored as code page 936.
  void Set(const std::string& cellName, const std::string& utf8Text);
  void Cover(const std::string& cellName);
  void PlaceOn(GridWorkForm* workForm, int pageIndex) {
    m_workForm = workForm;
    m_pageIndex = pageIndex;
  }

  bool GetCellValueText(CellPosition position, std::string& text) const override;
  bool GetCellNumber(CellPosition position, double& value) const override;
  int GetRowCount() const override { return m_rows; }
  int GetColumnCount() const override { return m_columns; }
  FormulaWorkForm* GetOwnerWorkForm(int* pageIndex) const override;

 private:
  int m_rows;
  int m_columns;
  std::map<std::pair<int, int>, std::string> m_cells;
  GridWorkForm* m_workForm = nullptr;
  int m_pageIndex = 0;
};

class GridWorkForm : public FormulaWorkForm {
 public:
  // Adds a table under a UTF-8 name and places it on a page.
  GridTable& AddTable(const std::string& utf8Name, int rows, int columns, int pageIndex = 0);

  FormulaTable* FindTableFrame(std::string_view name) const override;
  int GetPageCount() const override { return pageCount; }
  int GetStartPageNumber() const override { return startPageNumber; }
  bool IsFirstPageUnnumbered() const override { return firstPageUnnumbered; }

  int pageCount = 1;
  int startPageNumber = 1;
  bool firstPageUnnumbered = false;

 private:
  std::vector<std::pair<std::string, std::unique_ptr<GridTable>>> m_tables;
};

class GridDocument : public FormulaDocument {
 public:
  GridWorkForm& AddWorkForm(const std::string& utf8Name);
  FormulaWorkForm* FindWorkForm(std::string_view name) const override;

 private:
  std::vector<std::pair<std::string, std::unique_ptr<GridWorkForm>>> m_workForms;
};

// One request the host received (code page 936 texts).
struct HostRequest {
  std::string function, input, output;
};

class ScriptedHost : public FormulaHost {
 public:
  std::string GetReportTableName() const override { return reportTable; }
  std::string GetCurReportSQLWhere() const override { return condition; }
  void SetCurReportSQLWhere(const std::string& text) override { condition = text; }
  std::string GetHttpLocationDir() const override { return httpLocation; }
  std::string FireWebFunction(const std::string& function, const std::string& input,
                              const std::string& output) override {
    requests.push_back({function, input, output});
    return reply;
  }
  std::string CheckOutFile(const std::string& table, const std::string& field,
                           const std::string& where) override {
    requests.push_back({"CheckOutFile", table + "|" + field + "|" + where, {}});
    return checkedOutPath;
  }
  std::string HttpGetText(const std::string& address, const std::string&) override {
    addresses.push_back(address);
    return httpReply;
  }

  std::string reportTable, condition, httpLocation, reply, checkedOutPath, httpReply;
  std::vector<HostRequest> requests;
  std::vector<std::string> addresses;
};

// The outcome of one computation: its result and the messages shown (UTF-8).
struct Outcome {
  bool ok = false;
  FormulaValue value;
  std::vector<QString> messages;
  std::string TextUtf8() const;
};

// Computes a UTF-8 formula text (without "=") against a table of a document, answering message boxes.
Outcome ComputeFormula(const std::string& utf8Formula, GridTable* table = nullptr, GridDocument* document = nullptr,
                       FormulaHost* host = nullptr);

}  // namespace pellon::test
