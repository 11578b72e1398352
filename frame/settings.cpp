#include "frame/settings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "chartfmt/globals.h"
#include "platform/core/ansitext.h"
#include "platform/core/pathtext.h"
#include "platform/core/places.h"
#include "platform/core/profile.h"
#include "platform/core/textfile.h"
#include "platform/core/vbnum.h"

namespace mk {

namespace {

constexpr int16_t kDefMaxWindows = 30;
constexpr int16_t kDefSplash = 1200;
constexpr int16_t kDefRecentNum = 4;

}  // namespace

int16_t g_MaxWindows = kDefMaxWindows;
int16_t g_Splash = kDefSplash;
int16_t g_SplashOn = -1;
int16_t g_Streaming = -1;
int16_t g_RecentNum = kDefRecentNum;
std::string g_DefExt = "NXL";
int16_t g_FirstOpen = -1;
std::vector<std::string> g_RecentFiles(kDefRecentNum + 1);
std::vector<std::string> g_RecentScripts(kDefRecentNum + 1);
std::vector<std::string> g_RecentScriptFiles(kDefRecentNum + 1);

namespace {

constexpr size_t kValueBuffer = 10;    // [Default], [Window], [Visibility], [Etc]
constexpr size_t kRecentBuffer = 255;  // [Recent], a value written as text
// The longest recent value kept (a path's limit), and the buffer its escaped form is read with.
constexpr size_t kRecentValueMax = 4096;
constexpr size_t kEscapedBuffer = 6 + 3 * kRecentValueMax + 2;

// Frame bounds written for a frame closed minimised or maximised.
constexpr const char* kRestoreWidth = " 10200";
constexpr const char* kRestoreHeight = " 8460";

// The settings file as LoadSettings read it, once for all its keys; under it, when that is the
// user's file, the install folder's, whose values stand where the user's file has none.
const plat::ProfileSnapshot* g_ini = nullptr;
const plat::ProfileSnapshot* g_installIni = nullptr;

std::string Value(const char* section, const char* key, const char* def) {
  if (!g_installIni) return g_ini->Get(section, key, def, kValueBuffer);
  return g_ini->Get(section, key, g_installIni->Get(section, key, def, kValueBuffer), kValueBuffer);
}

double NumberOf(const char* section, const char* key, const char* def) {
  return plat::LeadingNumber(Value(section, key, def));
}

// A number setting; one that does not fit its 16-bit field takes its default.
int16_t Number16(double v, int16_t def) { return plat::ToInt16(v).value_or(def); }
int16_t Number16(const char* key, const char* def, int16_t fallback) {
  return Number16(NumberOf("Default", key, def), fallback);
}

int16_t Flag(const char* section, const char* key, const char* def) { return TextToBool(Value(section, key, def)); }

// RRGGBB as red + 256 * green + 65536 * blue.
int32_t Colour(const std::string& text) {
  const std::array<int, 3> c = plat::ColourPairs(text);
  return c[0] + 256 * c[1] + 65536 * c[2];
}

// The extension keeps the characters whose ANSI code is positive as a 16-bit value: single-byte
// characters other than NUL. Double-byte characters (and a lead byte cut off by the buffer) go.
std::string ExtensionText(const std::string& value) {
  std::string out;
  const size_t n = plat::CharLen(value);
  for (size_t i = 1; i <= n; ++i) {
    const std::string ch = plat::CharMid(value, i, 1);
    const std::string ansi = plat::EncodeAnsi(ch);
    if (ansi.size() == 1 && ansi[0] != '\0' && !plat::IsAnsiLeadByte(static_cast<unsigned char>(ansi[0]))) out += ch;
  }
  return out;
}

void ReadDefaults() {
  g_MaxWindows = Number16("MaxWindows", "30", kDefMaxWindows);
  if (g_MaxWindows < 1) g_MaxWindows = kDefMaxWindows;
  if (g_MaxWindows > kMaxWindowsLimit) g_MaxWindows = kMaxWindowsLimit;

  g_ScrollSpeed = plat::ToInt32(NumberOf("Default", "ScrollSpeed", "4")).value_or(kDefScrollSpeed);
  if (g_ScrollSpeed < 1 || g_ScrollSpeed > kMaxScrollSpeed) g_ScrollSpeed = kDefScrollSpeed;

  g_ScrollSkip = Number16("ScrollSkip", "6", kDefScrollSkip);

  g_MaxMeasure = Number16("MaxMeasure", "499", kDefMaxMeasure);
  if (g_MaxMeasure < 0) g_MaxMeasure = kDefMaxMeasure;

  // A new window must be able to take its first measures.
  g_DefMeasure = Number16("DefMeasure", "10", kDefDefMeasure);
  if (g_DefMeasure < 0) g_DefMeasure = kDefDefMeasure;
  g_DefMeasure = std::min(g_DefMeasure, g_MaxMeasure);

  // A time that rounds to 0 ms would never close the splash: no splash then.
  double splash = NumberOf("Default", "Splash", "1200");
  if (!plat::ToInt16(splash)) splash = kDefSplash;
  g_Splash = Number16(splash, kDefSplash);
  g_SplashOn = (splash > 0 && g_Splash > 0) ? -1 : 0;

  g_SelectColor = Colour(Value("Default", "SelectColor", "00FF80"));

  g_DefGrid = Number16("DefGrid", "3", kDefDefGrid);
  if (g_DefGrid > 8 || g_DefGrid < 0) g_DefGrid = kDefDefGrid;

  g_DefMag = Number16(NumberOf("Default", "DefMag", "1") - 1, kDefDefMag);
  if (g_DefMag > 9 || g_DefMag < 0) g_DefMag = kDefDefMag;

  g_Streaming = Flag("Default", "Streaming", "True");

  g_RecentNum = Number16(NumberOf("Default", "RecentNum", "5") - 1, kDefRecentNum);
  if (g_RecentNum < 0) g_RecentNum = 0;
  if (g_RecentNum > 15) g_RecentNum = 15;

  g_ScrollSpeedX = Number16("ScrollSpeedX", "80", kDefScrollSpeedXY);
  if (g_ScrollSpeedX < 1) g_ScrollSpeedX = kDefScrollSpeedXY;
  g_ScrollSpeedY = Number16("ScrollSpeedY", "80", kDefScrollSpeedXY);
  if (g_ScrollSpeedY < 1) g_ScrollSpeedY = kDefScrollSpeedXY;

  g_DefExt = ExtensionText(Value("Default", "DefExt", "NXL"));

  g_MesLargeChange = Number16("MesLargeChange", "8", kDefMesLargeChange);
}

void ReadWindow(FrameSettingsPort& port) {
  using P = FrameSettingsPort::Placement;
  static constexpr struct {
    P which;
    const char* key;
  } kPlacement[] = {{P::Top, "Top"}, {P::Left, "Left"}, {P::Width, "Width"}, {P::Height, "Height"}};
  for (const auto& p : kPlacement) {
    const double v = NumberOf("Window", p.key, "0.1");
    if (v == 0.1) continue;  // not saved yet: the frame keeps its designed placement
    // Only what a window can take: a finite 32-bit twip count, and no negative size.
    if (!plat::ToInt32(v)) continue;
    if ((p.which == P::Width || p.which == P::Height) && v < 0) continue;
    port.ApplyPlacement(p.which, v);
  }
  const double state = NumberOf("Window", "State", "0.1");
  if (state != 0.1) {
    const std::optional<int16_t> s = plat::ToInt16(state);
    if (s && *s >= 0 && *s <= 2) port.ApplyWindowState(*s);
  }
}

constexpr struct {
  FrameSettingsPort::Bar bar;
  const char* key;
} kBars[] = {{FrameSettingsPort::Bar::FormToolbar, "FormToolbar"},
             {FrameSettingsPort::Bar::EditToolbar, "EditToolbar"},
             {FrameSettingsPort::Bar::DefFrame, "DefFrame"},
             {FrameSettingsPort::Bar::Statusbar, "Statusbar"}};

// The text of a recent value before its first "*"; a value without "*" (cut by the buffer)
// gives an empty entry.
std::string RecentEntry(const std::string& value) {
  const size_t star = value.find('*');
  return star == std::string::npos ? std::string() : value.substr(0, star);
}

bool StartsWith(std::string_view s, std::string_view head) { return s.substr(0, head.size()) == head; }

bool HasLineBreak(std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; }

// A recent value as it comes back written as text: plain when it does so as written.
bool RecentValuePlain(const std::string& text) {
  if (text.find_first_of("*\r\n") != std::string::npos || StartsWith(text, kRecentBytesPrefix)) return false;
  if (!text.empty() && (text[0] == ' ' || text[0] == '\t')) return false;
  // With its "*" the value must fit the read buffer, its terminating NUL aside.
  if (static_cast<size_t>(plat::AnsiByteLen(text)) + 1 > kRecentBuffer - 1) return false;
  return plat::DecodeAnsi(plat::EncodeAnsi(text)) == text;
}

bool EscapedLiterally(unsigned char c) {
  return c >= 0x20 && c < 0x7F && c != '%' && c != '*' && c != '\\' && c != '~';
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// The bytes of an escaped value (after the prefix, before the "*"); nothing when it is not one.
std::optional<std::string> Unescaped(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c != '%') {
      if (!EscapedLiterally(c)) return std::nullopt;
      out += static_cast<char>(c);
      continue;
    }
    const int hi = i + 2 < text.size() ? HexDigit(text[i + 1]) : -1;
    const int lo = hi >= 0 ? HexDigit(text[i + 2]) : -1;
    if (lo < 0) return std::nullopt;
    out += static_cast<char>(hi * 16 + lo);
    i += 2;
  }
  return out;
}

std::string RecentValueAt(const std::string& key) {
  return RecentValueOf(g_ini->Get("Recent", key, "*", kEscapedBuffer));
}

void ReadRecent() {
  std::vector<std::string> files, scripts, scriptFiles;
  for (int i = 0; i <= g_RecentNum; ++i) {
    const std::string key = std::to_string(i);
    std::string file = RecentValueAt(key);
    std::string script = RecentValueAt(key + "S");
    // Missing in files written before entries kept their script's file.
    std::string scriptFile = RecentValueAt(key + "F");
    // An empty entry ends the list, so the entries after a lost one move up.
    if (!file.empty()) {
      files.push_back(std::move(file));
      scripts.push_back(std::move(script));
      scriptFiles.push_back(std::move(scriptFile));
    }
  }
  const size_t n = static_cast<size_t>(g_RecentNum) + 1;
  files.resize(n);
  scripts.resize(n);
  scriptFiles.resize(n);
  g_RecentFiles = std::move(files);
  g_RecentScripts = std::move(scripts);
  g_RecentScriptFiles = std::move(scriptFiles);
}

int WheelItem(int16_t wheel) { return wheel == 1 ? 1 : wheel == 8 ? 3 : 2; }

// Why the settings file at path was not written. The writer's own words are kept whole (whether
// the file or its folder is the cause, where a link points), without the path they start with,
// which the message shows on the line above.
std::string FailureWords(const plat::ProfileWriteFailure& f, const std::string& path) {
  using Step = plat::ProfileWriteFailure::Step;
  if (f.step == Step::Entry) return f.text + " の値は改行などを含むため保存できません。ほかの設定は保存しました。";
  const std::string named = plat::PathShown(path) + ": ";
  std::string words =
      f.error == 0 || (f.step == Step::Write && !f.text.empty()) ? f.text : plat::FileErrorWords(f.error);
  if (words.compare(0, named.size(), named) == 0) words.erase(0, named.size());
  if (f.step == Step::Read && f.error != EISDIR)
    return "いまのファイルを読み込めないため、書き換えていません。" + words;
  return words;
}

// Creates the missing folders above the user's settings file, each private to the user (0700);
// empty, or why not, naming the folder that could not be made.
std::string MakeUserFolders(const std::string& file) {
  const size_t last = file.rfind('/');
  if (last == std::string::npos || last == 0) return {};
  const std::string folder = file.substr(0, last);
  auto failed = [](const std::string& part, int err) {
    return "フォルダ " + plat::PathShown(part) + " を作れません。" + plat::FileErrorWords(err);
  };
  for (size_t at = 1; at != std::string::npos;) {
    at = folder.find('/', at + 1);
    const std::string part = folder.substr(0, at);
    if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return failed(part, errno);
  }
  struct stat st {};
  if (stat(folder.c_str(), &st) != 0) return failed(folder, errno);
  return S_ISDIR(st.st_mode) ? std::string() : failed(folder, ENOTDIR);
}

// The install folder can take a new file from the user the program runs as.
bool InstallFolderWritable() {
  const std::string folder = g_InstallDir.empty() ? std::string(".") : g_InstallDir;
  struct stat st {};
  return stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) &&
         faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
}

