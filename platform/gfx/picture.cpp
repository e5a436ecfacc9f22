// TPicture: one picture of any kind, or none.
#include "platform/gfx/picture.h"

#include "platform/core/memory_stream.h"
#include "platform/gfx/graphics_error.h"
#include "platform/gfx/metafile.h"

namespace ov {

// Holds one graphic and replaces it only after the new one has loaded, so an exception on the way
// keeps the old picture. Loading from a file uses its extension as the format, and Assign copies
// by loading the source's data again.
void TPicture::LoadFromStream(std::string_view format, TStream& stream)
{
    auto graphic = CreateGraphicForFormat(format);
    if (!graphic) throw EInvalidGraphic("Unknown picture format \"" + std::string(format) + "\"");
    graphic->LoadFromStream(stream);
    graphic_ = std::move(graphic);
}

void TPicture::LoadFromFile(const std::string& path)
{
    const size_t dot = path.rfind('.');
    const size_t slash = path.find_last_of("/\\");
    // A dot before the last slash belongs to a folder: "a.b/c" has no extension.
    const std::string extension =
        dot == std::string::npos || (slash != std::string::npos && dot < slash) ? "" : path.substr(dot + 1);
    TMemoryStream stream;
    stream.LoadFromFile(path);
    LoadFromStream(extension, stream);
}

void TPicture::SaveToStream(TStream& stream) const
{
    if (graphic_) graphic_->SaveToStream(stream);
}

void TPicture::Assign(const TPicture& source)
{
    if (&source == this) return;
    if (source.Empty()) {
        graphic_.reset();
        return;
    }
    auto copy = LoadGraphic(source.graphic_->FormatName(), source.graphic_->Data());
    // The millimetre size is carried over separately, so the copy keeps it whatever the reloaded
    // data says.
    if (auto* metafile = dynamic_cast<TMetafile*>(copy.get())) {
        const auto& from = static_cast<const TMetafile&>(*source.graphic_);
        metafile->SetMMSize(from.MMWidth(), from.MMHeight());
    }
    graphic_ = std::move(copy);
}

void TPicture::Paint(TCanvas& canvas, const TRect& r) const
{
    if (!Empty()) graphic_->Paint(canvas, r);
}

}  // namespace ov
