#pragma once
// The control's transfers that other parts of the editor use: fetching a remote file into the private
// temporary folder (HTTP or FTP), fetching a file kept in a database field through the server's check-out page,
// and the HTTP location folder the server pages are found under. Addresses and names are UTF-8; a failure
// leaves its text in the module's last error text (ModuleState().lastError) and gives an empty path.

#include <string>

namespace pellon {

// The HTTP location folder (SetHttpLocationDir), used as given: it is expected to end with "/".
std::string GetHttpLocationDir();
void SetHttpLocationDir(const std::string& folder);

// The last component of a remote name (after the last '/'), or empty when that is empty, "." or "..".
std::string RemoteFileName(const std::string& remote);

// Fetches an "HTTP://" address (any letter case; https too) into the temporary folder under its own file name.
std::string OpenHttpRemoteFile(const std::string& address);
// Fetches a remote FTP file ("FTP:" prefix optional) into the temporary folder under its own file name.
std::string FtpGetToTemp(const std::string& remote, const std::string& server, const std::string& userName,
                         const std::string& password);
// The remote name an FTP server is asked for: without a leading "FTP:" (any case) and "//server" part.
std::string FtpRemotePath(const std::string& remote);
// Fetches the file kept in a database field: the check-out page under the HTTP location folder gets the table,
// field and condition as query values (percent-encoded code-page text). The local copy is read-only.
std::string CheckOutFile(const std::string& table, const std::string& field, const std::string& condition);
// The check-out page's address for the three values.
std::string CheckOutAddress(const std::string& table, const std::string& field, const std::string& condition);
// The upload address: the file name added as the query value FileName unless the address names one already.
std::string UploadAddress(const std::string& address, const std::string& fileName);
// A query value: the code-page bytes of the UTF-8 text, percent-encoded.
std::string QueryValue(const std::string& utf8);

}  // namespace pellon
