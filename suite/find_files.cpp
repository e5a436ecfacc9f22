// File search through a folder and its sub-folders, with a guard against link loops.
#include "suite/find_files.h"

#include <algorithm>
#include <dirent.h>
#include <fnmatch.h>
#include <set>
#include <sys/stat.h>
#include <utility>
#include <vector>

namespace ov {

namespace {

using FolderId = std::pair<dev_t, ino_t>;

struct Search {
    TStringList& files;
    std::string mask;
    const TFindFilesCallback& callback;
    std::set<FolderId> visited;
    bool stopped = false;
};

std::vector<std::string> SortedEntries(const std::string& folder)
{
    std::vector<std::string> names;
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr) return names;
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}

bool Matches(const std::string& mask, const std::string& name)
{
    return mask == "*.*" || fnmatch(mask.c_str(), name.c_str(), FNM_CASEFOLD) == 0;
}

// Lists one folder's matching files and gives back its sub-folders in name order.
std::vector<std::string> SearchFolder(Search& search, std::string folder)
{
    std::vector<std::string> subFolders;
    struct stat st { };
    if (stat(folder.c_str(), &st) != 0 || !search.visited.insert({st.st_dev, st.st_ino}).second) return subFolders;
    if (folder.empty() || folder.back() != '/') folder += '/';
    const std::vector<std::string> names = SortedEntries(folder);
    for (const std::string& name : names) {
        const std::string path = folder + name;
        if (stat(path.c_str(), &st) != 0) continue;  // e.g. a dangling link
        if (S_ISDIR(st.st_mode))
            subFolders.push_back(path);
        else if (S_ISREG(st.st_mode) && Matches(search.mask, name))
            search.files.Add(path);
    }
    if (search.callback && !search.callback()) search.stopped = true;
    return subFolders;
}

}  // namespace

void FindFilesRecursive(const std::string& folder, TStringList& files, const std::string& mask,
                        const TFindFilesCallback& callback, bool recurse)
{
    Search search {files, mask, callback, {}};
    // A stack of folders still to search instead of recursion, since a folder tree can be as
    // deep as the file system allows. Sub-folders go on in reverse, so the order is the same
    // depth-first order, each folder before its sub-folders and those by name.
    std::vector<std::string> pending {folder};
    while (!pending.empty() && !search.stopped) {
        const std::string next = std::move(pending.back());
        pending.pop_back();
        std::vector<std::string> subFolders = SearchFolder(search, next);
        if (recurse) pending.insert(pending.end(), std::make_move_iterator(subFolders.rbegin()),
                                    std::make_move_iterator(subFolders.rend()));
    }
}

}  // namespace ov
