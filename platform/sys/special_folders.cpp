// Special folders from the environment, the password database and /proc.
#include "platform/sys/special_folders.h"

#include "platform/sys/os_error.h"

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ov {

namespace {

// An environment variable that holds an absolute path, else empty.
std::string AbsoluteEnv(const char* name)
{
    const char* value = std::getenv(name);
    // A relative path is treated like an unset variable, so callers need only test for empty.
    if (value == nullptr || value[0] != '/') return {};
    return value;
}

bool IsFolder(const std::string& path)
{
    struct stat st { };
    return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string FolderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    // A path without a slash, or with its only slash in front, gives an empty folder.
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// The value of XDG_DOCUMENTS_DIR in user-dirs.dirs: a line XDG_DOCUMENTS_DIR="$HOME/Docs".
std::string DocumentsFromUserDirs()
{
    std::ifstream file(AppDataFolder() + "/user-dirs.dirs");
    const std::string prefix = "XDG_DOCUMENTS_DIR=\"";
    std::string line;
    while (std::getline(file, line)) {
        if (line.compare(0, prefix.size(), prefix) != 0) continue;
        const size_t end = line.find('"', prefix.size());
        // The first line with the prefix decides: without a closing quote the search ends and no
        // later line is tried.
        if (end == std::string::npos) return {};
        std::string value = line.substr(prefix.size(), end - prefix.size());
        // "$HOME" is 5 characters long, so with the home folder "/home/u" the value "$HOME/Docs"
        // becomes "/home/u/Docs".
        if (value.compare(0, 5, "$HOME") == 0) value = HomeFolder() + value.substr(5);
        return value.empty() || value[0] != '/' ? std::string() : value;
    }
    return {};
}

}  // namespace

std::string HomeFolder()
{
    std::string home = AbsoluteEnv("HOME");
    if (!home.empty()) return home;
    const passwd* entry = getpwuid(getuid());
    return entry != nullptr && entry->pw_dir != nullptr ? entry->pw_dir : "/";
}

std::string AppDataFolder()
{
    std::string config = AbsoluteEnv("XDG_CONFIG_HOME");
    return config.empty() ? HomeFolder() + "/.config" : config;
}

std::string DocumentsFolder()
{
    std::string documents = AbsoluteEnv("XDG_DOCUMENTS_DIR");
    if (documents.empty()) documents = DocumentsFromUserDirs();
    // An absolute path from the environment wins even when no such folder exists; the result is
    // then the home folder, not the entry in user-dirs.dirs.
    return IsFolder(documents) ? documents : HomeFolder();
}

std::string SpecialFolderPath(int32_t csidl)
{
    switch (csidl) {
    case CSIDL_APPDATA:
        return AppDataFolder();
    case CSIDL_PERSONAL:
        return DocumentsFolder();
    default:
        return {};
    }
}

std::string ExecutablePath()
{
    char buffer[4096];
    // readlink writes no terminating zero, so the string is built from the returned length.
    const ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    return length > 0 ? std::string(buffer, static_cast<size_t>(length)) : std::string();
}

std::string ExecutableBaseName()
{
    std::string name = ExecutablePath();
    // Without a slash rfind gives npos, and adding 1 wraps to 0, which keeps the whole name.
    name = name.substr(name.rfind('/') + 1);
    const size_t dot = name.rfind('.');
    // Only the last extension goes, "a.b.c" becoming "a.b"; a leading dot is part of the name, so
    // ".tool" stays whole.
    return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

std::string ProgramFolder()
{
    const std::string folder = FolderOf(ExecutablePath());
    const std::string buildTree = OV_BUILD_TREE;
    // The slash is part of the comparison so that "/src/build2" is not taken for a folder inside
    // "/src/build".
    if (folder == buildTree || folder.compare(0, buildTree.size() + 1, buildTree + "/") == 0) return OV_SOURCE_DATA;
    return folder;
}

std::string TempFolder()
{
    std::string temp = AbsoluteEnv("TMPDIR");
    if (temp.empty()) temp = "/tmp";
    // Callers append a name directly, as RuntimeFolder does, so the slash must be there.
    if (temp.back() != '/') temp += '/';
    return temp;
}

std::string RuntimeFolder()
{
    std::string runtime = AbsoluteEnv("XDG_RUNTIME_DIR");
    if (!runtime.empty()) return runtime;
    // A folder of our own in the temporary folder: anyone may have made the name first, so
    // it is accepted only when it is a real folder (not a link) of this user that others
    // cannot enter.
    runtime = TempFolder() + "orvella-" + std::to_string(getuid());
    // EEXIST is the normal case after an earlier run; the checks below then decide whether the
    // folder is accepted.
    if (mkdir(runtime.c_str(), 0700) != 0 && errno != EEXIST)
        throw EOSError("Cannot create the folder \"" + runtime + "\": " + SysErrorMessage(errno), errno);
    struct stat st { };
    // lstat describes a link itself instead of its target, so a link fails the S_ISDIR test.
    if (lstat(runtime.c_str(), &st) != 0)
        throw EOSError("Cannot examine the folder \"" + runtime + "\": " + SysErrorMessage(errno), errno);
    // The mask 077 covers all group and other bits: mode 0700 leaves 0 and passes, 0750 leaves 050
    // and is refused.
    if (!S_ISDIR(st.st_mode) || st.st_uid != getuid() || (st.st_mode & 077) != 0)
        throw EOSError("The folder \"" + runtime + "\" is not a private folder of this user", EPERM);
    return runtime;
}

}  // namespace ov
