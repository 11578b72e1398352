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
//  2. The signature of a file a chart folder holds, at the start: pictures (BMP, PNG, JPEG, GIF,
//     ICO/CUR, TIFF, PSD, PCX, binary PBM/PGM/PPM, and TGA by its header's fields), sounds (WAV
//     with a valid format chunk, Wave64, Ogg, FLAC, MP3 (an ID3 tag, or two MPEG audio frame
//     headers in a row at the first one's length), MIDI, AIFF, AU, VOC and the ZQ sound), the
//     other RIFF forms (AVI, WebP, RMID), videos (MP4, ASF, MPEG), archives and compressed files
//     (ZIP, 7z, RAR, gzip, xz, bzip2, LZMA, Zstandard, tar, Debian packages), fonts (TrueType,
//     OpenType, collections, WOFF, WOFF2), PDF, gettext catalogues and ELF programs. The reason
//     names the kind (and the size or format a header tells, a WAV's format only from fields
//     that make sense together). Each signature is held to fields text cannot hold (a control
//     byte, sizes that agree, a checksum), so a chart whose first line starts with "BM", "PK",
//     "ID3", "RIFF", "GIF", "%PDF-", "BZh", "P6", "Creative Voice File" or the 7z start as text
//     reads. Where a chart's lines can hold what the check looks for as well (the VOC and 7z
//     starts with a header that agrees, PDF, Debian packages, binary PBM/PGM/PPM), the
//     signature refuses only when no line of the whole text reads as a chart line (see 3). A
//     start of a few bytes that a chart's first line spells (JPEG's FF D8 FF, gzip's 1F 8B 08,
//     ZIP's "PK" and two control bytes, an ID3 tag's "ID3" and version; so too TIFF, Ogg, FLAC,
//     MIDI, Wave64, MPEG, MP4, ASF, RAR, xz, an empty bzip2 stream, Zstandard, font collections,
//     WOFF, gettext catalogues and ELF) refuses alone only behind a header that holds together
//     (a JPEG segment that ends at the next marker, a gzip header's flags and extra flags, a ZIP
//     entry's version, method and name, an ID3 tag's flags and size; sizes and offsets within
//     the file, checksums, the next start code or block), and otherwise only when no line is a
//     chart line.
//  3. What the first 64 KB read as: UTF-32 or UTF-16 without a mark (see chartkind.cpp), or
//     binary content (separate runs of control bytes other than tab, CR, LF and 0x1A, at least
//     four and more than one per 64 bytes), refused as "テキストではないファイル" without naming
//     a kind. Such a guess refuses the text only when no line of the whole text reads as a chart
//     line: a header, definition, echo or channel line of the script, as the chart reader takes
//     it. A text with chart lines is a chart, whatever control bytes its other lines hold (form
//     feeds, a NUL in a comment, terminal colour codes), however far down its first chart line
//     is. The search is one pass over the text and holds about a line's bytes.
std::string NotChartText(std::string_view text, const DocData& script);

// The kind of file text begins as, by a signature no text starts with, for the files a chart
// folder may hold that NotChartText does not name ("SQLite のデータベース", "OLE2 の複合ファイル"),
// or empty. Such a file is no chart, but it is read when it holds chart lines.
std::string BinaryStartKind(std::string_view text);

}  // namespace mk
