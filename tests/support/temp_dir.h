// A fresh folder for one test, removed with everything in it when the object goes.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace testsupport {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  // The folder, without a trailing "/".
  const std::string& path() const { return path_; }
  // path() + "/" + name.
  std::string Path(std::string_view name) const;
  // Writes raw bytes to name (folders on the way are created); returns the full path.
  std::string Write(std::string_view name, std::string_view bytes) const;
  // Raw bytes of name; empty when it does not exist.
  std::string Read(std::string_view name) const;
  bool Exists(std::string_view name) const;

 private:
  std::string path_;
};

// Raw bytes of a file at a full path ("" when it cannot be read), and writing them.
std::string ReadAll(const std::string& path);
bool WriteAll(const std::string& path, std::string_view bytes);

// Sets an environment variable (or, with no value, unsets it) for the life of the object.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, std::optional<std::string> value);
  ~ScopedEnv();
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

// Runs fn with every file of the process held to at most bytes, so that a write past them fails
// (EFBIG) as one on a full disk would; the limit is lifted again when fn returns. Keep fn short:
// the limit holds for every file the process writes meanwhile.
void WithFileSizeLimit(uint64_t bytes, const std::function<void()>& fn);

}  // namespace testsupport
