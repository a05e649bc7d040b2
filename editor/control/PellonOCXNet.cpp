// The control's network methods: FTP settings, downloads, uploads, posts and gets of server pages, opening a
// document a server page answers with, the HTTP location folder, and fetching remote files for other parts.

#include <QApplication>
#include <QDesktopServices>
#include <QFile>
#include <QUrl>
#include <filesystem>
#include <functional>

#include "editor/control/ControlFrame.h"
#include "editor/control/ControlTransfers.h"
#include "editor/control/PellonOCX.h"
#include "editor/drawing/ReportPictureService.h"
#include "editor/drawing/SealDesign.h"
#include "editor/model/PellonData.h"
#include "editor/model/ZipHelpers.h"
#include "platform/net/Address.h"
#include "platform/net/FtpClient.h"
#include "platform/net/Transfers.h"
#include "platform/text/Cp936.h"
#include "platform/win/Folders.h"
#include "platform/win/MessageBox.h"

namespace pellon {

namespace {

constexpr char kPostAgent[] = "PellonOCX";
constexpr char kTextAgent[] = "TavrinOCX";
constexpr char kNotHttpFile[] = "打开的文件不是http远程文件.";
constexpr char kBadFileName[] = "文件名称错误！";
constexpr char kOperationFailed[] = "操作失败！";

platform::NetSettings SettingsWithAgent(const std::string& agent) {
  platform::NetSettings settings = platform::DefaultNetSettings();
  if (!agent.empty()) settings.userAgent = agent;
  return settings;
}

std::string AppAgent() { return ModuleState().appName.empty() ? std::string("PellonOCX") : ModuleState().appName; }

// The FTP transfers connect in active mode (the client names the data port), as the servers of the hospitals
// expect.
platform::NetSettings FtpSettings() {
  platform::NetSettings settings = SettingsWithAgent(AppAgent());
  settings.ftpActiveMode = true;
  return settings;
}

// Shows the wait cursor while a transfer runs.
class WaitCursor {
 public:
  WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~WaitCursor() { QApplication::restoreOverrideCursor(); }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;
};

void ShowError(const std::string& utf8Text) {
  if (utf8Text.empty()) return;
  platform::ShowMessage(QString::fromStdString(utf8Text), ModuleMessageTitle(),
                        platform::MB_OK | platform::MB_ICONEXCLAMATION);
}

// A post whose page is missing says so; other failures of a post only give the failure value.
void ShowMissingPage(const std::string& utf8Error) {
  if (utf8Error.rfind(platform::kTextHttp404Prefix, 0) == 0) ShowError(utf8Error);
}

std::string TempPath(const std::string& fileName) { return platform::JoinPath(platform::TempFolder(), fileName); }

void RemoveFile(const std::string& path) {
  std::error_code error;
  std::filesystem::permissions(path, std::filesystem::perms::owner_write, std::filesystem::perm_options::add, error);
  std::filesystem::remove(path, error);
}

// Answers of server pages are code-page text; the host gets UTF-8.
std::string AnswerText(const std::string& bytes) { return platform::Cp936ToUtf8(bytes); }

}  // namespace

// ---- module-wide transfers ----

std::string GetHttpLocationDir() { return ModuleState().httpLocationDir; }
void SetHttpLocationDir(const std::string& folder) { ModuleState().httpLocationDir = folder; }

std::string RemoteFileName(const std::string& remote) {
  const std::string name = platform::FileNameOfAddress(remote);
  if (name.empty() || name == "." || name == "..") return {};
  return name;
}

namespace {

// Fetches a remote file into the temporary folder under `name` (an earlier copy removed first) with the wait
// cursor showing; `fetch` writes the file and answers an error text. The local path, or empty with the error
// kept as the module's last error.
std::string FetchToTemp(const std::string& name, const std::function<std::string(const std::string&)>& fetch) {
  const std::string local = TempPath(name);
  RemoveFile(local);
  std::string error;
  {
    WaitCursor wait;
    error = fetch(local);
  }
  if (!error.empty()) {
    ModuleState().lastError = error;
    return {};
  }
  return local;
}

}  // namespace

std::string OpenHttpRemoteFile(const std::string& address) {
  ModuleState().lastError.clear();
  if (!platform::HasPrefixNoCase(address, "HTTP://") && !platform::HasPrefixNoCase(address, "HTTPS://")) {
    ModuleState().lastError = kNotHttpFile;
    return {};
  }
  const std::string name = RemoteFileName(address);
  if (name.empty()) {
    ModuleState().lastError = kBadFileName;
    return {};
  }
  return FetchToTemp(name, [&](const std::string& local) {
    return platform::HttpGetToFile(address, local, SettingsWithAgent(AppAgent()));
  });
}

std::string FtpRemotePath(const std::string& remote) {
  std::string path = remote;
  if (platform::HasPrefixNoCase(path, "FTP:")) path.erase(0, 4);
  if (path.rfind("//", 0) == 0) {
    const auto slash = path.find('/', 2);
    path = slash == std::string::npos ? std::string() : path.substr(slash);
  }
  return path;
}

std::string FtpGetToTemp(const std::string& remote, const std::string& server, const std::string& userName,
                         const std::string& password) {
  ModuleState().lastError.clear();
  const std::string name = RemoteFileName(FtpRemotePath(remote));
  if (name.empty()) {
    ModuleState().lastError = kBadFileName;
    return {};
  }
  return FetchToTemp(name, [&](const std::string& local) {
    return platform::FtpGetFile(FtpRemotePath(remote), local, server, userName, password, FtpSettings());
  });
}

std::string QueryValue(const std::string& utf8) {
  const std::string bytes = platform::Utf8ToCp936(utf8);
  return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())).toPercentEncoding().toStdString();
}

