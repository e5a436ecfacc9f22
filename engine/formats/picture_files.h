// TWPPictureFiles: the pictures of a document saved as an HTML page, written as files in a
// folder beside the page ("<page name>_files/"), PNG and JPEG as they are, each referenced by
// its path relative to the page.
#pragma once

#include <string>
#include <unordered_map>

#include "engine/model/data_collection.h"

namespace ov {

class TWPCustomTextWriter;
class TWPTextObj;

class TWPPictureFiles {
public:
    // pagePath: the file the page is saved to.
    explicit TWPPictureFiles(const std::string& pagePath);

    // The image-saving handler: before the HTML writer writes a picture, its file is written
    // and the picture takes the file's relative path as its source; a picture without data of
    // its own (a linked one) keeps its source. Other writers are left alone.
    void Prepare(TWPCustomTextWriter* writer, TWPTextObj& object, bool& dontSave);
    // After the picture was written: it gets its own source back, so that saving does not
    // change the document.
    void AfterSaving(TWPCustomTextWriter* writer, TWPTextObj& object);

    // The folder the pictures go to, and its name as the page refers to it.
    const std::string& Folder() const { return folder_; }
    const std::string& RelativeFolder() const { return relative_; }

private:
    std::string folder_;
    std::string relative_;
    std::unordered_map<const TWPTextObj*, std::string> ownSources_;
};

// Binds a TWPPictureFiles to the second pair of a document's image-saving handlers for the
// time of one save, and gives the handlers back their earlier values at its end.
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
