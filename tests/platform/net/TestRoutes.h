#pragma once
// The pages of the local HTTP server that the network tests ask for.
//
// | path                  | answer                                                                 |
// |-----------------------|------------------------------------------------------------------------|
// | /hello                | 200 "hello, ward" (text/plain), header X-Ward: 7                        |
// | /lines                | 200 "first\r\nsecond\nthird" (line ends as they are)                    |
// | /echo                 | 200, the request's body as the answer                                   |
// | /missing              | 404 with an HTML error page                                             |
// | /broken               | 500 "server fault"                                                      |
// | /empty                | 200 with no body                                                        |
// | /redirect             | 302 to /hello                                                           |
// | /see-other            | 303 to /hello (absolute address)                                        |
// | /redirect-twice       | 302 to /redirect                                                        |
// | /redirect-loop        | 302 to itself                                                           |
// | /redirect-file        | 302 to file:///etc/hostname                                             |
// | /temporary            | 307 to /hello                                                           |
// | /slow                 | nothing until the client gives up                                       |
// | /big?n=N[&nolength]   | 200 with N bytes 'x' (without Content-Length when nolength is given)   |
// | /title-missing        | 200 page titled "文件不存在" (UTF-8)                                    |
// | /title-missing-gbk    | 200 page titled "文件不存在" (code page 936)                            |
// | /title-404            | 200 page titled "404 Not Found"                                        |
// | /title-late           | 200 page titled "文件不存在" after 600 bytes of text                    |
// | /cannot-display       | 200 page titled "无法显示网页"                                          |
// | /binary               | 200 the bytes 0..255 four times                                         |

#include <string>

#include "LocalHttpServer.h"

namespace nettest {

ServerReply TestRoute(const ServerRequest& request, const std::string& baseUrl);

std::string BinaryBytes();

}  // namespace nettest