std::string CheckOutAddress(const std::string& table, const std::string& field, const std::string& condition) {
  return GetHttpLocationDir() + "FileCheckOut.aspx?TableName=" + QueryValue(table) + "&FieldName=" +
         QueryValue(field) + "&SQLWhere=" + QueryValue(condition);
}

std::string CheckOutFile(const std::string& table, const std::string& field, const std::string& condition) {
  ModuleState().lastError.clear();
  const std::string zip = TempPath("datemp.zip");
  RemoveFile(zip);
  std::string name;
  std::string error;
  bool fetched = false;
  {
    WaitCursor wait;
    fetched = platform::FetchCheckOutArchive(CheckOutAddress(table, field, condition), zip, &name, &error,
                                             SettingsWithAgent(kPostAgent));
  }
  if (!fetched || !error.empty()) {
    ModuleState().lastError = error.empty() ? std::string(kOperationFailed) : error;
    RemoveFile(zip);
    return {};
  }
  name = RemoteFileName(name);
  if (name.empty()) {
    ModuleState().lastError = kOperationFailed;
    RemoveFile(zip);
    return {};
  }
  const std::string target = TempPath(name);
  RemoveFile(target);
  const bool unzipped = UnzipFile(zip, target);
  RemoveFile(zip);
  if (!unzipped) {
    ModuleState().lastError = kOperationFailed;
    return {};
  }
  std::error_code ignored;
  std::filesystem::permissions(target,
                               std::filesystem::perms::owner_write | std::filesystem::perms::group_write |
                                   std::filesystem::perms::others_write,
                               std::filesystem::perm_options::remove, ignored);
  return target;
}

namespace {

// The report pictures of the pages' XML fetch through the transfers above.
class ControlReportPictures : public ReportPictureService {
 public:
  std::string CheckOutFile(const std::string& table, const std::string& field, const std::string& condition) override {
    return pellon::CheckOutFile(table, field, condition);
  }
  std::string OpenHttpRemoteFile(const std::string& address) override { return pellon::OpenHttpRemoteFile(address); }
};

const bool kReportPicturesInstalled = [] {
  static ControlReportPictures pictures;
  InstalledService<ReportPictureService>::Install(&pictures);
  return true;
}();

}  // namespace

std::string UploadAddress(const std::string& address, const std::string& fileName) {
  if (address.find('?') == std::string::npos) return address + "?FileName=" + QueryValue(fileName);
  if (address.find("FileName") == std::string::npos) return address + "&FileName=" + QueryValue(fileName);
  return address;
}

// ---- the automation methods ----

void CPellonOCX::SetFtpInfo(const std::string& server, const std::string& userName, const std::string& password) {
  strFtpServer = server;
  strFtpUserName = userName;
  strFtpPassword = password;
  OnFtpSettingsChanged();
}

bool CPellonOCX::DownloadFile(const std::string& address, const std::string& localFile) {
  if (Frame() == nullptr || localFile.empty()) return false;
  const std::string local = platform::MapWindowsPath(localFile);
  std::string error;
  if (platform::HasPrefixNoCase(address, "HTTP://") || platform::HasPrefixNoCase(address, "HTTPS://")) {
    WaitCursor wait;
    error = platform::HttpGetToFile(address, local, SettingsWithAgent(AppAgent()));
  } else if (platform::HasPrefixNoCase(address, "WWW.")) {
    WaitCursor wait;
    error = platform::HttpGetToFile("http://" + address, local, SettingsWithAgent(AppAgent()));
  } else if (platform::HasPrefixNoCase(address, "FTP:")) {
    WaitCursor wait;
    error = platform::FtpGetFile(FtpRemotePath(address), local, strFtpServer, strFtpUserName, strFtpPassword,
                                 FtpSettings());
  } else {
    return false;
  }
  ShowError(error);
  return error.empty();
}

