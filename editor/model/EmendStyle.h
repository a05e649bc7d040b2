#pragma once
// Revision styles per user and the current user of a document.
//
// The styles are a small XML text kept in the document information (CDocInfo), so they travel with the native
// file:
//
//   <?xml version="1.0" encoding="GB2312"?>
//   <EmendStyleArray>
//   <EmendStyle>
//   <Emender>Admin</Emender>
//   <InsertColor>255</InsertColor>
//   ...
//
// one EmendStyle per user, keyed by its Emender (the user name, compared exactly), holding once set
// InsertColor, InsertMark, DeleteColor and DeleteMark as decimal integers. A user without a value (or a text
// that does not parse) has the defaults: colours 255 (red), marks 0. User names are written escaped.

#include <string>
#include <string_view>

namespace pellon {

class CDocInfo;

enum class EmendStyleItem { kInsertColor, kInsertMark, kDeleteColor, kDeleteMark };

// The element name and default of an item.
const char* EmendStyleItemName(EmendStyleItem item);
int EmendStyleItemDefault(EmendStyleItem item);

// The user name of the default style.
inline constexpr char kDefaultEmender[] = "Admin";

// Makes sure the user has a style: an empty text first becomes the declaration, the root and a style of
// "Admin"; then a style for the user is added after the others unless there is one. A text that does not
// parse is left alone.
void EnsureEmendStyle(std::string& styles, std::string_view user);
// Removes the user's style; nothing when there is none or the text does not parse.
void RemoveEmendStyle(std::string& styles, std::string_view user);
// The user's value of an item, or its default.
int GetEmendStyleValue(const std::string& styles, std::string_view user, EmendStyleItem item);
// Sets the user's value of an item (creating the style first). False when the text does not parse or the
// user's style cannot be found after creating it.
bool SetEmendStyleValue(std::string& styles, std::string_view user, EmendStyleItem item, int value);

// The current user of a document: when empty it is first set to the application profile's Settings/Owner,
// else "Admin", and kept in the document information.
std::string GetCurrentUser(CDocInfo& info);
// Stores the name (also an empty one) and makes sure the user has a style.
void SetCurrentUser(CDocInfo& info, std::string_view name);

}  // namespace pellon
