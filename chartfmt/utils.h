// Small system utilities shared by several subsystems.
#pragma once
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace mk {

void ShowFileProperties(const std::string& path);  // asks the desktop
int32_t AnsiByteLen(const std::string& text);
std::string FormatNumberShort(double x);
// The text a chart file carries for a real number (BPM, base BPM, a measure length), and so the
// text a field shows of it: FormatNumberShort's wherever that reads back as x, which holds for
// every value typed into the editor and every ordinary one read from a file; otherwise the
// shortest digits that read back as x (the largest double, a subnormal, 16 or 17 significant
// digits), in the same plain decimal notation. Never an exponent: the reader drops the sign of
// a measure length's mantissa, and players read plain decimals. A value that is not finite
// (never held by a chart) gives FormatNumberShort's text.
std::string ChartNumberText(double x);
int16_t FileExists(const std::string& path);  // -1 / 0
// The path of a file the chart names (a definition's, the wallpaper's, the preview sound's) below
// its folder, found as a chart made on Windows means it (plat::FindFile: by its text or by the
// chart's own bytes, "\" separators, any letter case, trailing blanks and dots dropped if need
// be, then by the text's CP932 twins and a UTF-8 chart's kept bytes); when nothing fits, folder
// followed by the name as written, as a message about the missing file shows it.
// A file's name (the file system's bytes) as the chart's text names it: a UTF-8 name as it is; any
// other name (an archive's code-page names) as the text of those bytes in the chart's coding
// (utf8Chart: a chart read with the UTF-8 byte-order mark, plat::DecodeUtf8Kept; otherwise
// CP932), which a save writes back unchanged and DefFilePath finds again.
std::string FileNameText(const std::string& name, bool utf8Chart);
std::string DefFilePath(const std::string& folder, const std::string& name);
// Splits a command line at blanks; "/" plays the part of the folder separator.
int16_t SplitCommandLine(const std::string& cmd, std::vector<std::string>& files);

// What a one-line header field or a list cell shows of a value. Up to kShownChars characters it
// is the value itself; a longer one (a title or a comment of megabytes read from a file) shows
// its first kShownChars characters, "…" and its whole length in characters, while the record
// keeps it whole. Laying such a value out whole would hold the frame up for seconds and take
// gigabytes, for a text no field can show.
inline constexpr size_t kShownChars = 4096;
struct ShownValue {
  std::string text;
  bool cut = false;  // the value is longer than text shows
};
ShownValue ShownValueOf(std::string_view value);

// Calls line(text, lineBreak) for each line of a multi-line text, in order: its text without the
// break, and the break as it stood (CR LF, a lone CR or a lone LF, as an edit box may leave them;
// empty after the last line). A text that ends in a break has no empty line after it.
template <typename F>
void EachTextLine(std::string_view text, F line) {
  for (size_t i = 0; i < text.size();) {
    const size_t end = std::min(text.find_first_of("\r\n", i), text.size());
    size_t next = end;
    if (next < text.size()) next += (text[next] == '\r' && next + 1 < text.size() && text[next + 1] == '\n') ? 2 : 1;
    line(text.substr(i, end - i), text.substr(end, next - end));
    i = next;
  }
}

}  // namespace mk
