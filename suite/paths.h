// Folder and path helpers: temporary files, joining, special and per-user folders, long names.
#pragma once

#include "platform/sys/special_folders.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ov {

// The per-user sub-folder of the application-data folder that both programs share.
inline constexpr const char* kSettingsSubFolder = "Talvo Software/Orvella";

// The temporary folder with its trailing "/".
std::string GetTempDir();
// Creates an empty file with a unique name in Folder whose name begins with the first three
// characters of Prefix and returns its full path; EOSError when it cannot be created.
std::string GetTempFile(const std::string& folder, const std::string& prefix);

// Joins the non-empty parts with exactly one "/" between neighbours: a "/" at the end of
// the path so far and one at the start of the next part collapse to one, and one is put
// in where neither has it. An empty path so far takes the next part unchanged.
std::string JoinPath(const std::vector<std::string>& parts);

// With csidl not 0: the special folder joined with SubFolder and FileName; with csidl 0:
// the program folder joined with FileName (SubFolder ignored).
std::string GetFolderFilePath(int32_t csidl, const std::string& subFolder, const std::string& fileName);
// The per-user folder of both programs (settings, recent files, backups, user dictionary)
// joined with FileName when csidl is not 0; the program folder joined with FileName for 0.
std::string GetSettingsPath(int32_t csidl, const std::string& fileName);

// A network path in the form "//server/share": the first two characters are separators.
bool IsUNCPath(std::string_view path);
// The name of the last component of an existing path; empty when nothing is there.
std::string GetLongName(const std::string& path);
// This file system has no short names: every existing path already is its long form, so
// the path comes back as it is.
std::string ExpandLongPath(const std::string& path);
// The path made absolute against the current folder, without resolving links; an absolute
// path comes back unchanged.
std::string AbsoluteFileName(const std::string& path);
// The program's arguments after its name, each made absolute: a program takes them so at its
// start, before anything could change the current folder.
std::vector<std::string> AbsoluteArguments(int argc, char* argv[]);

}  // namespace ov
