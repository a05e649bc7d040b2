#pragma once
// The control as formulas that ask for outside data see it. The control keeps the report settings the host
// gave it and passes requests on to the host through its web-function event; the host answers synchronously
// (before its event handler returns). All texts are code page 936.

#include <string>

namespace pellon {

class FormulaHost {
 public:
  virtual ~FormulaHost() = default;
  // The report table name (automation method SetReportTable).
  virtual std::string GetReportTableName() const = 0;
  // The current report condition (SetCurReportSQLWhere). Formulas trim it and store the trimmed text back.
  virtual std::string GetCurReportSQLWhere() const = 0;
  virtual void SetCurReportSQLWhere(const std::string& condition) = 0;
  // The report server's HTTP location directory (SetHttpLocationDir), shared by the process.
  virtual std::string GetHttpLocationDir() const = 0;
  // Fires the web-function event with the three texts and returns the reply the host stored while handling it
  // (empty when it stored nothing).
  virtual std::string FireWebFunction(const std::string& function, const std::string& input,
                                      const std::string& output) = 0;
  // Fetches the file of a database field from the report server; the path of the unpacked local copy, or empty.
  virtual std::string CheckOutFile(const std::string& table, const std::string& field,
                                   const std::string& condition) = 0;
  // A GET request; the response body, or empty on failure.
  virtual std::string HttpGetText(const std::string& address, const std::string& headers) = 0;
};

}  // namespace pellon
