// Folder and path helpers.
#include "suite/paths.h"

#include "platform/sys/temp_file.h"

#include <filesystem>
#include <sys/stat.h>

namespace ov {

std::string GetTempDir()
{
    return TempFolder();
}

std::string GetTempFile(const std::string& folder, const std::string& prefix)
{
    return CreateTempFile(folder, prefix);
}

std::string JoinPath(const std::vector<std::string>& parts)
{
    std::string path;
    for (const std::string& part : parts) {
        // Skipping empty parts keeps back() and front() below off empty strings, and a missing
        // sub-folder adds no extra slash.
        if (part.empty()) continue;
        if (path.empty()) {
            path = part;
            continue;
        }
        const bool endsWithSlash = path.back() == '/';
        const bool startsWithSlash = part.front() == '/';
        // Only one slash is dropped: "/a/" and "/b" give "/a/b", but "/a/" and "//b" give "/a//b".
        if (endsWithSlash && startsWithSlash)
            path += part.substr(1);
        else if (!endsWithSlash && !startsWithSlash)
            path += '/' + part;
        else
            path += part;
    }
    return path;
}

std::string GetFolderFilePath(int32_t csidl, const std::string& subFolder, const std::string& fileName)
{
    if (csidl == 0) return JoinPath({ProgramFolder(), fileName});
    return JoinPath({SpecialFolderPath(csidl), subFolder, fileName});
}

std::string GetSettingsPath(int32_t csidl, const std::string& fileName)
{
    return GetFolderFilePath(csidl, kSettingsSubFolder, fileName);
}

bool IsUNCPath(std::string_view path)
{
    // The length is tested first, so "" and "/" give false without being indexed.
    return path.size() >= 2 && path[0] == '/' && path[1] == '/';
}

std::string GetLongName(const std::string& path)
{
    struct stat st { };
    // lstat does not follow a final link, so a dangling one still yields its own name.
    if (path.empty() || lstat(path.c_str(), &st) != 0) return {};
    std::string trimmed = path;
    while (trimmed.size() > 1 && trimmed.back() == '/') trimmed.pop_back();
    // "/a/b/" gives "b"; without a slash, npos + 1 wraps to 0 and the whole name is kept; "/"
    // gives an empty name.
    return trimmed.substr(trimmed.rfind('/') + 1);
}

std::string ExpandLongPath(const std::string& path)
{
    return path;
}

std::string AbsoluteFileName(const std::string& path)
{
    if (path.empty() || path.front() == '/') return path;
    std::error_code error;
    const std::filesystem::path current = std::filesystem::current_path(error);
    // Callers can therefore still receive a relative path.
    if (error) return path;
    // Dots are folded as text, so the file need not exist: "../b.txt" in "/home/u" becomes
    // "/home/b.txt".
    return (current / path).lexically_normal().string();
}

std::vector<std::string> AbsoluteArguments(int argc, char* argv[])
{
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) files.push_back(AbsoluteFileName(argv[i]));
    return files;
}

}  // namespace ov
