// Searching a folder tree for files that match a mask.
#pragma once

#include "platform/core/string_list.h"

#include <functional>
#include <string>

namespace ov {

// Asked once per folder after its files were added; false stops the whole search.
using TFindFilesCallback = std::function<bool()>;

// Adds the full path of every file (not folder) in Folder whose name matches Mask ("*"
// and "?" wildcards, letters in either case; "*.*" matches every name) to Files, in name
// order; then asks Callback; then, with Recurse, descends into every sub-folder. A folder
// reached a second time through a symbolic link is not entered again, so link loops end.
// Unreadable folders are passed over.
void FindFilesRecursive(const std::string& folder, TStringList& files, const std::string& mask,
                        const TFindFilesCallback& callback, bool recurse);

}  // namespace ov
