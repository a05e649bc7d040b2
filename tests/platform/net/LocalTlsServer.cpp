/*
 * Puts TLS under the HTTP server and makes the certificates it presents. StartTls loads
 * certificate and key into context_ and then starts the base server, which calls WrapConnection on
 * each connection's thread to do the handshake. The resulting TlsStream carries the unchanged HTTP
 * code. The certificate files must exist before StartTls, and context_ has to outlive the
 * connection threads.
 */
#include "LocalTlsServer.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>
#include <sys/socket.h>
#include <sys/time.h>

#include <csignal>
#include <cstdio>
#include <functional>
#include <memory>

namespace nettest {
namespace {

// Owns ssl_, while the base class owns the socket. The destructor body runs before the base closes
// the socket, so SSL_shutdown can still send its closing message.
class TlsStream : public ServerStream {
 public:
  TlsStream(int fd, SSL* ssl) : ServerStream(fd), ssl_(ssl) {}
  ~TlsStream() override {
    SSL_shutdown(ssl_);
    SSL_free(ssl_);
  }
  long Read(char* buffer, size_t size) override {
    const int got = SSL_read(ssl_, buffer, static_cast<int>(size));
    // Follows the Read contract of the base: 0 for an orderly TLS close, -1 for other failures.
    return got > 0 ? got : (SSL_get_error(ssl_, got) == SSL_ERROR_ZERO_RETURN ? 0 : -1);
  }
  bool Write(std::string_view bytes) override {
    while (!bytes.empty()) {
      const int sent = SSL_write(ssl_, bytes.data(), static_cast<int>(bytes.size()));
      if (sent <= 0) return false;
      bytes.remove_prefix(static_cast<size_t>(sent));
    }
    return true;
  }
  // Decrypted bytes can wait here while poll sees nothing on the socket.
  bool Buffered() const override { return SSL_pending(ssl_) > 0; }

 private:
  SSL* ssl_;
};

// The callback must return 1 for success. The file is closed either way, and a failed close counts
// as failure because buffered data may not have been written.
bool WritePem(const std::string& path, const std::function<int(FILE*)>& write) {
  FILE* file = std::fopen(path.c_str(), "w");
  if (!file) return false;
  const bool written = write(file) == 1;
  return std::fclose(file) == 0 && written;
}

}  // namespace

// The certificate is its own issuer, so the written file can also serve as the client's CA file.
bool MakeSelfSignedCertificate(const std::string& subjectAltName, const std::string& certificatePath,
                               const std::string& keyPath) {
  std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(EVP_EC_gen("P-256"), EVP_PKEY_free);
  std::unique_ptr<X509, decltype(&X509_free)> certificate(X509_new(), X509_free);
  if (!key || !certificate) return false;
  X509* cert = certificate.get();
  // Gives certificates made in one run different serial numbers although they share an issuer
  // name.
  static long serial = 1;
  // The stored value 2 means X.509 version 3, which extensions require.
  X509_set_version(cert, 2);
  ASN1_INTEGER_set(X509_get_serialNumber(cert), serial++);
  // Valid from an hour ago until a day ahead.
  X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
  X509_gmtime_adj(X509_getm_notAfter(cert), 24 * 3600);
  X509_set_pubkey(cert, key.get());
  X509_NAME* name = X509_get_subject_name(cert);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("ward test server"),
                             -1, -1, 0);
  X509_set_issuer_name(cert, name);
  X509V3_CTX context;
  X509V3_set_ctx_nodb(&context);
  X509V3_set_ctx(&context, cert, cert, nullptr, nullptr, 0);
  X509_EXTENSION* altName = X509V3_EXT_conf_nid(nullptr, &context, NID_subject_alt_name, subjectAltName.c_str());
  if (!altName) return false;
  X509_add_ext(cert, altName, -1);
  // X509_add_ext stores a copy, so this one still has to be freed.
  X509_EXTENSION_free(altName);
  // Signing comes last because the signature covers the fields set above.
  if (X509_sign(cert, key.get(), EVP_sha256()) <= 0) return false;
  return WritePem(certificatePath, [&](FILE* file) { return PEM_write_X509(file, cert); }) &&
         WritePem(keyPath, [&](FILE* file) {
           return PEM_write_PrivateKey(file, key.get(), nullptr, nullptr, 0, nullptr, nullptr);
         });
}

LocalTlsServer::LocalTlsServer(RequestHandler handler, std::string certificatePath, std::string keyPath)
    : LocalHttpServer(std::move(handler)), certificatePath_(std::move(certificatePath)), keyPath_(std::move(keyPath)) {}

LocalTlsServer::~LocalTlsServer() {
  // Connection threads use context_ and this class's WrapConnection, so they must end before
  // either goes away.
  Stop();
  SSL_CTX_free(context_);
}

// Call this rather than Start, since handshakes need context_ to be filled in first. Returns false
// if a file cannot be loaded or the port cannot be opened.
bool LocalTlsServer::StartTls() {
  // The TLS library writes to its sockets with write(): a client that hangs up must not end the test program.
  std::signal(SIGPIPE, SIG_IGN);
  context_ = SSL_CTX_new(TLS_server_method());
  if (!context_ || SSL_CTX_use_certificate_file(context_, certificatePath_.c_str(), SSL_FILETYPE_PEM) != 1 ||
      SSL_CTX_use_PrivateKey_file(context_, keyPath_.c_str(), SSL_FILETYPE_PEM) != 1) {
    return false;
  }
  return Start();
}

std::string LocalTlsServer::Url(std::string_view path) const {
  return "https://127.0.0.1:" + std::to_string(Port()) + std::string(path);
}

std::unique_ptr<ServerStream> LocalTlsServer::WrapConnection(int fd) {
  // Bounds each blocking receive inside the TLS library, which does not watch stop_; otherwise a
  // silent client could keep Stop waiting in its join.
  timeval limit{10, 0};
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
  SSL* ssl = SSL_new(context_);
  // The stream takes over both socket and TLS state before the handshake, so the early return
  // below releases them.
  auto stream = std::make_unique<TlsStream>(fd, ssl);
  SSL_set_fd(ssl, fd);
  if (SSL_accept(ssl) != 1) {
    ++failedHandshakes_;
    return nullptr;
  }
  return stream;
}

}  // namespace nettest
