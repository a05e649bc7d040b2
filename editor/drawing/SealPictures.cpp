/*
 * Reads the server's list of seal emblems and turns picture files into emblem objects. Remote data
 * takes one path: it is downloaded to a uniquely named temporary file, read from there, and the
 * file is then deleted. SetRemoteEmblem ends in SetEmblemFromFile, so local and remote pictures
 * get the same placement and drawing settings.
 */
#include "editor/drawing/SealPictures.h"

#include <atomic>
#include <cstdlib>
#include <cstdio>
#include <memory>

#include "editor/model/XmlDoc.h"
#include "editor/drawing/FrameImage.h"
#include "editor/drawing/Seal.h"
#include "editor/drawing/WmfFrame.h"
#include "editor/model/Ansi.h"
#include "editor/model/PictureFile.h"
#include "editor/model/EditView.h"
#include "platform/net/Transfers.h"
#include "platform/text/ByteString.h"
#include "platform/win/AtomicFile.h"
#include "platform/win/MessageBox.h"

namespace pellon {

std::vector<SealListEntry> ParseSealList(const std::string& text) {
  std::vector<SealListEntry> entries;
  CXmlDoc xml;
  if (!xml.SetDocText(text) || !xml.FindElement("Rows")) return entries;
  while (xml.FindChildElement("Row")) {
    if (!xml.EnterElement()) continue;
    // A fresh entry for each row keeps a missing field from inheriting the previous row's value.
    // Other child elements are ignored, and a repeated field takes its last value.
    SealListEntry entry;
    while (xml.FindChildElement()) {
      const std::string name = xml.GetChildElementName();
      if (name == "SealName") entry.name = xml.GetChildElementData();
      if (name == "FileName") entry.fileName = xml.GetChildElementData();
    }
    // Steps back out to the row level; without it the outer search would look for further rows
    // inside this one.
    xml.LeaveElement();
    if (!entry.name.empty() && !entry.fileName.empty()) entries.push_back(entry);
  }
  return entries;
}

std::string SealPictureUrl(const std::string& locationDir, const std::string& fileName) {
  // No separator is added, so the location folder must already end with a slash.
  return locationDir + "Seal/" + fileName;
}

bool SetEmblemFromFile(CEditView* view, CSeal& seal, const std::string& path, COLORREF transparent) {
  const CRect r = seal.GetRect();
  const int w = r.Width();
  const int h = r.Height();
  // The rectangle is relative to the seal's own corner and not to the page: a seal 400 wide gives
  // 100 to 300, its middle half.
  const CRect middle(w / 4, h / 4, w / 2 + w / 4, h / 2 + h / 4);
  // Lower case serves only the extension test; the file is opened by its original path, which may
  // be case-sensitive.
  const std::string lower = platform::MakeLower(path);
  if (IsMetafilePath(lower)) {
    auto picture = std::make_unique<CMetaFile>();
    if (!picture->LoadFile(path)) return false;
    seal.SetEmblemObject(new CWMFFrame(nullptr, middle, std::move(picture), nullptr));
    return true;
  }
  std::unique_ptr<CImage> loaded(CreateImageFromFile(view, path));
  if (!loaded) return false;
  // The picture is stretched over the square middle of the seal: one whose sides differ is used with advice.
  loaded->FitToDib(view);
  // Differences up to 3 are tolerated: 100 by 103 passes silently, 100 by 104 brings the advice.
  // The picture is used either way.
  if (std::abs(loaded->GetNaturalWidth() - loaded->GetNaturalHeight()) > 3) {
    platform::ShowMessageCp936(Ansi("插入图片的宽高不相等，为了最佳显示效果，建议你插入宽高相等的图片。"));
  }
  auto frame = std::make_unique<CFrameImage>(nullptr, middle, nullptr);
  frame->SetDib(view, &loaded->Dib());
  frame->m_drawMode = 2;
  frame->m_transparentColor = transparent;
  // The seal takes the emblem over as a raw pointer, hence the release.
  seal.SetEmblemObject(frame.release());
  return true;
}

namespace {

// A fresh file name in the editor's working folder.
std::string TemporaryPicturePath(const std::string& fileName) {
  static std::atomic<int> counter{0};
  std::string safe;
  for (char c : fileName) safe.push_back(c == '/' || c == '\\' ? '_' : c);
  return CEditView::WorkingFolder() + "seal" + std::to_string(++counter) + "_" + safe;
}

}  // namespace

std::vector<SealListEntry> FetchSealList(const std::string& locationDir) {
  if (locationDir.empty()) return {};
  const std::string path = TemporaryPicturePath("SealInfo.txt");
  // HttpGetToFile reports success with an empty string; other text means failure.
  if (!platform::HttpGetToFile(SealPictureUrl(locationDir, "SealInfo.txt"), path).empty()) return {};
  std::string text;
  platform::ReadFileBytes(path, &text, nullptr, std::size_t{4} * 1024 * 1024);
  std::remove(path.c_str());
  return ParseSealList(text);
}

bool SetRemoteEmblem(CEditView* view, CSeal& seal, const std::string& locationDir, const std::string& fileName,
                     COLORREF transparent) {
  const std::string url = SealPictureUrl(locationDir, fileName);
  const std::string path = TemporaryPicturePath(fileName);
  if (!platform::HttpGetToFile(url, path).empty()) {
    platform::ShowMessageCp936(Ansi("取远程图片失败！远程图片名称为 ") + url);
    return false;
  }
  const bool made = SetEmblemFromFile(view, seal, path, transparent);
  // Deleted only after the emblem is made, since the picture is loaded from this path, and also
  // when loading failed.
  std::remove(path.c_str());
  return made;
}

}  // namespace pellon
