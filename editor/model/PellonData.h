#pragma once
// CPellonData: the document of the editor. It owns the work forms (sheets, in tab order) and the document-level
// objects (the CDocInfo), knows the current work form, and keeps the protection settings (a protection type
// with its password) and the open password asked for when the native file is read.
//
// The native file (".plq") is an object archive that starts with the document's own record:
//   file mark (int16), header text (string), version (uint16, written 2010), character set (int16, from 2001),
//   document flag (int32, from 2001), open password (string through the stored-password transform, from 2002),
//   protection type (int32; inverted in version-2000 files), protection password (string),
//   the work forms (object array of CWorkForm), the document-level objects (object array).
//
// A file that cannot be taken (a newer version, a cancelled open password) is refused: the document is left
// fresh (one work form "sheet1"), Serialize returns false, and the path name is cleared so that nothing saves
// the fresh document over the refused file. Damaged files raise platform::ArchiveError; LoadFile and the frame
// turn that into the same refusal.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "editor/model/Types.h"
#include "platform/archive/ArchiveObject.h"
#include "platform/archive/RuntimeClass.h"

namespace platform {
class Archive;
}

namespace pellon {

class CDocInfo;

class CPellonData : public platform::ArchiveObject {
  PLATFORM_DECLARE_DYNAMIC(CPellonData)

 public:
  static constexpr std::uint16_t kVersion = 2010;
  static constexpr int kFirstFormId = 0xE900;
  static constexpr std::int16_t kGb2312CharSet = 134;

  CPellonData();
  ~CPellonData() override;
  CPellonData(const CPellonData&) = delete;
  CPellonData& operator=(const CPellonData&) = delete;

  virtual void SetModified(int modified);
  int IsModified() const { return m_modified; }
  // How many times the document was marked unmodified (saved, opened, made new): an undo record made before the
  // last of these does not bring back the unmodified state it saw.
  unsigned GetUnmodifiedCount() const { return m_unmodifiedCount; }

  // ---- work forms (indexes 0 .. count - 1) ----
  bool NewDocument();
  void Clear();
  CWorkForm* CreateWorkForm(int id, const std::string& name);
  CWorkForm* AddWorkForm(int id, const std::string& name) { return CreateWorkForm(id, name); }
  CWorkForm* InsertNewWorkForm(int index, int id, const std::string& name);
  void AppendWorkForm(CWorkForm* form);
  void InsertWorkFormAt(int index, CWorkForm* form);
  void RemoveWorkForm(int index);
  int GetWorkFormCount() const { return static_cast<int>(m_workForms.size()); }
  CWorkForm* GetWorkForm(int index) const;
  std::string GetWorkFormName(int index) const;
  void RenameWorkForm(int index, const std::string& name);
  int GetWorkFormId(int index) const;
  bool SetWorkFormId(int index, int id);
  // Names are compared ignoring case (ASCII letters outside double-byte characters) and are not trimmed.
  CWorkForm* FindWorkForm(const std::string& name) const;
  int FindWorkFormIndex(const std::string& name) const;
  CWorkForm* FindWorkFormById(int id) const;
  int GetWorkFormIndex(const CWorkForm* form) const;
  int GetMaxFormId() const;
  int GetNeighbourIndex(int index) const;
  CWorkForm* FindWorkFormOfObject(const CBasicObj* object) const;
  void NotifyCellChanged(CEditView* view, CBasicObj* cell);
  CWorkForm* GetCurWorkForm() const { return m_curWorkForm; }
  void SetCurWorkForm(CWorkForm* form) { m_curWorkForm = form; }

  // ---- protection and passwords ----
  int GetProtectionType() const { return m_protectionType; }
  void SetProtectionType(int type) { m_protectionType = type; }
  const std::string& GetProtectionPassword() const { return m_protectionPassword; }
  void SetProtectionPassword(const std::string& password) { m_protectionPassword = password; }
  const std::string& GetOpenPassword() const { return m_openPassword; }
  void SetOpenPassword(const std::string& password) { m_openPassword = password; }
  // Asks for the protection password when protected, then opens the protection dialog; false when the password
  // was not given correctly.
  bool ProtectDocument(CEditView* view);
  // Sets or clears the open password through the password setting dialog.
  void EditOpenPassword(CEditView* view);
  // Revision counts: of the work form with that name (ignoring case; 0 when none), and over the work forms up to
  // the first empty slot. The sums stop at the largest 16-bit count instead of wrapping.
  std::int16_t GetWorkFormEmendCount(const std::string& name) const;
  std::int16_t GetAllEmendCount() const;
  std::string GetFileTitle() const;

  // ---- document information and user ----
  CDocInfo* GetDocInfo();
  CDocInfo* SetEmendState(int state);
  // The "文件信息" sheet over the first document-level object (made from the profile when it is no CDocInfo).
  void ShowDocInfo();

  // ---- current user and per-user revision styles (kept in the document information; PellonDataEmend.cpp) ----
  // The current user; when empty it is first set to the profile's Settings/Owner, else "Admin".
  std::string GetUserName();
  // Stores the name (also an empty one) and makes sure the user has a revision style.
  void SetUserName(const std::string& name);
  void EnsureEmendStyle(const std::string& user);
  void RemoveEmendStyle(const std::string& user);
  // A user's revision colours and marks: colours 255 and marks 0 unless set.
  int GetInsertColor(const std::string& user);
  int GetInsertMark(const std::string& user);
  int GetDeleteColor(const std::string& user);
  int GetDeleteMark(const std::string& user);
  // False when the style text does not parse or the user's style cannot be made.
  bool SetInsertColor(const std::string& user, int value);
  bool SetInsertMark(const std::string& user, int value);
  bool SetDeleteColor(const std::string& user, int value);
  bool SetDeleteMark(const std::string& user, int value);

