/*
 * Turns a failure kind into the Chinese text shown to the user and marks a result as failed with
 * both. The text is derived from the kind, so the two cannot disagree.
 */
#include "platform/net/NetResult.h"

#include <utility>

namespace platform {

std::string NetFailureText(NetFailure failure, long httpStatus) {
  switch (failure) {
    case NetFailure::None: return {};
    case NetFailure::BadAddress: return "网址格式错误。";
    case NetFailure::UnsupportedProtocol: return "不支持此网址的协议。";
    case NetFailure::ResolveHost: return "无法解析服务器的名称或地址。";
    case NetFailure::Connect: return "无法与服务器建立连接。";
    case NetFailure::Timeout: return "操作超时。";
    case NetFailure::Certificate: return "服务器的安全证书无效或不受信任。";
    case NetFailure::SecureChannel: return "无法建立安全连接。";
    case NetFailure::HttpStatus: return "HTTP 错误 " + std::to_string(httpStatus) + "。";
    case NetFailure::Redirect: return "服务器的重定向无效。";
    case NetFailure::TooLarge: return "服务器返回的数据超过了允许的大小。";
    case NetFailure::LocalFile: return "无法读写本地文件。";
    case NetFailure::Login: return "登录服务器失败，用户名或密码错误。";
    case NetFailure::RemoteFile: return "服务器上的文件不存在或无法访问。";
    case NetFailure::Refused: return "服务器返回的内容无效。";
    case NetFailure::Transfer: return "与服务器的连接意外中断。";
  }
  // Reached only by a value outside the enumerators, since each of them returns above.
  return "网络错误。";
}

void SetNetFailure(NetResult* result, NetFailure failure, std::string detail, long httpStatus) {
  // Only the NetResult part changes: an HttpResponse passed here keeps its status code, headers
  // and body.
  result->ok = false;
  result->failure = failure;
  result->error = NetFailureText(failure, httpStatus);
  result->detail = std::move(detail);
}

}  // namespace platform
