#pragma once
// The object property sheet (CCellProSheet), the base of its pages, and the two pages the document model fills
// itself: the other-attributes page (dialog 250) and the document-information page (dialog 416).
//
// A sheet is a modal tabbed dialog with OK and Cancel only. Its owner adds pages (locals that it owns), fills
// their members, runs DoModal and, after OK, applies the values of the page that was showing when the sheet
// closed (GetActivePage); the other pages' values are dropped. A page builds its widgets from its members when
// the sheet opens and takes them back when the page is left or the sheet is closed with OK; a page whose entries
// are out of range says so and stays showing.
//
// Where nothing can be shown (the offscreen platform) the installed SheetResponder stands in for the person: the
// sheet is built with its real widgets, the responder fills them (SelectPage, PageWidget, findChild by object
// name) and answers kOk or kCancel. Without a responder and without a screen the sheet is cancelled.

#include <functional>
#include <string>
#include <vector>

class QDialog;
class QTabWidget;
class QWidget;

namespace pellon {

class CDocInfo;

// One page of a sheet: it builds its widgets from its members and takes the values back.
class CPropertyPage {
 public:
  explicit CPropertyPage(std::string caption) : m_caption(std::move(caption)) {}
  virtual ~CPropertyPage() = default;
  CPropertyPage(const CPropertyPage&) = delete;
  CPropertyPage& operator=(const CPropertyPage&) = delete;
  const std::string& Caption() const { return m_caption; }  // code page 936
  // Builds the page's widgets showing the members (the page's initialisation).
  virtual QWidget* CreateWidget() = 0;
  // Takes the members back from the widgets made by CreateWidget. False after the page has shown why an entry
  // was refused (the page then stays showing); the members taken so far keep their new values.
  virtual bool ApplyWidget(QWidget* widget) = 0;

 private:
  std::string m_caption;
};

class CCellProSheet {
 public:
  static constexpr int kOk = 1;
  static constexpr int kCancel = 2;

  explicit CCellProSheet(std::string caption, QWidget* parent = nullptr);
  CCellProSheet(const CCellProSheet&) = delete;
  CCellProSheet& operator=(const CCellProSheet&) = delete;
  void AddPage(CPropertyPage* page) { m_pages.push_back(page); }
  // Shows the sheet; kOk or kCancel. On OK the showing page has taken its values back.
  int DoModal();
  // The page that was showing when the sheet closed (null before DoModal).
  CPropertyPage* GetActivePage() const { return m_pActivePage; }
  bool IsActive(const CPropertyPage& page) const { return m_pActivePage == &page; }
  int GetActiveIndex() const;
  // The first page shown (0 after construction).
  void SetActiveIndex(int index) { m_startIndex = index; }
  const std::string& Caption() const { return m_caption; }
  const std::vector<CPropertyPage*>& Pages() const { return m_pages; }

  // While the sheet runs (for responders): its dialog, a page's widgets, and changing the showing page as a
  // click on its tab does (false when the page left refuses its entries).
  QDialog* Dialog() const { return m_dialog; }
  QWidget* PageWidget(int index) const;
  bool SelectPage(int index);
  int CurrentIndex() const;

 private:
  bool LeaveCurrentPage();

  std::string m_caption;
  QWidget* m_parent;
  std::vector<CPropertyPage*> m_pages;
  std::vector<QWidget*> m_widgets;
  CPropertyPage* m_pActivePage = nullptr;
  int m_startIndex = 0;
  QDialog* m_dialog = nullptr;
  QTabWidget* m_tabs = nullptr;
  int m_shownIndex = 0;
};

// Answers sheets in place of a person: fills the widgets and returns kOk or kCancel. An answer kOk that the
// showing page refuses asks the responder again.
using SheetResponder = std::function<int(CCellProSheet& sheet)>;
// Installs a responder (an empty function removes it); returns the previous one.
SheetResponder SetSheetResponder(SheetResponder responder);

// Dialog 250 "其它": protection, printing, names and the quick-input menu. The owner shows the optional groups
// by setting their switches to kShow.
class COtherAttriPage : public CPropertyPage {
 public:
  static constexpr int kShow = 5;
  COtherAttriPage();
  QWidget* CreateWidget() override;
  bool ApplyWidget(QWidget* widget) override;

  int m_showTableName = 0;
  int m_showQuickInput = 0;
  int m_showObjName = 0;
  int m_showEnterNext = 0;
  int m_inputMode = 1;  // 1 the chosen item replaces the content, 0 it is appended
  bool m_noPrint = false;
  int m_lock = 0;  // the "保护" check
  std::string m_tableName;
  std::string m_menuTypeName;
  int m_enterNext = 0;
  std::string m_objName;
  std::string m_menuText;
  // The menu names read from the quick-input menu file when the page opened (the hidden list).
  std::vector<std::string> m_menuTypes;
};

// Dialog 416 "文件信息": the seven texts of the document information and the file version.
class CDocInfoPage : public CPropertyPage {
 public:
  CDocInfoPage();
  QWidget* CreateWidget() override;
  bool ApplyWidget(QWidget* widget) override;
  void FillFrom(const CDocInfo& info);
  void CopyTo(CDocInfo& info) const;

  std::string m_title, m_author, m_company, m_lastModifier, m_category, m_keywords, m_remarks;
  float m_fileVersion = 1.0f;
};

}  // namespace pellon
