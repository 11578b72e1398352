// Finding the file a chart names as the system the chart was made on would find it: by the name's
// text or by the chart's own bytes, with "\" as the folder separator, without regard to letter
// case, and without the trailing blanks and dots that system drops from a name (the chart's, and
// one on disk, as an archive unpacked there would have lost them); failing those, by the name's
// CP932 twins and by the bytes a UTF-8 chart keeps.
#pragma once
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace plat {

// Looks name (the chart's text, UTF-8) up below folder (bytes; it may or may not end in "/"; empty
// means the working folder) and returns the path of what it names, a file or a folder, or an
// empty text when nothing fits.
//
// The name is tried in up to eight spellings, in this order:
//  A. its UTF-8 bytes;
//  B. the chart's own bytes (EncodeAnsi of name), as an archive made on Windows names its files;
//     skipped when they are the UTF-8 bytes (an ASCII name) or when the code page cannot hold a
//     character of name;
//  C. A with each part (the text between separators) without its trailing blanks and dots;
//  D. B likewise;
//  E. A with each character of a CP932 twin pair ("〜" and "～", "∥" and "‖", "−" and "－", "¢"
//     and "￠", "£" and "￡", "¬" and "￢", "—" and "―") matching either of its pair, by rule 3
//     alone (rules 1 and 2 are A's): a CP932 chart writes both as one code and reads it back as
//     the second, so "波～.wav" finds the "波〜.wav" a file choice named; only for a name that
//     holds such a character;
//  F. the bytes a chart read with the UTF-8 byte-order mark keeps (EncodeUtf8Kept of name: an
//     archive's CP949 "노래2.wav"), where they differ from A and B;
//  G. E with each part without its trailing blanks and dots;
//  H. F likewise.
// Each is tried only when those before it found nothing, and only where it differs from them, so
// whatever A to D find is found as before. A part that would be left empty, or that is all dots
// ("." or ".."), stays as written. Only " " and "." are dropped, as Windows drops them; the chart
// keeps the name as written.
//
// Each spelling is tried by the same rules, the first that exists wins:
//  1. folder followed by the spelling, exactly as written;
//  2. the same with every "\" that separates folders taken as "/";
//  3. part by part, each part matched without regard to letter case against the names on disk,
//     each taken without its trailing blanks and dots ("ride.wav " and "fx " on disk are what
//     Windows would have unpacked as "ride.wav" and "fx"; a name all dots, or one that would be
//     left empty, stays whole): a part spelt exactly as written comes before any other spelling,
//     and among the other spellings that fit the byte-wise smallest is taken, so the same name
//     finds the same file every time. A part before the last must name a folder.
// Case is folded as Windows folds it for the letters the code page holds: ASCII, full-width Latin,
// Greek and Cyrillic ("ＳＥ.wav" finds "ｓｅ.wav"); other letters ("É") are compared byte for byte.
// Names on disk that are well-formed UTF-8 fold those letters in UTF-8; in the chart's bytes
// (B, D) they fold in the code page's codes, a byte 0x5C or an ASCII letter that is the second
// byte of a double-byte character is part of that character (it separates nothing and is never
// folded on its own), and the names on disk are read the same way for that match. name is never
// changed; the caller keeps it as the chart wrote it.
//
// The folder listings step 3 needs are kept, so that looking up the many names of one chart lists
// each folder once. A listing is used again while its folder's status (device, inode, modification
// time) stays as it was; a listing taken less than two seconds after the folder was modified is
// not trusted, since a file system may keep the time only that finely and a file added then could
// leave it as it was. So a file added, removed or renamed is found, or not, at the next lookup.
class FileFinder {
 public:
  std::string Find(const std::string& folder, const std::string& name);
  // How a spelling's bytes are read: UTF-8 (or bytes that are none), the code page's bytes, or
  // UTF-8 with each character of a twin pair matching either (E, G).
  enum class Reading { Utf8, Ansi, Twins };
  // How many folders have been listed (for the caller that wants to know what lookups cost).
  uint64_t Listings() const { return listings_; }

 private:
  // The names of a listing without trailing blanks and dots and with letters in lower case (read
  // as UTF-8, as the code page, or as UTF-8 with twins as one), sorted with the names' positions;
  // ties in the order of the names themselves.
  struct Index {
    bool built = false;
    std::vector<std::string> folded;
    std::vector<uint32_t> at;  // folded[i] was made from names[at[i]]
  };
  struct Listing {
    uint64_t device = 0, inode = 0;
    int64_t mtimeNs = 0, takenNs = 0;
    std::vector<std::string> names;
    std::vector<unsigned char> kinds;  // kinds[i]: the kind of names[i] as the listing gave it (DT_REG, ...)
    Index utf8, ansi, twins;           // each made at its first use
  };
  // The listing of dir ("" for the working folder), fresh; nullptr when it cannot be listed.
  Listing* ListingOf(const std::string& dir);
  // The entry of dir that stands for part (exact spelling first, then the byte-wise smallest
  // spelling), whose path is a folder when folderOnly is set; empty when none fits. tryExact
  // false: the caller knows the exact spelling is not there.
  std::string MatchPart(const std::string& dir, const std::string& part, bool folderOnly, bool tryExact,
                        Reading reading);
  // Rules 1 to 3 for one spelling (rule 3 alone for Twins); empty when nothing fits.
  std::string FindSpelling(const std::string& base, const std::string& spelling, Reading reading);

  std::mutex mu_;
  std::unordered_map<std::string, Listing> cache_;
  std::atomic<uint64_t> listings_{0};
};

// FileFinder::Find through one finder that the whole program shares.
std::string FindFile(const std::string& folder, const std::string& name);

}  // namespace plat
