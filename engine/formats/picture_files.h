// TWPPictureFiles: the pictures of a document saved as an HTML page, written as files in a
// folder beside the page ("<page name>_files/"), PNG and JPEG as they are, each referenced by
// its path relative to the page.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <unordered_map>

#include "engine/model/data_collection.h"

namespace ov {

class TWPCustomTextWriter;
class TWPTextObj;

// The files a save makes are named "obraz<number>.<type>". Each save names the pictures of
// its page from 1 on, writing over the pictures the page named before (its earlier save's);
// a file of that form the page did not name is taken for the user's own and kept. Once the
// save has ended, Finish removes the pictures of the earlier save the page no longer names,
// or, when no page was written, the files this save made.
class TWPPictureFiles {
public:
    // pagePath: the file the page is saved to. The page there, if any, is read for the
    // pictures it names.
    explicit TWPPictureFiles(const std::string& pagePath);

    // The image-saving handler: before the HTML writer writes a picture, its file is written
    // and the picture takes the file's relative path as its source; a picture without data of
    // its own (a linked one) keeps its source. Other writers are left alone.
    void Prepare(TWPCustomTextWriter* writer, TWPTextObj& object, bool& dontSave);
    // After the picture was written: it gets its own source back, so that saving does not
    // change the document.
    void AfterSaving(TWPCustomTextWriter* writer, TWPTextObj& object);
    // After the save, whether it wrote the page or not; never fails (a file that cannot be
    // removed stays).
    void Finish() noexcept;

    // The folder the pictures go to, and its name as the page refers to it.
    const std::string& Folder() const { return folder_; }
    const std::string& RelativeFolder() const { return relative_; }

private:
    std::string page_;
    std::string folder_;
    std::string relative_;
    // The page before the save: whether it was there and which file it was (a page written
    // replaces it by another file).
    bool pageExisted_ = false;
    uint64_t pageDevice_ = 0, pageInode_ = 0;
    std::set<std::string> earlier_;  // the files of the folder the page named before the save
    std::set<std::string> named_;    // the files this save's page names
    std::set<std::string> created_;  // of those, the ones that were not there before
    int32_t next_ = 1;               // the number the next picture's name tries first
    std::unordered_map<const TWPTextObj*, std::string> ownSources_;
};

// Binds a TWPPictureFiles to the second pair of a document's image-saving handlers for the
// time of one save, and gives the handlers back their earlier values at its end, when the
// pictures are finished (TWPPictureFiles::Finish).
class TWPPictureFilesScope {
public:
    TWPPictureFilesScope(TWPRTFDataCollection& document, const std::string& pagePath);
    ~TWPPictureFilesScope();
    TWPPictureFilesScope(const TWPPictureFilesScope&) = delete;
    TWPPictureFilesScope& operator=(const TWPPictureFilesScope&) = delete;

private:
    TWPRTFDataCollection& document_;
    TWPPictureFiles files_;
    TWPRTFDataCollection::TPrepareImageForSavingEvent earlierPrepare_;
    TWPRTFDataCollection::TAfterImageSavingEvent earlierAfter_;
};

}  // namespace ov
