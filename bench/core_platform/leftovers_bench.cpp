// What the open of a chart costs in looking for the leftovers of a cut-off save: the chart's folder
// of 5,000 files (charts, their sounds and a few leftovers of other charts) and a temporary folder
// of 20,000 files of other programs and users, as a shared machine's /tmp may hold, given as
// $TMPDIR (the system's /tmp, which the finder reads as well, is read as it is). And comparing a
// 12 MB chart with its backup, which the open does when a backup is found.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/core/saveleftovers.h"

namespace {

std::string MadeFolder(const char* stem) {
  std::string tmpl = std::string("/tmp/") + stem + "_XXXXXX";
  if (!::mkdtemp(tmpl.data())) std::abort();
  return tmpl;
}

void Touch(const std::string& path, const std::string& bytes = "") {
  const int fd = ::open(path.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
  if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) std::abort();
  ::close(fd);
}

struct Folders {
  std::string charts = MadeFolder("leftovers_bench_charts"), tmp = MadeFolder("leftovers_bench_tmp");
  std::string chart = charts + "/chart.nxl";
  Folders() {
    Touch(chart, "#TITLE t\r\n");
    char name[64];
    for (int i = 0; i < 5000; ++i) {
      std::snprintf(name, sizeof name, i % 10 == 0 ? "/song%04d.nxl.bak-Abc%03d" : "/sound_%04d.wav", i, i % 1000);
      Touch(charts + name);
    }
    for (int i = 0; i < 20000; ++i) {
      std::snprintf(name, sizeof name, i % 4 == 0 ? "/x%05d.nxl.0000beef.bak-Q%05d" : "/session-%05d.tmp", i, i);
      Touch(tmp + name);
    }
    ::setenv("TMPDIR", tmp.c_str(), 1);
  }
  ~Folders() {
    std::error_code ec;
    std::filesystem::remove_all(charts, ec);
    std::filesystem::remove_all(tmp, ec);
  }
};

void BM_FindSaveLeftovers(benchmark::State& state) {
  static Folders folders;
  for (auto _ : state) benchmark::DoNotOptimize(plat::FindSaveLeftovers(folders.chart));
}
BENCHMARK(BM_FindSaveLeftovers)->Unit(benchmark::kMillisecond);

void BM_SameContent12MB(benchmark::State& state) {
  const std::string dir = MadeFolder("leftovers_bench_same");
  const std::string bytes(12 << 20, 'x');
  Touch(dir + "/a", bytes);
  Touch(dir + "/b", bytes);
  for (auto _ : state) benchmark::DoNotOptimize(plat::SameContent(dir + "/a", dir + "/b"));
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
}
BENCHMARK(BM_SameContent12MB)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
