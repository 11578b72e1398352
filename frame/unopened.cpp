// The message for command-line files that no script reads.
#include "frame/unopened.h"

#include <filesystem>
#include <system_error>

#include "frame/queryopen.h"
#include "platform/core/pathtext.h"

namespace mk {

namespace {

std::string Reason(const std::string& path) {
  namespace fs = std::filesystem;
  std::error_code ec;
  // Passing an error_code keeps status from throwing, and any failed lookup counts as not
  // existing, so an unreadable path is reported as missing.
  const fs::file_status s = fs::status(fs::path(path), ec);
  if (!fs::exists(s)) return "ファイルが見つかりません";
  if (fs::is_directory(s)) return "フォルダです";
  const std::string ext = FileExtension(FileTitle(path).empty() ? path : FileTitle(path));
  if (ext.empty()) return "拡張子がないため、読むスクリプトが決まりません";
  return "拡張子「." + plat::PathShown(ext) + "」を読むスクリプトがありません";
}

}  // namespace

std::string UnopenedFilesMessage(const std::vector<std::string>& paths) {
  std::string text = "次のファイルは開けませんでした。";
  // Each listed file takes a blank line, its shown path, then its reason indented on the next
  // line; at most kUnopenedListed files appear.
  for (size_t i = 0; i < paths.size() && i < kUnopenedListed; ++i)
    text += "\r\n\r\n" + plat::PathShown(paths[i]) + "\r\n    " + Reason(paths[i]);
  // Files past the limit are only counted: two more than kUnopenedListed paths end with a count of
  // 2.
  if (paths.size() > kUnopenedListed)
    text += "\r\n\r\nほか " + std::to_string(paths.size() - kUnopenedListed) + " 個のファイル";
  return text;
}

}  // namespace mk
