// POSIX access ACLs as the kernel keeps them in a file's "system.posix_acl_access" attribute:
// reading and writing them, and asking what a user may do with a file by the kernel's own order.
#pragma once
#include <sys/stat.h>
#include <sys/types.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

inline constexpr const char* kAccessAclAttribute = "system.posix_acl_access";

// Entry tags and permission bits as the attribute holds them.
inline constexpr uint16_t kAclUserObj = 0x01;
inline constexpr uint16_t kAclUser = 0x02;
inline constexpr uint16_t kAclGroupObj = 0x04;
inline constexpr uint16_t kAclGroup = 0x08;
inline constexpr uint16_t kAclMask = 0x10;
inline constexpr uint16_t kAclOther = 0x20;
inline constexpr uint16_t kAclRead = 4;
inline constexpr uint16_t kAclWrite = 2;
inline constexpr uint16_t kAclSearch = 1;  // execute; for a folder, reaching the files in it

struct AclEntry {
  uint16_t tag = 0;
  uint16_t perm = 0;
  uint32_t id = 0xFFFFFFFFu;  // the user or group of kAclUser and kAclGroup entries
  bool operator==(const AclEntry&) const = default;
};

// The entries of an attribute's value; empty when it is not one the kernel would have written.
std::vector<AclEntry> AclFromBytes(std::string_view raw);
// The attribute's value for entries, in the order the kernel wants them.
std::string AclBytes(std::vector<AclEntry> entries);

// The access ACL of the file at path (links followed; a "/proc/self/fd/N" path names an open
// file); empty when it has none beyond its mode or its file system keeps none.
std::vector<AclEntry> AccessAclOf(const std::string& path);

// Whether user uid, with the groups the user database gives it, may do what want asks (kAclRead,
// kAclWrite or both) with a file of status st and access ACL acl (empty: the mode decides), in
// the kernel's order: owner, named users, groups (the owning group and named ones), others.
// Root may always.
bool UserMay(uid_t uid, uint16_t want, const struct stat& st, const std::vector<AclEntry>& acl);

}  // namespace plat
