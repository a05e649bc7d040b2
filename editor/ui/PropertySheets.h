#pragma once
// The object property sheet (CCellProSheet) and the pages the document model fills: the other-attributes page
// (lock state and no-print flag, dialog 250) and the document-information page (dialog 416).
//
// A sheet is shown modally as a tabbed dialog. Where nothing can be shown (no screen, as in the offscreen tests)
// the installed SheetResponder answers in place of a person; without one the sheet is cancelled.

#include <functional>
#include <string>
#include <vector>

class QWidget;

namespace pellon {

class CDocInfo;

// One page of a sheet: it builds its widgets from its values and takes the values back on OK.
class CPropertyPage {
 public:
  explicit CPropertyPage(std::string caption) : m_caption(std::move(caption)) {}
  virtual ~CPropertyPage() = default;
  const std::string& Caption() const { return m_caption; }
  // Builds the page's widgets showing the current values.
  virtual QWidget* CreateWidget() = 0;
  // Takes the values from the widgets made by CreateWidget.
  virtual void ApplyWidget(QWidget* widget) = 0;

 private:
  std::string m_caption;  // code page 936
};

// Dialog 250: the lock state and the no-print flag.
class COtherAttriPage : public CPropertyPage {
 public:
  COtherAttriPage();
  QWidget* CreateWidget() override;
  void ApplyWidget(QWidget* widget) override;

  int m_lock = 0;
  bool m_noPrint = false;
};

// Dialog 416: the seven texts of the document information and the file version.
class CDocInfoPage : public CPropertyPage {
 public:
  CDocInfoPage();
  QWidget* CreateWidget() override;
  void ApplyWidget(QWidget* widget) override;
  void FillFrom(const CDocInfo& info);
  void CopyTo(CDocInfo& info) const;

  std::string m_title, m_author, m_company, m_lastModifier, m_category, m_keywords, m_remarks;
  float m_fileVersion = 1.0f;
};

class CCellProSheet {
 public:
  static constexpr int kOk = 1;
  static constexpr int kCancel = 2;

  explicit CCellProSheet(std::string caption, QWidget* parent = nullptr);
  void AddPage(CPropertyPage* page) { m_pages.push_back(page); }
  // Shows the sheet; kOk or kCancel. On OK every page has taken its values back.
  int DoModal();
  // The page that was showing when the sheet closed with OK.
  int GetActiveIndex() const { return m_activeIndex; }
  void SetActiveIndex(int index) { m_activeIndex = index; }
  const std::string& Caption() const { return m_caption; }
  const std::vector<CPropertyPage*>& Pages() const { return m_pages; }

 private:
  std::string m_caption;
  QWidget* m_parent;
  std::vector<CPropertyPage*> m_pages;
  int m_activeIndex = 0;
};

// Answers sheets in place of a person: it may change the pages' values and returns kOk or kCancel.
using SheetResponder = std::function<int(CCellProSheet& sheet)>;
// Installs a responder (an empty function removes it); returns the previous one.
SheetResponder SetSheetResponder(SheetResponder responder);

}  // namespace pellon
