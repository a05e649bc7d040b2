#pragma once
// The local HTTP server over TLS, with certificates made by the test: each certificate is self-signed and names
// the addresses it is valid for.

#include <openssl/ssl.h>

#include <string>

#include "LocalHttpServer.h"

namespace nettest {

// Makes a self-signed certificate for `subjectAltName` (e.g. "IP:127.0.0.1") with its private key, written as
// PEM files; false on failure.
bool MakeSelfSignedCertificate(const std::string& subjectAltName, const std::string& certificatePath,
                               const std::string& keyPath);

class LocalTlsServer : public LocalHttpServer {
 public:
  LocalTlsServer(RequestHandler handler, std::string certificatePath, std::string keyPath);
  ~LocalTlsServer() override;

  // Loads the certificate and key, then starts listening.
  bool StartTls();
  std::string Url(std::string_view path) const override;
  // Connections whose handshake failed (the client refused the certificate).
  int FailedHandshakes() const { return failedHandshakes_; }

 protected:
  std::unique_ptr<ServerStream> WrapConnection(int fd) override;

 private:
  std::string certificatePath_;
  std::string keyPath_;
  SSL_CTX* context_ = nullptr;
  std::atomic<int> failedHandshakes_{0};
};

}  // namespace nettest
