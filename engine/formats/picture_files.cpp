#include "engine/formats/picture_files.h"

#include <filesystem>
#include <system_error>

#include "engine/formats/html_writer.h"
#include "engine/model/data_collection.h"
#include "engine/model/text_obj.h"
#include "engine/model/wp_object.h"
#include "platform/core/exception.h"

namespace ov {

TWPPictureFiles::TWPPictureFiles(const std::string& pagePath)
{
    const std::filesystem::path page(pagePath);
    relative_ = page.stem().string() + "_files";
    folder_ = (page.parent_path() / relative_).string();
}

void TWPPictureFiles::Prepare(TWPCustomTextWriter* writer, TWPTextObj& object, bool& dontSave)
{
    if (dontSave || dynamic_cast<TWPHTMLWriter*>(writer) == nullptr) return;
    auto* picture = dynamic_cast<TWPObject*>(object.GetEmbeddedObject().get());
    if (picture == nullptr || !picture->IsPicture()) return;
    std::error_code error;
    std::filesystem::create_directories(folder_, error);
    if (error) throw Exception("Nie można utworzyć folderu \"" + folder_ + "\": " + error.message());
    // A new name for each picture: files of an earlier save are never overwritten.
    const std::string written = picture->SaveToFileUnique(folder_, "obraz", "%d");
    if (written.empty()) return;
    ownSources_.emplace(&object, object.Source());
    object.SetSource(relative_ + "/" + std::filesystem::path(written).filename().string());
}

void TWPPictureFiles::AfterSaving(TWPCustomTextWriter* /*writer*/, TWPTextObj& object)
{
    const auto own = ownSources_.find(&object);
    if (own == ownSources_.end()) return;
    object.SetSource(own->second);
    ownSources_.erase(own);
}

TWPPictureFilesScope::TWPPictureFilesScope(TWPRTFDataCollection& document, const std::string& pagePath)
    : document_(document),
      files_(pagePath),
      earlierPrepare_(document.OnPrepareImageForSaving[1]),
      earlierAfter_(document.OnAfterImageSaving[1])
{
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
}

}  // namespace ov
