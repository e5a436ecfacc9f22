// Files that a document names: the rules in linked_files.h, and reading within the size limit.
#include "engine/formats/linked_files.h"

#include <cerrno>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/formats/text_reader.h"
#include "platform/core/unicode.h"

namespace ov {

namespace {

int HexValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// "%20" and the like as bytes; False when the result holds a NUL, which no file name can.
bool PercentDecode(std::string_view text, std::string& out)
{
    out.clear();
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 && HexValue(text[i + 2]) >= 0) {
            c = char(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
            i += 2;
        }
        if (c == '\0') return false;
        out.push_back(c);
    }
    return true;
}

bool HasPrefixNoCase(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size() && SameAscii(text.substr(0, prefix.size()), prefix);
}

// Whether the reference starts with a URL scheme ("http:", "c:" of a drive letter, ...).
bool HasScheme(std::string_view text)
{
    const size_t colon = text.find(':');
    if (colon == std::string_view::npos || colon == 0) return false;
    for (size_t i = 0; i < colon; ++i) {
        const char c = text[i];
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (!letter && !(i > 0 && ((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.'))) return false;
    }
    return true;
}

// Whether path lies in folder or below it; both are canonical.
bool IsInside(const std::filesystem::path& path, const std::filesystem::path& folder)
{
    auto p = path.begin();
    for (auto f = folder.begin(); f != folder.end(); ++f, ++p) {
        if (f->empty()) continue;  // the empty last part of a folder ending in "/"
        if (p == path.end() || *p != *f) return false;
    }
    return true;
}

}  // namespace

int64_t MaxLinkedFileBytes(TWPLinkedFileKind kind)
{
    return kind == wplfPicture ? kMaxLinkedPictureBytes : kMaxLinkedTextBytes;
}

std::filesystem::path ResolveLinkedFile(std::string_view folder, std::string_view reference)
{
    if (folder.empty() || reference.empty()) return {};
    std::string name(reference);
    for (char& c : name)
        if (c == '\\') c = '/';
    // The query and fragment of a URL are no part of the file's name.
    name = name.substr(0, name.find_first_of("?#"));
    bool fileUrl = false;
    if (HasPrefixNoCase(name, "file:")) {
        fileUrl = true;
        name.erase(0, 5);
        if (name.rfind("//", 0) == 0) {
            // "file://host/path": only the local host; "file:////path" has an empty host too.
            const size_t slash = name.find('/', 2);
            const std::string host = name.substr(2, slash == std::string::npos ? std::string::npos : slash - 2);
            if (!host.empty() && !SameAscii(host, "localhost")) return {};
            name = slash == std::string::npos ? std::string() : name.substr(slash);
            while (name.rfind("//", 0) == 0) name.erase(0, 1);
        }
    } else if (HasScheme(name)) {
        return {};
    }
    std::string decoded;
    if (!PercentDecode(name, decoded) || decoded.empty()) return {};
    std::filesystem::path path(decoded);
    // An absolute path is refused unless it is a "file:" URL, which then must still lie in
    // the document's folder like any other reference.
    if (path.is_absolute() && !fileUrl) return {};
    std::error_code error;
    const std::filesystem::path base = std::filesystem::canonical(std::filesystem::path(folder), error);
    if (error) return {};
    const std::filesystem::path resolved = std::filesystem::canonical(path.is_absolute() ? path : base / path, error);
    if (error || !IsInside(resolved, base)) return {};
    if (!std::filesystem::is_regular_file(resolved, error) || error) return {};
    return resolved;
}

bool MayReadLinkedFiles(const TWPCustomTextReader& reader)
{
    return reader.LocalFiles && !reader.ClipboardOperation && !reader.LoadPath.empty();
}

bool ReadOpenFile(int fd, size_t size, std::string& bytes)
{
    bytes.resize(size);
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            bytes.clear();
            return false;
        }
        if (n == 0) break;  // the end of the file
        done += size_t(n);
    }
    bytes.resize(done);
    return true;
}

bool ReadLinkedFile(const TWPCustomTextReader* reader, std::string_view reference, TWPLinkedFileKind kind,
                    std::string& bytes)
{
    bytes.clear();
    if (reader == nullptr || !MayReadLinkedFiles(*reader)) return false;
    const std::filesystem::path path = ResolveLinkedFile(reader->LoadPath, reference);
    if (path.empty()) return false;
    // Not blocking: should the file have been replaced by a pipe since it was checked, the
    // open must not wait for a writer; the checks on the open file decide.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat info { };
    const int64_t limit = MaxLinkedFileBytes(kind);
    bool ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size <= limit;
    // A file that shrank meanwhile gives what it held; one that grew is cut at its size.
    if (ok) ok = ReadOpenFile(fd, size_t(info.st_size), bytes);
    ::close(fd);
    if (!ok) bytes.clear();
    return ok;
}

}  // namespace ov
