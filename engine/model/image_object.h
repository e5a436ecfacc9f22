// TWPOImage: the embedded object that holds a picture (bitmap, Windows or enhanced metafile,
// JPEG, PNG or GIF): its data in the object stream, painting, RTF picture groups and files.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/model/wp_object.h"
#include "platform/gfx/color.h"
#include "platform/gfx/picture.h"

namespace ov {

class TGraphic;

class TWPOImage : public TWPObject {
public:
    // Pictures larger than this are not taken from RTF picture data.
    static constexpr size_t kMaxRTFPictureBytes = size_t(64) << 20;

    explicit TWPOImage(TWPRTFDataCollection* rtfData);

    // --- published properties ---
    std::string FileName;
    std::string URL;
    bool Transparent = false;
    TColor TransparentColor = clWhite;

    // The class name or a picture format: "WMF", "EMF", "BMP", "GIF", "PNG", "JPG", "JPEG".
    static bool SupportsFormatName(std::string_view name);

    // --- the picture ---
    TGraphic* Graphic() const { return picture_.Graphic(); }
    // Takes the graphic; nil empties the picture. The kept data goes.
    void SetPicture(std::unique_ptr<TGraphic> graphic);
    const std::string& KeptData() const { return kept_; }
    bool PaintFailed() const { return paintFailed_; }

    // --- TWPObject ---
    std::string ClassName() const override { return "TWPOImage"; }
    bool HasBitmapGraphic() const override;
    bool SupportsFormat(std::string_view name) const override { return SupportsFormatName(name); }
    std::shared_ptr<TWPObject> CreateSame(TWPRTFDataCollection* document) const override;
    std::string GetFormatName() const override;
    bool IsPicture() const override { return true; }
    void ConvertToJPEG() override;
    bool LoadGraphicFromStream(std::string_view bytes) override;
    bool SaveGraphicToStream(std::string& out) const override;
    bool GetGraphicPixelSize(int32_t& width, int32_t& height) const override;
    void WriteProperties(TWPPropertyWriter& writer) const override;
    bool ReadProperty(const std::string& name, const TWPPropertyValue& value) override;
    std::string SaveToFileUnique(const std::string& folder, const std::string& name,
                                 const std::string& numberFormat) override;
    void Paint(TCanvas& canvas, const TRect& rect, uint32_t modes, const TWPTextObj* textObject) override;
    bool LoadFromRTFData(const TWPReadPictData& data) override;
    bool WriteRTF(IWPRTFOutput& output, const TWPTextObj* textObject, bool binary, uint32_t saveOptions) override;
    // A JPEG as \jpegblip, a PNG (or GIF) with kept data as \pngblip; False when it wrote
    // nothing.
    virtual bool WriteRTFPicture(IWPRTFOutput& output, const TWPTextObj* textObject, bool binary);

private:
    void PaintForPDF(TCanvas& canvas, const TRect& rect);

    TPicture picture_;
    std::string kept_;  // the PNG bytes as loaded, or the JPEG made by ConvertToJPEG
    bool paintFailed_ = false;
    int32_t pdfExportNumber_ = 0;
    int32_t pdfImageNumber_ = 0;
};

// The counter formatted by a format text with one integer conversion ("%d", "%03d", "%x");
// a format text with anything else in place of that one conversion counts as "%d".
std::string FormatFileCounter(const std::string& numberFormat, int32_t counter);

}  // namespace ov
