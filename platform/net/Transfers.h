#pragma once
// The document control's transfers, with the texts its methods return and show. Each blocks until it ends.
//
// Addresses are UTF-8; http:// and https:// are reached (the prefix in any letter case). The agent name is the
// settings' userAgent: the control passes its own ("PellonOCX" for posts, "TavrinOCX" for text fetches).
// Answers with status 400 or above are failures; redirects are followed where the control's transfer followed
// them. Nothing here shows a message box: the callers show the returned texts where they show them.

#include <string>
#include <string_view>
#include <vector>

#include "platform/net/HttpClient.h"
#include "platform/net/NetSettings.h"

namespace platform {

// The control's fixed texts.
inline constexpr const char kTextCannotOpenFile[] = "文件打不开或不存在！";
inline constexpr const char kTextFileMissing[] = "文件不存在！";
inline constexpr const char kTextNoServerAddress[] = "没指定服务器IP地址。";
inline constexpr const char kTextConnectFailed[] = "连接出错。";
inline constexpr const char kTextOpenFileFailed[] = "打开文件失败。";
inline constexpr const char kTextTempFileFailed[] = "生成临时文件失败！";
inline constexpr const char kTextHttp404Prefix[] = "HTTP 错误 404 - 找不到文件 ";

// Fetches the address into `localFile` (redirects followed). Returns the empty text on success, else:
// "文件打不开或不存在！" when the address cannot be opened (malformed, other protocol, server not found or not
// reachable, status 400 or above other than 404 and 410); "文件不存在！" for status 404 or 410, and for an
// answer whose first 512 bytes hold a page title beginning "文件不存在" or "404 not found" (any case, in UTF-8
// or code page 936); otherwise the failure's own text (time-out, certificate, size bound, local file ...).
// On failure `localFile` is left as it was.
std::string HttpGetToFile(const std::string& address, const std::string& localFile, const NetSettings& settings);
std::string HttpGetToFile(const std::string& address, const std::string& localFile);

// GET of the address with extra request headers ("Name: value" lines separated by CR LF or LF). One redirect of
// status 301, 302 or 303 is followed to an http(s) address, whose answer must then have status 200. Returns the
// answer's body as it came (line ends kept); the empty text when the address is empty or anything fails.
std::string HttpGetText(const std::string& address, std::string_view extraHeaders, const NetSettings& settings);
std::string HttpGetText(const std::string& address, std::string_view extraHeaders = {});

// Parses header lines as HttpGetText takes them; lines without a name and colon are skipped.
std::vector<HttpHeader> ParseHeaderLines(std::string_view lines);

// POST to the address: kind 1 sends `data` itself as the body, kind 0 sends the bytes of the file named by
// `data` ("文件不存在！" when it cannot be read). No Content-Type is sent and redirects are not followed.
// Returns the answer's body; the empty text when the address is empty or anything fails.
std::string HttpPostData(const std::string& data, int kind, const std::string& address, const NetSettings& settings);
std::string HttpPostData(const std::string& data, int kind, const std::string& address);

// POST with no body; the answer is saved as `localFile`. Returns the empty text on success (an empty answer
// gives an empty file), else: "HTTP 错误 404 - 找不到文件 " + address for status 404 and for an answer whose
// first 1024 bytes hold the title "<title>无法显示网页</title>"; "HTTP 错误 <status> - " + address for another
// status of 400 or above; "生成临时文件失败！" when the file cannot be written; otherwise the failure's own
// text. An empty address or file name does nothing and returns the empty text. On failure nothing is written.
std::string HttpPostToFile(const std::string& address, const std::string& localFile, const NetSettings& settings);
std::string HttpPostToFile(const std::string& address, const std::string& localFile);

// Fetches a file kept in a database field from the server's check-out page: POST with no body; the answer is
// an archive holding a string (not used), the file's name (code page 936), a 32-bit length and that many bytes.
// The bytes are saved as `localFile` (an existing one is replaced) and *fileName gets the name in UTF-8,
// reduced to a bare file name ("../x.doc" and "a\\x.doc" give "x.doc"; ".." or an empty name gives "").
// Returns true when the file was saved, and true with an empty *fileName and no file for an empty answer.
// Returns false for an empty address or file name, a malformed answer (length below 1, fewer bytes than the
// length), and a failed transfer or save (*error then holds its text).
bool FetchCheckOutArchive(const std::string& address, const std::string& localFile, std::string* fileName,
                          std::string* error, const NetSettings& settings);
bool FetchCheckOutArchive(const std::string& address, const std::string& localFile, std::string* fileName,
                          std::string* error);

// Fetches the remote file over FTP into `localFile`, which must not exist yet. Returns the empty text on
// success, else "没指定服务器IP地址。" for an empty server, "打开文件失败。" when the remote file cannot be
// fetched or the local file exists or cannot be written, "连接出错。" for a server name that cannot be a server
// name, or the connection failure's own text (not found, refused, login refused, time-out ...).
std::string FtpGetFile(const std::string& remote, const std::string& localFile, const std::string& server,
                       const std::string& userName, const std::string& password, const NetSettings& settings);
std::string FtpGetFile(const std::string& remote, const std::string& localFile, const std::string& server,
                       const std::string& userName, const std::string& password);

}  // namespace platform
