// Listing a folder of 20,000 files: the listing alone (read and sorted), and the file dialog
// opened on it and shown (listed, sorted, its rows made and laid out). Names mix letter case and
// numbers ("Track 9.nxl", "track 10.NXL", "音_00042.wav" in CP932 bytes) so that the natural order
// has numbers and case to weigh on every comparison.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/folderlist.h"
#include "platform/qtui/filedialog.h"

namespace {

constexpr int kFiles = 20000;

struct Folder {
  std::string path;
  Folder() {
    char tmpl[] = "/tmp/folderlist_bench_XXXXXX";
    if (!mkdtemp(tmpl)) std::abort();
    path = tmpl;
    for (int i = 0; i < kFiles; ++i) {
      char name[48];
      switch (i % 4) {
        case 0: std::snprintf(name, sizeof name, "Track %d.nxl", i); break;
        case 1: std::snprintf(name, sizeof name, "track %d.NXL", i); break;
        case 2: std::snprintf(name, sizeof name, "\x89\xB9_%05d.wav", i); break;
        default: std::snprintf(name, sizeof name, "take%dmix%d.nxl", i % 97, i); break;
      }
      const int fd = ::open((path + "/" + name).c_str(), O_CREAT | O_WRONLY, 0644);
      if (fd < 0) std::abort();
      ::close(fd);
    }
  }
  ~Folder() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
};

Folder& TheFolder() {
  static Folder f;
  return f;
}

void BM_ListFolder(benchmark::State& st) {
  std::vector<plat::FolderEntry> entries;
  for (auto _ : st)
    if (!plat::ListFolder(TheFolder().path, entries) || entries.size() != kFiles) st.SkipWithError("not listed");
}
BENCHMARK(BM_ListFolder)->Unit(benchmark::kMillisecond);

// The dialog from its making to its first paint, every file of the "all files" type listed.
void BM_DialogShown(benchmark::State& st) {
  plat::FileDialogRequest req;
  req.filter = "すべてのファイル (*.*)|*.*|";
  req.initialDir = TheFolder().path;
  for (auto _ : st) {
    plat::PathDialog dlg(req, false, nullptr);
    dlg.show();
    QApplication::processEvents();
    dlg.repaint();
  }
}
BENCHMARK(BM_DialogShown)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
