// The program's command line, split between the toolkit's options and the charts to open.
#pragma once
#include <string>
#include <vector>

namespace mk {

// An argument that names something on disk is a chart's path, even when it looks like one of the
// toolkit's options ("-style=t.nxl", "-reverse"); "--" ends the options: every argument after it
// is a chart's path, and "--" itself is neither. The other arguments go to the toolkit, which takes
// out the options it knows and leaves the rest, the paths of charts that do not exist yet among
// them. Arguments are kept as their bytes.
class CommandLine {
 public:
  CommandLine(int argc, char** argv);
  CommandLine(const CommandLine&) = delete;
  CommandLine& operator=(const CommandLine&) = delete;

  // The toolkit's argc and argv (the program's name and the arguments it may take, then a null
  // pointer). The toolkit keeps references to both and takes out the options it knows.
  int& ToolkitArgc() { return toolkitArgc_; }
  char** ToolkitArgv() { return toolkit_.data(); }
  // The charts' paths in the order given, once the toolkit has taken its options out.
  std::vector<std::string> Charts() const;

 private:
  std::vector<char*> args_;  // argv[1..]
  std::vector<bool> chart_;  // chart_[i]: args_[i] is a chart's path whatever the toolkit does
  std::vector<char*> toolkit_;
  int toolkitArgc_ = 0;
};

}  // namespace mk
