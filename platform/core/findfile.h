// Finding the file a chart names as the system the chart was made on would find it: with "\" as
// the folder separator and without regard to the case of ASCII letters.
#pragma once
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace plat {

// Looks name up below folder (which may or may not end in "/"; empty means the working folder)
// and returns the path of what it names, a file or a folder, or an empty text when nothing fits.
// Tried in this order, the first that exists wins:
//  1. folder followed by name, exactly as written;
//  2. the same with every "\" taken as "/";
//  3. part by part (the parts between separators), each part matched without regard to ASCII
//     letter case: a part spelt exactly as written comes before any other spelling, and among
//     spellings that differ only in case the byte-wise smallest is taken, so the same name finds
//     the same file every time. A part before the last must name a folder.
// Letters outside ASCII are compared byte for byte. name is never changed; the caller keeps it as
// the chart wrote it.
//
// The folder listings step 3 needs are kept, so that looking up the many names of one chart lists
// each folder once. A listing is used again while its folder's status (device, inode, modification
// time) stays as it was; a listing taken less than two seconds after the folder was modified is
// not trusted, since a file system may keep the time only that finely and a file added then could
// leave it as it was. So a file added, removed or renamed is found, or not, at the next lookup.
class FileFinder {
 public:
  std::string Find(const std::string& folder, const std::string& name);
  // How many folders have been listed (for the caller that wants to know what lookups cost).
  uint64_t Listings() const { return listings_; }

 private:
  struct Listing {
    uint64_t device = 0, inode = 0;
    int64_t mtimeNs = 0, takenNs = 0;
    std::vector<std::string> folded;   // the names with ASCII letters in lower case, sorted
    std::vector<std::string> names;    // names[i] is the name folded[i] was made from
    std::vector<unsigned char> kinds;  // its kind as the listing gave it (DT_REG, DT_DIR, ...)
  };
  // The listing of dir ("" for the working folder), fresh; nullptr when it cannot be listed.
  const Listing* ListingOf(const std::string& dir);
  // The entry of dir that stands for part (exact spelling first, then the byte-wise smallest
  // spelling), whose path is a folder when folderOnly is set; empty when none fits. tryExact
  // false: the caller knows the exact spelling is not there.
  std::string MatchPart(const std::string& dir, const std::string& part, bool folderOnly, bool tryExact);

  std::mutex mu_;
  std::unordered_map<std::string, Listing> cache_;
  std::atomic<uint64_t> listings_{0};
};

// FileFinder::Find through one finder that the whole program shares.
std::string FindFile(const std::string& folder, const std::string& name);

}  // namespace plat
