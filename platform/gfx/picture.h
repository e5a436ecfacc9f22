// TPicture: one picture of any kind, or none; what an embedded picture object owns.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/core/stream.h"
#include "platform/gfx/graphic.h"

namespace ov {

class TCanvas;

class TPicture {
public:
    TPicture() = default;
    TPicture(const TPicture&) = delete;
    TPicture& operator=(const TPicture&) = delete;

    // The graphic, or nullptr when the picture is empty.
    TGraphic* Graphic() const { return graphic_.get(); }
    // Takes the graphic; nullptr empties the picture.
    void SetGraphic(std::unique_ptr<TGraphic> graphic) { graphic_ = std::move(graphic); }
    bool Empty() const { return !graphic_ || graphic_->Empty(); }
    int32_t Width() const { return graphic_ ? graphic_->Width() : 0; }
    int32_t Height() const { return graphic_ ? graphic_->Height() : 0; }

    // Reads a picture of the format ("BMP", "JPG", "PNG", "GIF", "WMF", "EMF", ...) from the
    // stream's position to its end. EInvalidGraphic for an unknown format or damaged data; the
    // picture is then unchanged.
    void LoadFromStream(std::string_view format, TStream& stream);
    // The format is the file's extension.
    void LoadFromFile(const std::string& path);
    // Writes the graphic's bytes (nothing when empty).
    void SaveToStream(TStream& stream) const;
    // Makes this a copy of source: the same kind, bytes and size.
    void Assign(const TPicture& source);
    // Draws the picture stretched into r; nothing when empty.
    void Paint(TCanvas& canvas, const TRect& r) const;

private:
    std::unique_ptr<TGraphic> graphic_;
};

}  // namespace ov