  // ---- storage ----
  // Reads or writes the native file. Reading returns false for a refused file (see above); ArchiveError passes.
  bool Serialize(platform::Archive& ar, const std::string& givenPassword);
  using platform::ArchiveObject::Serialize;
  // Reads a native file. False for a refused, unreadable or damaged file; the document is then fresh and keeps
  // no path. On success the path name is set and the modified flag cleared. `unread`, when given, tells a file
  // that could not be read or understood (missing, unreadable, damaged) from one that was refused (a newer
  // version, a cancelled password), which has said so already.
  bool LoadFile(const std::string& path, const std::string& givenPassword = {}, bool* unread = nullptr);
  // Writes the native file through a temporary file and a rename; false (old file untouched) on failure.
  bool SaveFile(const std::string& path, std::string* error = nullptr);
  // The whole native file as bytes.
  std::string SaveToBytes();
  // Reads the native file from bytes (taken over; pass them with std::move when they are not needed again).
  bool LoadFromBytes(std::string bytes, const std::string& givenPassword = {});
  // Exchanges the stored contents with another document: the work forms (each told its new document), the
  // document-level objects, the current work form, the stored fields, the protection and the open password. The
  // path names and modified states stay where they are.
  void SwapContents(CPellonData& other);

  // ---- XML document form (code page 936 text) ----
  // Appends the whole document: the XML declaration, the Document element with its work forms (each work form
  // element indented by indent + 1 tabs). Passwords and protection are not written.
  void WriteDocumentXml(std::string& out, int indent) const;
  // Makes a new work form after the current one and shows it in the view (the editor frame's insert command);
  // null when it cannot. Without one the document inserts the work form itself.
  using WorkFormInserter = std::function<CWorkForm*()>;
  // Runs once the text is known to be well formed, before anything of it is read (the caller makes the document
  // new there); false ends the read with false.
  using XmlReadStart = std::function<bool()>;
  // Reads a whole document into the view's document (made new by the caller, before the call or in `start`).
  // False without a view, or after the message "XML文件格式有误！" for text that is not well formed (nothing
  // changes then, and `start` does not run).
  bool ReadDocumentXml(CEditView* view, std::string_view text, const WorkFormInserter& insert = {},
                       const XmlReadStart& start = {});
  // The element readers; each takes the element that is the XML document's current child.
  void ReadWorkFormXml(CEditView* view, CXmlDoc* xml, int index, const WorkFormInserter& insert = {});
  // A Page element: its objects go on the work form's page of that index (added when missing); -1 puts them on
  // the last page.
  void ReadPageXml(CEditView* view, CXmlDoc* xml, int pageIndex = -1);
  void ReadObjArrayXml(CEditView* view, CXmlDoc* xml, CTablePage* page);
  // Text frames, tables and lines (null for other names); added to the page when there is one, then read.
  CBasicObj* CreateObjectFromXml(const std::string& tag, CEditView* view, CXmlDoc* xml, CTablePage* page);
  // Reads a file (code page 936, or UTF-16 after the byte-order mark FF FE) and then the document in it.
  bool LoadXmlFile(CEditView* view, const std::string& path, const WorkFormInserter& insert = {},
                   const XmlReadStart& start = {});
  // Reads one Paragraph element into the end of the body text and starts a new paragraph after it. Always 0.
  int AppendParagraphXml(CEditView* view, std::string_view text);
  // The report-result format: a document built from report pages. False for text that is not well formed.
  bool LoadReportResultData(CEditView* view, std::string_view text);
  bool LoadReportXmlFile(CEditView* view, const std::string& path);

  const std::string& GetPathName() const { return m_pathName; }
  void SetPathName(const std::string& path) { m_pathName = path; }

  // Stored fields kept as read.
  std::int16_t m_fileMark = 1;
  std::uint16_t m_version = kVersion;
  std::string m_headerText;
  std::int16_t m_charSet = kGb2312CharSet;
  std::int32_t m_docFlag = 1;

  const std::vector<CWorkForm*>& WorkForms() const { return m_workForms; }
  const std::vector<platform::ArchiveObject*>& DocObjects() const { return m_docObjects; }

 private:
  void ResetFields();
  void DeleteContents();
  bool Store(platform::Archive& ar);
  bool ReadOpenedFile(platform::Archive& ar, const std::string& givenPassword);
  bool Load(platform::Archive& ar, const std::string& givenPassword);
  // Asks for the open password; false when cancelled.
  bool AskOpenPassword(CEditView* view, const std::string& expected);
  void ReadParagraphArrayXml(CEditView* view, CXmlDoc* xml);
  // The page of that index for a Page element being read, added to the work form when it has fewer pages.
  CTablePage* PageForXml(CWorkForm* form, int pageIndex);
  // The most pages an XML document adds to a work form for its Page elements.
  static constexpr int kMaxXmlPages = 10000;
  CWorkForm* InsertWorkFormAfterCurrent(CEditView* view);

  int m_protectionType = 0;
  std::string m_protectionPassword;
  std::string m_openPassword;
  std::vector<CWorkForm*> m_workForms;               // owned
  CWorkForm* m_curWorkForm = nullptr;
  std::vector<platform::ArchiveObject*> m_docObjects;  // owned
  std::string m_pathName;
  int m_modified = 0;
  int m_modified2 = 0;
  unsigned m_unmodifiedCount = 0;
  // The size of the native file last read or written: what the next write makes room for at once.
  std::size_t m_storedSize = 0;
  platform::Archive StoringArchive() const;
};

}  // namespace pellon
