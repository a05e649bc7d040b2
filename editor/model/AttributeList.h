#pragma once
// Attribute lists: how records with many optional settings are stored. Before writing, a record becomes a list
// holding one attribute for each field whose value differs from the record's default; after reading, the list
// is applied to a record that starts at its defaults. One code space serves the character attributes, the
// paragraph attributes, the text-object record and the cell record; a list holds the attributes of one record.
//
// Attributes are inserted at the head, so a list (and the archive) holds them in the reverse of the order in
// which a record adds them; a record at its defaults gives an empty list. A list is an object array in the
// archive: its count, then each attribute with its class.
//
// Keep the list in its owner (a member, as a run keeps its AttribList) until the archive is finished: a storing
// archive tells objects apart by their address, so when a list written by one owner is destroyed before the
// archive is done, an attribute that a later owner allocates at a freed address is written as a reference to
// the earlier object, and the file no longer reads.
//
// | code | record     | field                 | class           | default |
// |------|------------|-----------------------|-----------------|---------|
// | 1    | character  | font name             | String          | "宋体"  |
// | 2    | character  | font size code        | Int             | -9      |
// | 3    | character  | text colour           | Color           | 0       |
// | 4    | character  | weight                | Int             | 400     |
// | 5    | character  | italic                | Int             | 0       |
// | 6    | paragraph  | vertical alignment    | Int             | 2       |
// | 6    | cell       | vertical alignment    | Int             | 1       |
// | 7..11| character  | char margin, underline, strike-through, width %, super/subscript | Int | 0, 0, 0, 100, 0 |
// | 14   | paragraph  | horizontal alignment  | Int             | 3       |
// | 15   | paragraph  | line space            | ToNxtRow        | 20      |
// | 19   | character  | run macro             | String          | empty   |
// | 20-23| cell       | right/bottom border line style, right/bottom border colour | Int | 0 |
// | 24   | cell       | formula               | String          | empty   |
// | 25   | cell       | note                  | String          | empty   |
// | 29   | character  | following object      | FollowObj       | null    |
// | 31   | character  | text effect           | Int             | 0       |
// | 32   | character  | background colour     | Color           | 0xFFFFFF|
// | 35   | paragraph  | first-line indent     | Int             | 0       |
// | 36   | character  | revision information  | Emend           | null or without records |
// (16-18, 26-28, 33, 34 and 37 belong to the text-object record, whose converters live with the text object.)

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "editor/model/Attribute.h"
#include "editor/model/AttributeKinds.h"
#include "platform/archive/ArchiveStretch.h"

namespace platform {
class Archive;
class StretchScan;
}

namespace pellon {

class CBasicObj;
class CEmendInfo;
struct SenAttrib;
class SharedSenAttrib;
struct RowAttrib;

// An attribute list; index 0 is the head. The list owns its attributes.
using CAttribList = std::vector<std::unique_ptr<CAttribute>>;

// The cell record of a table cell (the fields its attribute list stores).
struct CellRecord {
  std::string Formula;          // 24
  std::int32_t VerAlignment = 1;    // 6
  std::int32_t RightLineStyle = 0;  // 20
  std::int32_t BottomLineStyle = 0; // 21
  std::int32_t RightLineColor = 0;  // 22
  std::int32_t BottomLineColor = 0; // 23
  std::string Postil;           // 25
};

// Removes and deletes every attribute with this code.
void RemoveAttribute(CAttribList& list, int code);

// Add by code: removes the code's attributes, then, unless the value is the record's default for the code,
// inserts a new attribute of the code's class at the head. False when nothing was stored (a default value, or
// a code or value kind outside the record's set).
bool AddSenAttribute(CAttribList& list, int code, std::int32_t value);
bool AddSenAttribute(CAttribList& list, int code, std::string_view text);
bool AddSenAttribute(CAttribList& list, int code, CBasicObj* object);
bool AddSenAttribute(CAttribList& list, int code, CEmendInfo* info);
bool AddRowAttribute(CAttribList& list, int code, std::int32_t value);
bool AddCellAttribute(CAttribList& list, int code, std::int32_t value);
bool AddCellAttribute(CAttribList& list, int code, std::string_view text);

// Record to list: empties the list, then adds the fields in the record's order (character attributes 1, 2, 3,
// 4, 5, 7, 8, 9, 10, 11, 19, 29, 31, 32, 36; paragraph attributes 15, 14, 6, 35; cell record 24, 6, 20, 21, 22,
// 23, 25). Nothing for a null list. The following object and the revision information are pointed to, not
// copied.
void SenAttribToAttribList(const SenAttrib& record, CAttribList* list);
void RowAttribToAttribList(const RowAttrib& record, CAttribList* list);
void CellRecordToAttribList(const CellRecord& record, CAttribList* list);

// List to record: walks the list from the head and sets the field of each attribute's code; attributes of other
// records, and attributes whose class does not fit their code's field, are skipped. The record takes over a
// following object and revision information that the list holds of its own (read from an archive or copied);
// revision information that the list only points to is copied. A stored font size of one of the legacy heights
// (185 and above) becomes its size code. Nothing for a null list.
void AttribListToSenAttrib(CAttribList* list, SenAttrib& record);
void AttribListToRowAttrib(const CAttribList* list, RowAttrib& record);
void AttribListToCellRecord(const CAttribList* list, CellRecord& record);

// The size code of a legacy font height (185 → 5 … 26400 → 748); other values unchanged.
std::int32_t LegacyHeightToSizeCode(std::int32_t value);

// Writes the list as an object array, or reads one in place of the list's content. Storing hands the list's
// attributes over to the archive, which keeps them until it is destroyed (these lists are temporary: a freed
// attribute's address must never be taken for a later stored object); the list is empty afterwards.
void SerializeAttribList(platform::Archive& ar, CAttribList& list);

// The list of a record written straight from the record, and read straight into it (the record's fields that
// the list holds are set, the others left as they are): the same bytes as the list built by RecordToAttribList
// and written by SerializeAttribList, and the same record as the list read and applied by AttribListToRecord,
// without a heap object for each attribute or the archive's memory of one.
void WriteSenAttribList(platform::Archive& ar, const SenAttrib& record);
void ReadSenAttribList(platform::Archive& ar, SenAttrib& record);
// Writes a run's attributes as the list above.
void WriteSenAttribList(platform::Archive& ar, const SharedSenAttrib& held);
// Reads a run's attribute list onto the attributes it holds: an interned record (the run's own when it carries an
// embedded object). An empty list, as most runs have, makes no copy of the attributes and leaves an interned
// record as it is.
void ReadSharedSenAttrib(platform::Archive& ar, SharedSenAttrib& held);
void WriteRowAttribList(platform::Archive& ar, const RowAttrib& record);
void ReadRowAttribList(platform::Archive& ar, RowAttrib& record);
// Passes over a run's or a row's attribute list as the two readers above read it; false when it holds anything
// but numbers, colours, texts and line spaces (an embedded object, a revision), which only reading can take.
bool ScanAttribListItems(platform::StretchScan& scan);
inline bool ScanAttribList(platform::StretchScan& scan) { return scan.ZeroCount() || ScanAttribListItems(scan); }

}  // namespace pellon
