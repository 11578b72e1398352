// Test play: the external player's program and argument lists, built from the script's options, and
// the folder the scratch chart names for the player.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "chartfmt/docdata.h"

namespace mk {

// One start of the player: the program path, taken whole, and its arguments.
struct PlayerStart {
  std::string program;
  std::vector<std::string> args;
  bool operator==(const PlayerStart&) const = default;
};

// An option text split as a command line: blanks and tabs separate the arguments, double
// quotes group blanks into one (the quotes themselves dropped) and a doubled quote inside
// quotes stands for one quote. Nothing else is special, a "\" included.
std::vector<std::string> SplitOptions(const std::string& text);

// The measure to play from: the scroll position in ticks, 192 to a measure.
int16_t PlayMeasure(int32_t scrollPos);

// Loading the chart: the start options, then the scratch file's path as one argument.
PlayerStart LoadStart(const ScrFormat& fmt, const std::string& installDir, const std::string& scratchPath);
// Playing from the start.
PlayerStart PlayAllStart(const ScrFormat& fmt, const std::string& installDir);
// Playing from a measure: the measure follows the option text directly ("-m" and 3 give "-m3").
PlayerStart PlayHereStart(const ScrFormat& fmt, const std::string& installDir, int16_t measure);
// Stopping.
PlayerStart StopStart(const ScrFormat& fmt, const std::string& installDir);

// The chart's definition folder as the player's scratch file writes it (ANSI text on one line),
// when that is not the folder and the player would look there for a file the chart names: a
// sound or a picture, and with the script's folder line also the preview and the wallpaper.
// The player then finds none of them. Nothing otherwise.
std::optional<std::string> ScratchFolderMisnamed(const DocData& doc);
// The question before such a test play: the folder, what the scratch file says instead, and
// that the player will not find the files.
std::string ScratchFolderQuestion(const std::string& folder, const std::string& written);

// The file names of a chart read with the UTF-8 byte-order mark that the player cannot find
// through its scratch file, which is CP932 whatever the chart's coding: a definition's file, and
// the preview's or wallpaper's, on a line the scratch file writes, whose text CP932 does not
// hold (written as "?" or as a look-alike twin, it names another file). A name CP932 holds is
// written as its code and found by its text as in a CP932 chart; a name of kept bytes (not
// UTF-8 on disk) is written as those bytes. Each as "WAV 01　name", in the order of the file's
// lines. None for a CP932 chart, whose scratch file names its files as the chart file does.
std::vector<std::string> ScratchNamesMissed(const DocData& doc);
// The question before such a test play: the first few names, how many there are, and that the
// player will not find those files.
std::string ScratchNamesQuestion(const std::vector<std::string>& missed);

// The message for a player that could not be started.
std::string PlayerStartFailure(const std::string& program);
// The message for a scratch chart that could not be written (the player is then not started).
std::string ScratchWriteFailure(const std::string& path, const std::string& why);
// The message for a scratch chart that has no folder to go to: refusal names each folder tried
// and why it was not used (ScratchFilePlace).
std::string ScratchPlaceFailure(const std::string& name, const std::string& refusal);

}  // namespace mk
