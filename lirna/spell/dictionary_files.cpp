// Names of the dictionary's files.
#include "lirna/spell/dictionary_files.h"

namespace ov::lirna {

// Cuts the file name at its last dot, when it has one, and appends the given ending.
std::string DictionarySibling(const std::string& dicFileName, const std::string& extension)
{
    const size_t slash = dicFileName.find_last_of('/');
    const size_t dot = dicFileName.find_last_of('.');
    // A dot in a folder's name does not count: "/a.b/pl" with ".idx" gives "/a.b/pl.idx".
    const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    return (hasExtension ? dicFileName.substr(0, dot) : dicFileName) + extension;
}

}  // namespace ov::lirna
