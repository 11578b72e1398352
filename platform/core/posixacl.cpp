// Access ACLs: the attribute's format, and who may do what with a file.
#include "posixacl.h"

#include <grp.h>
#include <pwd.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace plat {

namespace {

// The value begins with this version as four bytes.
constexpr uint32_t kAclVersion = 2;
// Each entry is a 2-byte tag, a 2-byte permission and a 4-byte id, in host byte order as memcpy
// copies them.
constexpr size_t kEntryBytes = 8;

// The groups of user uid (its own first): empty when the user database does not know it.
std::vector<gid_t> GroupsOf(uid_t uid) {
  std::vector<char> buf(16384);
  passwd pw{};
  passwd* found = nullptr;
  // A failed lookup or a user the database lacks gives no groups.
  if (::getpwuid_r(uid, &pw, buf.data(), buf.size(), &found) != 0 || !found) return {};
  std::vector<gid_t> groups(64);
  for (int tries = 0; tries < 4; ++tries) {
    int n = static_cast<int>(groups.size());
    // When the array is too small, getgrouplist returns -1 and sets n to the count it needs, so
    // the array grows to n, or doubles if n is not larger.
    if (::getgrouplist(pw.pw_name, pw.pw_gid, groups.data(), &n) >= 0) {
      groups.resize(static_cast<size_t>(n));
      return groups;
    }
    groups.resize(static_cast<size_t>(n) > groups.size() ? static_cast<size_t>(n) : groups.size() * 2);
  }
  // After four short arrays only the user's primary group is returned.
  return {pw.pw_gid};
}

}  // namespace

std::vector<AclEntry> AclFromBytes(std::string_view raw) {
  std::vector<AclEntry> out;
  uint32_t version = 0;
  // A value must be the header plus whole entries: 28 bytes is 4 + 3*8, while 27 gives no entries.
  if (raw.size() < 4 || (raw.size() - 4) % kEntryBytes != 0) return out;
  std::memcpy(&version, raw.data(), 4);
  if (version != kAclVersion) return out;
  for (size_t at = 4; at < raw.size(); at += kEntryBytes) {
    AclEntry e;
    std::memcpy(&e.tag, raw.data() + at, 2);
    std::memcpy(&e.perm, raw.data() + at + 2, 2);
    std::memcpy(&e.id, raw.data() + at + 4, 4);
    out.push_back(e);
  }
  return out;
}

std::string AclBytes(std::vector<AclEntry> entries) {
  // Sorting by tag then id puts the owner, named users, owning group, named groups, mask and
  // others in rising tag order, each named kind by id.
  std::sort(entries.begin(), entries.end(),
            [](const AclEntry& a, const AclEntry& b) { return a.tag != b.tag ? a.tag < b.tag : a.id < b.id; });
  std::string out(4 + entries.size() * kEntryBytes, '\0');
  std::memcpy(out.data(), &kAclVersion, 4);
  size_t at = 4;
  for (AclEntry e : entries) {
    // Entries that name nobody are written with the all-ones id.
    if (e.tag != kAclUser && e.tag != kAclGroup) e.id = 0xFFFFFFFFu;
    std::memcpy(out.data() + at, &e.tag, 2);
    std::memcpy(out.data() + at + 2, &e.perm, 2);
    std::memcpy(out.data() + at + 4, &e.id, 4);
    at += kEntryBytes;
  }
  return out;
}

std::vector<AclEntry> AccessAclOf(const std::string& path) {
  std::string raw(256, '\0');
  for (int tries = 0; tries < 4; ++tries) {
    // The first read uses 256 bytes. On ERANGE the size is asked for with a null buffer and the
    // read is tried again, up to four times, since the attribute may grow between calls.
    const ssize_t n = ::getxattr(path.c_str(), kAccessAclAttribute, raw.data(), raw.size());
    if (n >= 0) {
      raw.resize(static_cast<size_t>(n));
      return AclFromBytes(raw);
    }
    // No attribute, or a file system without them, gives an empty list.
    if (errno != ERANGE) return {};
    const ssize_t need = ::getxattr(path.c_str(), kAccessAclAttribute, nullptr, 0);
    if (need < 0) return {};
    raw.resize(static_cast<size_t>(need));
  }
  return {};
}

bool UserMay(uid_t uid, uint16_t want, const struct stat& st, const std::vector<AclEntry>& acl) {
  if (uid == 0) return true;
  const auto has = [want](unsigned perm) { return (perm & want) == want; };
  // The owner is judged by the owner bits alone, with no mask: mode 0640 gives 6, so a read (4) is
  // allowed and a write (2) is allowed too.
  if (uid == st.st_uid) return has((st.st_mode >> 6) & 7);
  // Without a mask entry nothing is masked out.
  uint16_t mask = 7;
  for (const AclEntry& e : acl)
    if (e.tag == kAclMask) mask = e.perm;
  for (const AclEntry& e : acl)
    if (e.tag == kAclUser && e.id == uid) return has(e.perm & mask);
  const std::vector<gid_t> groups = GroupsOf(uid);
  const auto member = [&](gid_t g) { return std::find(groups.begin(), groups.end(), g) != groups.end(); };
  bool inGroupClass = false;
  if (acl.empty()) {
    if (member(st.st_gid)) return has((st.st_mode >> 3) & 7);
  } else {
    for (const AclEntry& e : acl) {
      // Any matching group entry that grants the whole request allows it. One that matches but
      // refuses only marks the user as in the group class.
      const bool match = (e.tag == kAclGroupObj && member(st.st_gid)) || (e.tag == kAclGroup && member(e.id));
      if (!match) continue;
      if (has(e.perm & mask)) return true;
      inGroupClass = true;
    }
  }
  // Others' bits from the mode apply only to a user who matched no group entry; a matched but
  // refused group denies.
  return !inGroupClass && has(st.st_mode & 7);
}

}  // namespace plat
