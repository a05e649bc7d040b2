#pragma once
// The document editor's string table (messages and captions by number). The table text lives in
// EditorStrings.cpp and is added to the module's string table on first use.

#include <cstdint>
#include <string>

namespace pellon {

// The text of a string id in code page 936; empty when the table has none.
std::string LoadEditorString(std::uint32_t id);

// String ids used by the document model.
enum EditorStringId : std::uint32_t {
  IDS_SHEET = 41446,              // "sheet"
  IDS_CONTROL_PROPERTIES = 41507,  // "控件属性"
  IDS_SET_MACRO = 41532,          // "设置自动指令"
  IDS_CONTROL_IN_EFFECT = 41533,  // "控件生效"
  IDS_OBJECT_PROPERTIES = 41539,  // "对象属性"
  IDS_CANNOT_RUN_PROGRAM = 41547,  // "不能执行应用程序:%s!"
  IDS_CANNOT_OPEN_FILE = 41550,   // "打不开文件!"
  IDS_PAGE_MISSING = 41627,       // "指定页不存在!"
  IDS_TABLE_NOT_FOUND = 41665,    // "找不到表格!"
  IDS_WRONG_PROTECT_PASSWORD = 41512,
  IDS_PAGE_NUMBER = 41565,        // "第 %d 页"
  IDS_MIRROR_PRINT_FAILED = 41575,
  IDS_POS_SIZE = 41579,
  IDS_HEADER_TEXT = 41584,        // empty
  IDS_NEWER_VERSION = 41654,
  IDS_WRONG_PASSWORD = 41668,
  IDS_FILE_PASSWORD = 41669,      // "文件密码"
  IDS_EMPTY_PASSWORD = 41666,
  IDS_ENCRYPT_FAILED = 41667,
  IDS_PASSWORD_MISMATCH = 41511,
  IDS_DOC_INFO = 41713,           // "文件信息"
};

}  // namespace pellon