bool CPellonOCX::SaveFtpFile(const std::string& remote) {
  COFrame* frame = Frame();
  CPellonData* doc = Document();
  if (frame == nullptr || doc == nullptr || remote.empty()) return false;
  // A document without a file of its own, or made from a foreign file, is uploaded from a temporary copy that
  // is written without asking; it still asks where its next save goes.
  const bool imported = frame->IsImported();
  const std::string ownPath = doc->GetPathName();
  const bool useTemp = doc->GetPathName().empty() || imported;
  const std::string source = useTemp ? TempPath("plqtemp.plq") : doc->GetPathName();
  if (useTemp) RemoveFile(source);
  if (useTemp) frame->SetImported(false);
  // A failed save leaves nothing to upload: the upload fails instead of sending an older file.
  const bool saved = OnSaveFile(source);
  frame->SetImported(imported);
  bool stored = false;
  if (saved) {
    WaitCursor wait;
    platform::NetSettings settings = FtpSettings();
    const platform::NetResult result = platform::FtpUpload(
        platform::FtpSite{strFtpServer, strFtpUserName, strFtpPassword}, source, FtpRemotePath(remote), true,
        settings);
    stored = result.ok;
    if (!result.ok) ShowError(result.error);
  }
  if (useTemp) {
    RemoveFile(source);
    doc->SetPathName(ownPath);
  }
  return stored;
}

std::string CPellonOCX::HttpGet(const std::string& address, const std::string& formData) {
  if (Frame() == nullptr) return {};
  const std::string url = formData.empty() ? address : address + "?" + formData;
  WaitCursor wait;
  return AnswerText(platform::HttpGetText(url, {}, SettingsWithAgent(kTextAgent)));
}

std::string CPellonOCX::UpLoadHugeString(const std::string& text, const std::string& address) {
  if (Frame() == nullptr) return {};
  WaitCursor wait;
  return AnswerText(platform::HttpPostData(platform::Utf8ToCp936(text), 1, address, SettingsWithAgent(kPostAgent)));
}

std::string CPellonOCX::UpLoadFile(const std::string& fileName, const std::string& address) {
  if (Frame() == nullptr || address.empty()) return {};
  WaitCursor wait;
  const std::string answer = platform::HttpPostData(platform::MapWindowsPath(fileName), 0,
                                                    UploadAddress(address, fileName), SettingsWithAgent(kPostAgent));
  // The unreadable-file text is ours (UTF-8); everything else is the page's answer.
  return answer == platform::kTextFileMissing ? answer : AnswerText(answer);
}

bool CPellonOCX::OpenHttpBinaryData(const std::string& address) {
  if (Frame() == nullptr) return false;
  const std::string local = TempPath("TempPellon.plq");
  RemoveFile(local);
  std::string error;
  {
    WaitCursor wait;
    error = platform::HttpPostToFile(address, local, SettingsWithAgent(kPostAgent));
  }
  if (!error.empty()) {
    ShowMissingPage(error);
    return false;
  }
  return OnOpenFile(local);
}

std::string CPellonOCX::SaveHttpBinaryDataToTempFile(const std::string& address) {
  if (Frame() == nullptr) return {};
  const std::string local = TempPath("TempPellon.tep");
  RemoveFile(local);
  std::string error;
  {
    WaitCursor wait;
    error = platform::HttpPostToFile(address, local, SettingsWithAgent(kPostAgent));
  }
  if (!error.empty()) {
    ShowMissingPage(error);
    return {};
  }
  return local;
}

void CPellonOCX::SetHttpLocationDir(const std::string& folder) {
  pellon::SetHttpLocationDir(folder);
  SetSealHttpLocationDir(folder);  // the seal design dialog lists the server's seal pictures from there
}

bool CPellonOCX::GotoURL(const std::string& address) {
  if (Frame() == nullptr) return false;
  // Only web addresses go to the browser: a local path or another scheme could start a program.
  if (!platform::IsHttpAddress(address)) return false;
  return QDesktopServices::openUrl(QUrl(QString::fromStdString(address)));
}

// ---- the host's data for formulas and the report fill (code-page texts in and out) ----

std::string CPellonOCX::GetHttpLocationDir() const { return pellon::GetHttpLocationDir(); }

std::string CPellonOCX::CheckOutFile(const std::string& table, const std::string& field,
                                     const std::string& condition) {
  return pellon::CheckOutFile(platform::Cp936ToUtf8(table), platform::Cp936ToUtf8(field),
                              platform::Cp936ToUtf8(condition));
}

std::string CPellonOCX::HttpGetText(const std::string& address, const std::string& headers) {
  WaitCursor wait;
  return platform::HttpGetText(address, headers, SettingsWithAgent(kTextAgent));
}

}  // namespace pellon
