// What the bytes given as a chart file are: a chart text in the ANSI code page (CP932), or
// something else a chart folder holds (a picture, a sound, an archive, a program, text in
// another coding). Read as CP932 any of those would give an empty chart with the bytes in the
// free statements, and a save would then write chart text over the file. Qt-free.
#pragma once
#include <string>
#include <string_view>

#include "chartfmt/docdata.h"

namespace mk {

// Why text cannot be read as a CP932 chart of script's script (its keywords, symbols, channels
// and lanes; nothing else of the record is looked at), or empty when it can. In this order:
//  1. A UTF-32 or UTF-16 byte-order mark, or nothing but NUL bytes.
//  2. The signature of a file a chart folder holds, at the start: RIFF (WAVE, AVI, RMID, WebP),
//     BMP, PNG, JPEG, GIF, Ogg, FLAC, MP3 (an ID3 tag, or two MPEG audio frame headers in a row
//     at the first one's length), MIDI, MP4, ASF, MPEG, ZIP, 7z, RAR, gzip, ELF and the ZQ
//     sound. The reason names the kind (and the size or format a header tells). Each signature
//     is held to fields text cannot hold (a control byte, a size that agrees with the others),
//     so a chart whose first line starts with "BM", "PK", "ID3", "RIFF" or "GIF" as text reads.
//  3. What the first bytes read as: UTF-32 or UTF-16 without a mark (see chartkind.cpp), or
//     binary content (separate runs of control bytes other than tab, CR, LF and 0x1A, at least
//     four and more than one per 64 bytes). Such a guess refuses the text only when no line of
//     its first 64 KB reads as a chart line: a header, definition, echo or channel line of the
//     script, as the chart reader takes it. A text with chart lines is a chart, whatever control
//     bytes its other lines hold (form feeds, a NUL in a comment, terminal colour codes).
std::string NotChartText(std::string_view text, const DocData& script);

}  // namespace mk
