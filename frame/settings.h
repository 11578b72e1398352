// The settings file "Mirkan.ini": the settings globals, read once at start-up and partly
// written back at exit. Qt-free: the frame's placement and menu check
// marks pass through FrameSettingsPort, which the frame implements.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "chartview/viewsettings.h"

namespace mk {

// [Default] (read only; a value the program cannot use takes the default below). The values the
// chart window reads are declared in chartview/viewsettings.h.
extern int16_t g_MaxWindows;  // 30; 1 .. kMaxWindowsLimit
extern int16_t g_Splash;      // 1200 ms
extern int16_t g_SplashOn;    // -1 when a splash is shown
extern int16_t g_Streaming;   // -1
extern int16_t g_RecentNum;   // 4; last index of the recent lists, 0 .. 15
extern std::string g_DefExt;  // "NXL"
// [Etc]
extern int16_t g_FirstOpen;  // -1
// [Recent], entries 0 .. g_RecentNum, newest first.
extern std::vector<std::string> g_RecentFiles;
extern std::vector<std::string> g_RecentScripts;      // the titles of their scripts
extern std::vector<std::string> g_RecentScriptFiles;  // their scripts' file names (ScriptFileName)

constexpr int16_t kMaxWindowsLimit = 1000;

// The frame as the settings file sees it. Placement values are in twips.
class FrameSettingsPort {
 public:
  enum class Placement { Top, Left, Width, Height };
  enum class Bar { FormToolbar, EditToolbar, DefFrame, Statusbar };

  virtual ~FrameSettingsPort() = default;

  // Loading.
  virtual void ApplyPlacement(Placement which, double twips) = 0;
  virtual void ApplyWindowState(int16_t state) = 0;  // 0 normal, 1 minimised, 2 maximised
  virtual void ApplyBar(Bar bar, bool visible) = 0;  // check mark, then the control's visibility
  virtual void ApplyWheelCheck(int item) = 0;        // 1 "8分", 2 "4分", 3 "1小節"
  virtual void ApplyAutoFocusCheck(bool on) = 0;
  virtual void ApplyPlayObjCheck(bool on) = 0;

  // Saving.
  virtual double PlacementValue(Placement which) const = 0;
  virtual int16_t WindowState() const = 0;
  virtual bool BarChecked(Bar bar) const = 0;
  virtual bool AutoFocusChecked() const = 0;
};

// Every settings global at its default; the recent lists empty with entries 0 .. g_RecentNum.
void ResetSettings();

// The install folder's settings file: g_InstallDir + "Mirkan.ini".
std::string InstallSettingsPath();
// The user's own settings file: $XDG_CONFIG_HOME/mirkan/Mirkan.ini, with ~/.config where that
// variable is unset or not an absolute path (the home folder as plat::HomeFolder finds it).
std::string UserSettingsPath();
// The settings file the program writes: the install folder's where that folder can be written
// (by the user the program runs as), else the user's own (a shared install).
std::string SettingsPath();

// Reads every setting, sizes the window table and the recent lists, and applies the frame's
// placement and check marks through port. From the install folder's file where the settings
// live there. Where they live in the user's file, each value is read from the user's file where
// it holds the key and otherwise from the install folder's (which an administrator's [Default]
// keeps working through), except the recent list, which is the user's file's alone.
void LoadSettings(FrameSettingsPort& port);
// Writes [Window], [Visibility], [Recent] and [Etc] (never [Default]) into SettingsPath(),
// creating the user's folders it needs (mode 0700). Empty when every value was written; else why
// not, in the user's words. A file that could not be read or replaced is left as it was; a
// value that a line cannot hold is left out and the others are written.
std::string SaveSettings(const FrameSettingsPort& port);
// What the user is told when SaveSettings gave why: that the settings were not saved, the
// file's path and why, one to a line.
std::string SettingsUnsavedMessage(const std::string& why);

// A recent value (a path, a script title or a script's file name, as bytes) is kept in the
// settings file as text followed by "*". The file is ANSI text, and a value is read from its
// first non-blank up to its first "*", at most 254 bytes of it. A value that comes back so as
// written is written so (as ever). Any other (a character the code page lacks, bytes that are
// no UTF-8, a "*", a leading blank, more than 253 bytes) is written escaped: kRecentBytesPrefix,
// then its bytes with each one outside printable ASCII, and each "%", "*", "\" and "~", as "%"
// and two upper-case hex digits. No path of the list starts with the prefix (they are
// absolute); a title that does is written escaped too.
inline constexpr const char* kRecentBytesPrefix = "bytes:";
// The form a recent value takes in the file, without its "*".
std::string RecentValueText(const std::string& value);
// The value a recent key's text (as the profile reads it, "*" and all) gives; empty for one the
// file lost (no "*", or an escaped value with a line break).
std::string RecentValueOf(const std::string& text);
// True when the settings file keeps the recent value: false only for one with a line break,
// which a line cannot hold and the list leaves out, and for one longer than a path can be.
bool RecentValueHoldable(const std::string& text);

std::string BoolToText(int16_t flag);         // "True" for -1, else "False"
int16_t TextToBool(const std::string& text);  // -1 when the first four characters are "True"

}  // namespace mk
