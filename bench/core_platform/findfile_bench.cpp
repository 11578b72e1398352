// Looking up a chart's 1,295 definition files (every number a two-character base-36 number can
// take) in a folder of 2,000 files, each name written with other letter case than the file has,
// as a chart made on Windows names them. Cold: the folder is listed within the run. Warm: the
// listing is kept, as on a repaint or a second lookup of the same chart. Bytes: the files are
// named in the code page's bytes and the chart's names end in a blank, so that every spelling
// the finder tries by the text and the bytes is tried before the last one finds the file. Twins:
// the files are named with the wave dash as Linux types it and the chart names them with the
// twin a CP932 chart reads back, so that only the spellings tried after all those find them.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/ansitext.h"
#include "platform/core/findfile.h"

namespace {

constexpr int kFiles = 2000;
constexpr int kNames = 1295;

// The folder, made once for the run and removed at its end.
struct Folder {
  std::string path;
  std::vector<std::string> files;    // as on disk
  std::vector<std::string> written;  // as the chart names them
  // cp932: files named "音_0000.wav" and so on in the code page's bytes, written by the chart in
  // upper case with a trailing blank. twins: files named "波〜_0000.wav", written "波～_0000.WAV".
  explicit Folder(bool cp932, bool twins = false) {
    char tmpl[] = "/tmp/findfile_bench_XXXXXX";
    if (!mkdtemp(tmpl)) std::abort();
    path = std::string(tmpl) + "/";
    for (int i = 0; i < kFiles; ++i) {
      char name[32];
      std::snprintf(name, sizeof name, cp932 ? "\x89\xB9_%04d.wav" : twins ? "波〜_%04d.wav" : "Sound_%04d.wav", i);
      files.push_back(name);
      const int fd = ::open((path + name).c_str(), O_CREAT | O_WRONLY, 0644);
      if (fd < 0) std::abort();
      ::close(fd);
      std::string upper = name;
      for (char& c : upper)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
      if (static_cast<int>(written.size()) >= kNames) continue;
      written.push_back(cp932 ? plat::DecodeAnsi(upper) + " " : twins ? plat::AnsiTwinsFolded(upper) : upper);
    }
    // Unpacked long ago: the listing is trusted for as long as the folder stays unchanged.
    const timespec old[2] = {{1'000'000'000, 0}, {1'000'000'000, 0}};
    ::utimensat(AT_FDCWD, path.c_str(), old, 0);
  }
  ~Folder() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
};

Folder& TheFolder() {
  static Folder f(false);
  return f;
}

Folder& BytesFolder() {
  static Folder f(true);
  return f;
}

Folder& TwinsFolder() {
  static Folder f(false, true);
  return f;
}

void LookUpAll(plat::FileFinder& finder, const std::vector<std::string>& names, benchmark::State& st,
               const Folder& in = TheFolder()) {
  for (const std::string& n : names)
    if (finder.Find(in.path, n).empty()) st.SkipWithError("not found");
}

void BM_FindCold(benchmark::State& st) {
  for (auto _ : st) {
    plat::FileFinder finder;
    LookUpAll(finder, TheFolder().written, st);
  }
}
BENCHMARK(BM_FindCold)->Unit(benchmark::kMillisecond);

void BM_FindWarm(benchmark::State& st) {
  plat::FileFinder finder;
  LookUpAll(finder, TheFolder().written, st);
  for (auto _ : st) LookUpAll(finder, TheFolder().written, st);
  if (finder.Listings() != 1) st.SkipWithError("listed again");
}
BENCHMARK(BM_FindWarm)->Unit(benchmark::kMillisecond);

// For comparison: the same number of names spelt as on disk (one status each, no listing).
void BM_FindExact(benchmark::State& st) {
  plat::FileFinder finder;
  const std::vector<std::string> exact(TheFolder().files.begin(), TheFolder().files.begin() + kNames);
  for (auto _ : st) LookUpAll(finder, exact, st);
}
BENCHMARK(BM_FindExact)->Unit(benchmark::kMillisecond);

void BM_FindBytesCold(benchmark::State& st) {
  for (auto _ : st) {
    plat::FileFinder finder;
    LookUpAll(finder, BytesFolder().written, st, BytesFolder());
  }
}
BENCHMARK(BM_FindBytesCold)->Unit(benchmark::kMillisecond);

void BM_FindBytesWarm(benchmark::State& st) {
  plat::FileFinder finder;
  LookUpAll(finder, BytesFolder().written, st, BytesFolder());
  for (auto _ : st) LookUpAll(finder, BytesFolder().written, st, BytesFolder());
  if (finder.Listings() != 1) st.SkipWithError("listed again");
}
BENCHMARK(BM_FindBytesWarm)->Unit(benchmark::kMillisecond);

void BM_FindTwinsWarm(benchmark::State& st) {
  plat::FileFinder finder;
  LookUpAll(finder, TwinsFolder().written, st, TwinsFolder());
  for (auto _ : st) LookUpAll(finder, TwinsFolder().written, st, TwinsFolder());
  if (finder.Listings() != 1) st.SkipWithError("listed again");
}
BENCHMARK(BM_FindTwinsWarm)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
