// Paths from dropped data and the program's folder, kept as bytes.
#include "platform/gfx/pathsource.h"

#include <unistd.h>

#include <QCoreApplication>
#include <QMimeData>
#include <QUrl>
#include <algorithm>
#include <cctype>
#include <climits>

namespace plat {

namespace {

// The value of one hexadecimal digit of either case, -1 for anything else, which FileUriPath takes
// as "not an escape".
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Only s is lowered, so prefix must already be lowercase, as "file:" and "localhost" are.
bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
  return true;
}

}  // namespace

std::string FileUriPath(std::string_view uri) {
  while (!uri.empty() && (uri.back() == '\r' || uri.back() == '\n' || uri.back() == ' ')) uri.remove_suffix(1);
  if (!StartsWithNoCase(uri, "file:")) return {};
  std::string_view rest = uri.substr(5);
  // A query or a fragment is no part of the file's name.
  rest = rest.substr(0, rest.find_first_of("?#"));
  if (rest.substr(0, 2) == "//") {
    rest.remove_prefix(2);
    const size_t slash = rest.find('/');
    const std::string_view host = rest.substr(0, slash);
    if (!host.empty() && !(host.size() == 9 && StartsWithNoCase(host, "localhost"))) return {};
    if (slash == std::string_view::npos) return {};
    rest.remove_prefix(slash);
  }
  if (rest.empty() || rest[0] != '/') return {};
  std::string path;
  path.reserve(rest.size());
  for (size_t i = 0; i < rest.size(); ++i) {
    char c = rest[i];
    // A '%' without two hex digits after it is kept as it stands.
    if (c == '%' && i + 2 < rest.size() && HexValue(rest[i + 1]) >= 0 && HexValue(rest[i + 2]) >= 0) {
      c = static_cast<char>(HexValue(rest[i + 1]) * 16 + HexValue(rest[i + 2]));
      i += 2;
    }
    // A decoded NUL could not be part of a path, so the whole URI is dropped.
    if (c == '\0') return {};
    path += c;
  }
  return path;
}

std::vector<std::string> DroppedPaths(const QMimeData* data) {
  std::vector<std::string> paths;
  if (!data || !data->hasUrls()) return paths;
  // The list as sent: its percent-escapes hold the names' bytes, which QUrl's local file form
  // would turn into text and lose where they are not UTF-8.
  const QByteArray list = data->data(QStringLiteral("text/uri-list"));
  // The raw list is used when present; urls() is only the fallback, re-encoded so that FileUriPath
  // decodes both the same way.
  if (!list.isEmpty()) {
    const std::string_view all(list.constData(), static_cast<size_t>(list.size()));
    for (size_t i = 0; i < all.size();) {
      // With no further LF, find gives npos and min cuts the line at the end, and i then passes
      // the size, ending the loop; a CR before the LF is trimmed by FileUriPath.
      const size_t end = std::min(all.find('\n', i), all.size());
      const std::string_view line = all.substr(i, end - i);
      i = end + 1;
      if (line.empty() || line[0] == '#') continue;
      std::string path = FileUriPath(line);
      if (!path.empty()) paths.push_back(std::move(path));
    }
    return paths;
  }
  for (const QUrl& u : data->urls()) {
    const QByteArray encoded = u.toEncoded();
    std::string path = FileUriPath(std::string_view(encoded.constData(), static_cast<size_t>(encoded.size())));
    if (!path.empty()) paths.push_back(std::move(path));
  }
  return paths;
}

std::string ProgramFolder() {
  char buf[PATH_MAX];
  const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf);
  // readlink neither ends the text with NUL nor says when it was cut, so a result that fills the
  // buffer is not trusted and the toolkit's folder is used; either way the folder ends in '/'.
  if (n > 0 && static_cast<size_t>(n) < sizeof buf) {
    std::string exe(buf, static_cast<size_t>(n));
    const size_t slash = exe.rfind('/');
    if (slash != std::string::npos) return exe.substr(0, slash + 1);
  }
  return QCoreApplication::applicationDirPath().toStdString() + "/";
}

}  // namespace plat
