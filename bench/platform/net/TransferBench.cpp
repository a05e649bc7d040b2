// How long a ward user waits for a document to come from the server: requests and downloads of growing size
// from servers on 127.0.0.1 (the figures leave out the network itself, so they show this side's overhead).

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "LocalFtpServer.h"
#include "LocalHttpServer.h"
#include "NetTestSupport.h"
#include "platform/net/FtpClient.h"
#include "platform/net/HttpClient.h"

namespace {

// The HTTP server answers /bytes?n=N with N bytes.
nettest::LocalHttpServer& HttpServer() {
  // Made and started on the first call, then shared by the HTTP benchmarks. It is never deleted,
  // so it has no destructor to run in the middle of static destruction.
  static auto* server = [] {
    auto* s = new nettest::LocalHttpServer([](const nettest::ServerRequest& request) {
      nettest::ServerReply reply;
      const size_t at = request.query.find("n=");
      // Takes the number after "n=": a query of n=1024 gives a body of 1024 letters, and a query
      // without it gives an empty body.
      reply.body.assign(at == std::string::npos ? 0 : std::stoull(request.query.substr(at + 2)), 'd');
      return reply;
    });
    s->Start();
    return s;
  }();
  return *server;
}

void BM_HttpGetSmallPage(benchmark::State& state) {
  const platform::NetSettings settings = nettest::LocalSettings();
  platform::HttpRequest request;
  request.url = HttpServer().Url("/bytes?n=1024");
  for (auto _ : state) {
    const platform::HttpResponse response = platform::HttpPerform(request, settings);
    // A failed request is reported as an error with its detail, so it does not pass for a fast
    // answer.
    if (!response.ok) state.SkipWithError(response.detail.c_str());
    benchmark::DoNotOptimize(response.body.data());
  }
}
BENCHMARK(BM_HttpGetSmallPage)->Unit(benchmark::kMicrosecond);

void BM_HttpGetIntoMemory(benchmark::State& state) {
  const platform::NetSettings settings = nettest::LocalSettings();
  platform::HttpRequest request;
  // The benchmark argument is the body size in bytes: 1 << 20 is 1 MiB and 16 << 20 is 16 MiB.
  request.url = HttpServer().Url("/bytes?n=" + std::to_string(state.range(0)));
  for (auto _ : state) {
    const platform::HttpResponse response = platform::HttpPerform(request, settings);
    if (!response.ok) state.SkipWithError(response.detail.c_str());
  }
  // Counts the body bytes asked for; the headers are left out.
  state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_HttpGetIntoMemory)->Arg(1 << 20)->Arg(16 << 20)->Unit(benchmark::kMillisecond);

void BM_HttpDownloadToFile(benchmark::State& state) {
  const platform::NetSettings settings = nettest::LocalSettings();
  // The folder is made once, outside the loop, and every iteration downloads to this same path.
  const std::string target = nettest::NewFolder() + "/download.plq";
  platform::HttpRequest request;
  request.url = HttpServer().Url("/bytes?n=" + std::to_string(state.range(0)));
  for (auto _ : state) {
    const platform::HttpResponse response = platform::HttpDownload(request, target, settings);
    if (!response.ok) state.SkipWithError(response.detail.c_str());
  }
  state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_HttpDownloadToFile)->Arg(1 << 20)->Arg(16 << 20)->Unit(benchmark::kMillisecond);

void BM_FtpDownloadToFile(benchmark::State& state) {
  const std::string root = nettest::NewFolder();
  // The served file is written before the server starts and has exactly the size given by the
  // argument, which the byte count at the end relies on.
  nettest::WriteFile(root + "/doc.plq", std::string(static_cast<size_t>(state.range(0)), 'f'));
  nettest::LocalFtpServer server(root, "ward", "bench-only");
  server.Start();
  // The user and password must be the ones the server was given above, or the login would not
  // match.
  const platform::FtpSite site{server.Server(), "ward", "bench-only"};
  const platform::NetSettings settings = nettest::LocalSettings();
  const std::string target = nettest::NewFolder() + "/doc.plq";
  for (auto _ : state) {
    // Each iteration uses the same target name, so from the second one on the file of the last
    // download is in the way; Replace says what to do with it.
    const platform::NetResult result =
        platform::FtpDownload(site, "doc.plq", target, platform::FtpExisting::Replace, settings);
    if (!result.ok) state.SkipWithError(result.detail.c_str());
  }
  state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FtpDownloadToFile)->Arg(1 << 20)->Arg(16 << 20)->Unit(benchmark::kMillisecond);

}  // namespace
