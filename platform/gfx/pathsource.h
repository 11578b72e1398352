// Paths where they come in from the toolkit (dropped data, the program's own folder), as the file
// system's bytes: Qt's QString forms of them cannot hold a name that is not UTF-8.
#pragma once
#include <string>
#include <string_view>
#include <vector>

class QMimeData;

namespace plat {

// The local path a "file:" URI names, percent-escapes decoded to the bytes they stand for; empty
// for any other URI, for one naming another host than this one ("localhost" or none), and for one
// whose path would hold a NUL.
std::string FileUriPath(std::string_view uri);

// The local file paths of dropped data ("text/uri-list", in the order of the list; comment lines
// and other URIs passed over); empty when the data carries no file list.
std::vector<std::string> DroppedPaths(const QMimeData* data);

// The folder of the running program with a trailing "/": the bytes of /proc/self/exe's folder,
// or where that cannot be read, the toolkit's idea of it. Needs the application object.
std::string ProgramFolder();

}  // namespace plat
