// The command line between the toolkit and the charts.
#include "frame/cmdline.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>

namespace mk {

// An argument is a chart when it follows "--" or when lstat finds it, so a link whose target is
// gone counts too. Charts never reach the toolkit; every other argument does, after argv[0].
CommandLine::CommandLine(int argc, char** argv) {
  toolkit_.push_back(argc > 0 ? argv[0] : nullptr);
  bool options = true;
  for (int i = 1; i < argc; ++i) {
    if (options && std::strcmp(argv[i], "--") == 0) {
      options = false;
      continue;
    }
    struct stat st {};
    const bool chart = !options || ::lstat(argv[i], &st) == 0;
    args_.push_back(argv[i]);
    chart_.push_back(chart);
    if (!chart) toolkit_.push_back(argv[i]);
  }
  // The count leaves out the null pointer that ends the toolkit's argv.
  toolkitArgc_ = static_cast<int>(toolkit_.size());
  toolkit_.push_back(nullptr);
}

// Arguments the toolkit left in its argv are charts as well. They are found by pointer between
// index 1 and the toolkit's current count, clamped to the vector.
std::vector<std::string> CommandLine::Charts() const {
  const auto left = toolkit_.begin() + 1;
  const auto end = toolkit_.begin() + std::clamp(toolkitArgc_, 1, static_cast<int>(toolkit_.size()));
  std::vector<std::string> charts;
  for (size_t i = 0; i < args_.size(); ++i)
    if (chart_[i] || std::find(left, end, args_[i]) != end) charts.emplace_back(args_[i]);
  return charts;
}

}  // namespace mk
