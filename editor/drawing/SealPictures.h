#pragma once
// The pictures of seal emblems: the seal list that the web server offers in its folder "Seal/" (SealInfo.txt,
// XML rows of a seal name and a file name) and making a seal's emblem from a picture file.

#include <string>
#include <vector>

#include "editor/model/Types.h"

namespace pellon {

class CSeal;

struct SealListEntry {
  std::string name;      // shown in the emblem list
  std::string fileName;  // the picture in the folder "Seal/"
};

// The rows of a seal list (Rows / Row / SealName, FileName); rows without a name or a file name are skipped.
// Empty when the text is not well-formed XML.
std::vector<SealListEntry> ParseSealList(const std::string& text);

// The address of a remote seal picture: the HTTP location folder, "Seal/" and the file name.
std::string SealPictureUrl(const std::string& locationDir, const std::string& fileName);

// Makes the seal's emblem from a picture file over the middle half of the seal: a metafile picture for ".wmf" and
// ".emf" files, else a stretched picture (bitmap or JPEG) with the transparent colour. False (the emblem unchanged)
// when the file holds no picture.
bool SetEmblemFromFile(CEditView* view, CSeal& seal, const std::string& path, COLORREF transparent);

// Fetches the seal list from the HTTP location folder; empty when the folder is empty or the list cannot be
// fetched or read.
std::vector<SealListEntry> FetchSealList(const std::string& locationDir);
// Fetches a listed picture into a temporary file, makes it the seal's emblem and deletes the file. A picture that
// cannot be fetched shows "取远程图片失败！远程图片名称为 " and its address; false then.
bool SetRemoteEmblem(CEditView* view, CSeal& seal, const std::string& locationDir, const std::string& fileName,
                     COLORREF transparent);

}  // namespace pellon
