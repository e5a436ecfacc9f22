/*
 * Stores the pictures of an HTML page as files in a folder beside it while the page is being
 * saved, and tidies that folder afterwards. The scope hooks into two image events of the document:
 * before an image is written its file is made and the object's source points to it, and afterwards
 * the source is put back. The scope must be made before the old page is replaced, because the old
 * page tells which picture files came from an earlier save. It must end after the new page is in
 * place, since its destructor decides by the page file which pictures to remove.
 */
#include "engine/formats/picture_files.h"

#include <cctype>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <string_view>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

#include "engine/formats/html_writer.h"
#include "engine/model/data_collection.h"
#include "engine/model/text_obj.h"
#include "engine/model/wp_object.h"
#include "platform/core/atomic_file.h"
#include "platform/core/exception.h"
#include "platform/core/file_bytes.h"

namespace ov {

namespace {

// Used both to name new files and to recognise earlier ones; after a change, pictures of older
// pages would no longer be recognised or replaced.
constexpr std::string_view kPictureName = "obraz";
// More numbers than that are not tried for one picture: the folder is full of others' files.
constexpr int32_t kMaxNameTries = 100000;

bool IsNameDigit(char c)
{
    return c >= '0' && c <= '9';
}

// A picture file's type as its name ends: a few lower-case letters or digits.
bool IsPictureType(std::string_view type)
{
    // The type becomes part of a file name, so this also keeps dots and path separators out:
    // "jpeg" passes, "svg+xml" does not.
    if (type.empty() || type.size() > 5) return false;
    for (char c : type)
        if (!IsNameDigit(c) && !(c >= 'a' && c <= 'z')) return false;
    return true;
}

// The names of picture files of a save ("obraz<number>.<type>") that a page names in a folder
// of pictures ("..._files/obraz1.png" in quotes).
std::set<std::string> NamedPictures(std::string_view html)
{
    std::set<std::string> names;
    const std::string start = "_files/" + std::string(kPictureName);
    for (size_t at = html.find(start); at != std::string_view::npos; at = html.find(start, at + 1)) {
        // Skips the 7 characters of "_files/", so the name starts at the prefix.
        const size_t name = at + 7;
        size_t end = name + kPictureName.size();
        // Numbers written by Prepare have no leading zero, so "obraz01.png" is not taken for one
        // of them.
        if (end >= html.size() || html[end] < '1' || html[end] > '9') continue;
        while (end < html.size() && IsNameDigit(html[end])) ++end;
        if (end >= html.size() || html[end] != '.') continue;
        const size_t type = end + 1;
        const size_t quote = html.find('"', type);
        if (quote == std::string_view::npos || !IsPictureType(html.substr(type, quote - type))) continue;
        names.emplace(html.substr(name, quote - name));
    }
    return names;
}

// The file as the system knows it; False when there is none.
bool FileIdentity(const std::string& path, uint64_t& device, uint64_t& inode)
{
    // Device and inode together identify a file, which lets Finish notice that another file has
    // taken the page's path.
    struct stat info { };
    if (::stat(path.c_str(), &info) != 0) return false;
    device = uint64_t(info.st_dev);
    inode = uint64_t(info.st_ino);
    return true;
}

}  // namespace

TWPPictureFiles::TWPPictureFiles(const std::string& pagePath) : page_(pagePath)
{
    const std::filesystem::path page(pagePath);
    // For "/a/list.html" this gives "list_files" and the folder "/a/list_files". Only the last
    // extension is dropped.
    relative_ = page.stem().string() + "_files";
    folder_ = (page.parent_path() / relative_).string();
    pageExisted_ = FileIdentity(page_, pageDevice_, pageInode_);
    if (!pageExisted_) return;
    try {
        const TFileBytes bytes = TFileBytes::Open(page_);
        const std::string_view html(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        std::error_code error;
        // The page may name pictures in other folders too, so only names that exist as files in
        // this folder count.
        for (const std::string& name : NamedPictures(html))
            if (std::filesystem::is_regular_file(std::filesystem::path(folder_) / name, error)) earlier_.insert(name);
    } catch (const Exception&) {
        // An old page that cannot be read names nothing: its pictures are neither written
        // over nor removed.
    }
}

void TWPPictureFiles::Prepare(TWPCustomTextWriter* writer, TWPTextObj& object, bool& dontSave)
{
    // Other writers get the object unchanged, as do objects that hold no picture with a usable
    // type and data.
    if (dontSave || dynamic_cast<TWPHTMLWriter*>(writer) == nullptr) return;
    auto* picture = dynamic_cast<TWPObject*>(object.GetEmbeddedObject().get());
    if (picture == nullptr || !picture->IsPicture()) return;
    std::string type = picture->GetFormatName();
    for (char& c : type) c = char(std::tolower(uint8_t(c)));
    std::string data;
    if (!IsPictureType(type) || !picture->SaveGraphicToStream(data)) return;
    std::error_code error;
    std::filesystem::create_directories(folder_, error);
    if (error) throw Exception("Nie można utworzyć folderu \"" + folder_ + "\": " + error.message());
    // The first free number from the last one on: the earlier save's files are written over,
    // the user's own are not.
    for (int32_t tries = 0; tries < kMaxNameTries; ++tries, ++next_) {
        const std::string name = std::string(kPictureName) + std::to_string(next_) + "." + type;
        const std::string path = folder_ + "/" + name;
        if (named_.count(name) != 0) continue;
        if (earlier_.count(name) == 0) {
            // O_EXCL makes the check and the creation one step: an existing file is somebody
            // else's, so the next number is tried. Names in earlier_ skip this, as they may be
            // replaced.
            const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (fd < 0 && errno == EEXIST) continue;
            if (fd < 0) throw EFOpenError("Cannot create file \"" + path + "\": " + std::strerror(errno));
            ::close(fd);
            // Noted before the data is written, so Finish can remove the file even if the writing
            // throws.
            created_.insert(name);
        }
        WriteFileAtomically(path, data);
        named_.insert(name);
        // The return bypasses the loop's own increment.
        ++next_;
        // An entry already present is kept, so the original source survives a second call for the
        // same object.
        ownSources_.emplace(&object, object.Source());
        object.SetSource(relative_ + "/" + name);
        return;
    }
    throw Exception("Nie można nazwać obrazu w folderze \"" + folder_ + "\": zbyt wiele plików");
}

void TWPPictureFiles::AfterSaving(TWPCustomTextWriter* /*writer*/, TWPTextObj& object)
{
    const auto own = ownSources_.find(&object);
    // Objects that Prepare left alone have no entry and keep their source.
    if (own == ownSources_.end()) return;
    object.SetSource(own->second);
    ownSources_.erase(own);
}

void TWPPictureFiles::Finish() noexcept
{
    uint64_t device = 0, inode = 0;
    // Counts the page as written only if the file is new or has another identity. The page must
    // therefore be saved by replacing the file; rewriting it in place keeps the inode.
    const bool pageWritten =
        FileIdentity(page_, device, inode) && (!pageExisted_ || device != pageDevice_ || inode != pageInode_);
    std::error_code ignored;  // a file that cannot be removed stays
    // After a successful save, earlier pictures no longer used go: with obraz1.png and obraz2.png
    // before and only obraz1.png named now, obraz2.png is removed. Otherwise the files newly
    // created by this save go, and the old page keeps its own.
    if (pageWritten) {
        for (const std::string& name : earlier_)
            if (named_.count(name) == 0) std::filesystem::remove(std::filesystem::path(folder_) / name, ignored);
    } else {
        for (const std::string& name : created_) std::filesystem::remove(std::filesystem::path(folder_) / name, ignored);
    }
    earlier_.clear();
    named_.clear();
    created_.clear();
}

TWPPictureFilesScope::TWPPictureFilesScope(TWPRTFDataCollection& document, const std::string& pagePath)
    : document_(document),
      files_(pagePath),
      earlierPrepare_(document.OnPrepareImageForSaving[1]),
      earlierAfter_(document.OnAfterImageSaving[1])
{
    // The handlers hold this object's address, so it must stay in place until the destructor has
    // taken them out again. Earlier handlers in the slot are set aside, not called.
    document_.OnPrepareImageForSaving[1] = [this](TWPCustomTextWriter* writer, TWPTextObj& object, bool& dontSave) {
        files_.Prepare(writer, object, dontSave);
    };
    document_.OnAfterImageSaving[1] = [this](TWPCustomTextWriter* writer, TWPTextObj& object) {
        files_.AfterSaving(writer, object);
    };
}

TWPPictureFilesScope::~TWPPictureFilesScope()
{
    document_.OnPrepareImageForSaving[1] = earlierPrepare_;
    document_.OnAfterImageSaving[1] = earlierAfter_;
    files_.Finish();
}

}  // namespace ov