// The values SaveSettings writes, in order; the file is replaced once with all of them.
class Writes {
 public:
  void operator()(const char* section, const std::string& key, const std::string& value) {
    entries_.push_back({section, key, value});
  }
  // Empty, or why the file was not written as asked.
  std::string Commit() const {
    const std::string path = SettingsPath();
    if (path != InstallSettingsPath()) {
      if (std::string why = MakeUserFolders(path); !why.empty()) return why;
    }
    plat::ProfileWriteFailure why;
    return plat::WriteProfileStrings(entries_, path, &why) ? std::string() : FailureWords(why, path);
  }

 private:
  std::vector<plat::ProfileEntry> entries_;
};

}  // namespace

std::string InstallSettingsPath() { return g_InstallDir + "Mirkan.ini"; }

std::string UserSettingsPath() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  std::string folder;
  if (config && config[0] == '/') {
    folder = config;
  } else {
    const std::string home = plat::HomeFolder();
    folder = home + (home.back() == '/' ? "" : "/") + ".config";
  }
  if (folder.back() != '/') folder += '/';
  return folder + "mirkan/Mirkan.ini";
}

std::string SettingsPath() {
  if (InstallFolderWritable()) return InstallSettingsPath();
  return UserSettingsPath();
}

std::string RecentValueText(const std::string& value) {
  if (RecentValuePlain(value)) return value;
  static const char kHex[] = "0123456789ABCDEF";
  std::string out = kRecentBytesPrefix;
  for (const char ch : value) {
    const unsigned char c = static_cast<unsigned char>(ch);
    if (EscapedLiterally(c)) {
      out += ch;
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

std::string RecentValueOf(const std::string& text) {
  if (StartsWith(text, kRecentBytesPrefix)) {
    const size_t star = text.find('*');
    if (star == std::string::npos) return std::string();
    const size_t head = std::string_view(kRecentBytesPrefix).size();
    if (std::optional<std::string> bytes = Unescaped(std::string_view(text).substr(head, star - head)))
      return HasLineBreak(*bytes) ? std::string() : *bytes;
    // Not written escaped (a title of an older file that starts so): read as text.
  }
  return RecentEntry(plat::AnsiLeft(text, kRecentBuffer - 1));
}

bool RecentValueHoldable(const std::string& text) { return !HasLineBreak(text) && text.size() <= kRecentValueMax; }

std::string BoolToText(int16_t flag) { return flag == -1 ? "True" : "False"; }

int16_t TextToBool(const std::string& text) { return plat::CharLeft(text, 4) == "True" ? -1 : 0; }

void ResetSettings() {
  g_MaxWindows = kDefMaxWindows;
  g_ScrollSpeed = kDefScrollSpeed;
  g_ScrollSkip = kDefScrollSkip;
  g_MaxMeasure = kDefMaxMeasure;
  g_DefMeasure = kDefDefMeasure;
  g_Splash = kDefSplash;
  g_SplashOn = -1;
  g_SelectColor = kDefSelectColor;
  g_DefGrid = kDefDefGrid;
  g_DefMag = kDefDefMag;
  g_Streaming = -1;
  g_RecentNum = kDefRecentNum;
  g_ScrollSpeedX = kDefScrollSpeedXY;
  g_ScrollSpeedY = kDefScrollSpeedXY;
  g_DefExt = "NXL";
  g_MesLargeChange = kDefMesLargeChange;
  g_Wheel = kDefWheel;
  g_FirstOpen = -1;
  g_PlayObj = 0;
  g_RecentFiles.assign(static_cast<size_t>(g_RecentNum) + 1, std::string());
  g_RecentScripts.assign(static_cast<size_t>(g_RecentNum) + 1, std::string());
  g_RecentScriptFiles.assign(static_cast<size_t>(g_RecentNum) + 1, std::string());
}

void LoadSettings(FrameSettingsPort& port) {
  const std::string path = SettingsPath();
  const plat::ProfileSnapshot ini(path);
  std::optional<plat::ProfileSnapshot> install;
  if (path != InstallSettingsPath()) install.emplace(InstallSettingsPath());
  g_ini = &ini;
  g_installIni = install ? &*install : nullptr;
  struct Release {
    ~Release() { g_ini = g_installIni = nullptr; }
  } release;
  ReadDefaults();
  SizeWindowTable(g_MaxWindows);
  g_RecentFiles.assign(static_cast<size_t>(g_RecentNum) + 1, std::string());
  g_RecentScripts.assign(static_cast<size_t>(g_RecentNum) + 1, std::string());
  g_RecentScriptFiles.assign(static_cast<size_t>(g_RecentNum) + 1, std::string());

  ReadWindow(port);
  for (const auto& b : kBars) port.ApplyBar(b.bar, Flag("Visibility", b.key, "True") == -1);
  ReadRecent();

  int16_t wheel = Number16(NumberOf("Etc", "Wheel", "2"), kDefWheel);
  g_Wheel = (wheel == 1 || wheel == 2 || wheel == 8) ? wheel : kDefWheel;
  port.ApplyWheelCheck(WheelItem(g_Wheel));
  port.ApplyAutoFocusCheck(Flag("Etc", "AutoFocus", "True") == -1);
  g_FirstOpen = Flag("Etc", "FirstOpen", "True");
  g_PlayObj = Flag("Etc", "PlayObj", "False");
  port.ApplyPlayObjCheck(g_PlayObj == -1);
}

std::string SaveSettings(const FrameSettingsPort& port) {
  using P = FrameSettingsPort::Placement;
  Writes write;
  const int16_t state = port.WindowState();
  if (state == 1 || state == 2) {
    // A minimised frame comes back normal; a maximised one maximised over these bounds.
    write("Window", "Top", " 0");
    write("Window", "Left", " 0");
    write("Window", "Width", kRestoreWidth);
    write("Window", "Height", kRestoreHeight);
    write("Window", "State", state == 2 ? " 2" : " 0");
  } else {
    write("Window", "Top", plat::NumberToText(port.PlacementValue(P::Top)));
    write("Window", "Left", plat::NumberToText(port.PlacementValue(P::Left)));
    write("Window", "Width", plat::NumberToText(port.PlacementValue(P::Width)));
    write("Window", "Height", plat::NumberToText(port.PlacementValue(P::Height)));
    write("Window", "State", " 0");
  }

  for (const auto& b : kBars) write("Visibility", b.key, BoolToText(port.BarChecked(b.bar) ? -1 : 0));

  for (int i = 0; i <= g_RecentNum; ++i) {
    const size_t k = static_cast<size_t>(i);
    const std::string file = k < g_RecentFiles.size() ? g_RecentFiles[k] : std::string();
    const std::string script = k < g_RecentScripts.size() ? g_RecentScripts[k] : std::string();
    const std::string scriptFile = k < g_RecentScriptFiles.size() ? g_RecentScriptFiles[k] : std::string();
    const std::string key = std::to_string(i);
    // A path or script the file cannot keep empties its whole slot: its three keys go together,
    // and the entries after it move up on reading.
    const bool holdable = RecentValueHoldable(file) && RecentValueHoldable(script) && RecentValueHoldable(scriptFile);
    if (!holdable) {
      for (const char* suffix : {"", "S", "F"}) write("Recent", key + suffix, std::string());
      continue;
    }
    write("Recent", key, file.empty() ? std::string() : RecentValueText(file) + "*");
    write("Recent", key + "S", file.empty() ? std::string() : RecentValueText(script) + "*");
    // The script's file beside its title, which older versions read alone.
    write("Recent", key + "F", file.empty() ? std::string() : RecentValueText(scriptFile) + "*");
  }

  write("Etc", "Wheel", plat::NumberToText(g_Wheel));
  write("Etc", "AutoFocus", BoolToText(port.AutoFocusChecked() ? -1 : 0));
  write("Etc", "FirstOpen", BoolToText(g_FirstOpen));
  write("Etc", "PlayObj", BoolToText(g_PlayObj));
  return write.Commit();
}

std::string SettingsUnsavedMessage(const std::string& why) {
  return "設定を保存できませんでした。\r\n" + plat::PathShown(SettingsPath()) + "\r\n" + why;
}

}  // namespace mk
