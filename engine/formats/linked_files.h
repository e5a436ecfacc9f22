// Files that a document names (style sheets, linked texts, pictures): the one place that decides
// whether the engine itself may open such a file, and reads it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "engine/model/format_filters.h"

namespace ov {

class TWPCustomTextReader;

// Largest file the engine reads for a document: a text or style sheet, a picture.
inline constexpr int64_t kMaxLinkedTextBytes = int64_t(4) << 20;
inline constexpr int64_t kMaxLinkedPictureBytes = int64_t(64) << 20;
int64_t MaxLinkedFileBytes(TWPLinkedFileKind kind);

// A document is outside input: what it names must not reach arbitrary files of the user. So
// the engine opens a named file only when
// - the load asked for it with the option "-localfiles" and is no clipboard operation,
// - the document was loaded from a file (its folder is known), and
// - the reference is relative ("css/a.css") or a "file:" URL, and the file it names lies in
//   the document's folder or below it once symbolic links and ".." are resolved; absolute
//   paths, other schemes ("http:", "data:") and hosts other than "localhost" are refused.
// An application that trusts more supplies files through the document's request handlers.

// The resolved path of the file a reference names when the rules above let the engine open
// it; empty otherwise (also when it does not exist or is no regular file).
std::filesystem::path ResolveLinkedFile(std::string_view folder, std::string_view reference);

// Whether the reader's load lets the engine open files at all.
bool MayReadLinkedFiles(const TWPCustomTextReader& reader);

// Reads the file the reference names, relative to the folder of the reader's document (its
// LoadPath), at most the kind's limit; False (bytes empty) when the load may not read files,
// the reference is refused, the file is missing or too large, or reading fails.
// Reads up to size bytes of an open file: fewer when it ends sooner (it shrank since its size
// was taken). False on a read error, which is no end of the file.
bool ReadOpenFile(int fd, size_t size, std::string& bytes);
bool ReadLinkedFile(const TWPCustomTextReader* reader, std::string_view reference, TWPLinkedFileKind kind,
                    std::string& bytes);

}  // namespace ov
