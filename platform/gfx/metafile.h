// TMetafile: a Windows metafile (WMF, with or without its placeable header) or an enhanced
// metafile (EMF), kept as its bytes, with its frame and its records.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/gfx/graphic.h"

namespace ov {

// One record: Type is the WMF function number or the EMF record type; Bytes is the whole
// record, header included (EMF offsets count from its start); Params what follows the header
// (6 bytes in a WMF, 8 in an EMF).
struct TMetafileRecord {
    uint32_t Type = 0;
    std::span<const uint8_t> Bytes;
    std::span<const uint8_t> Params;
};

// Loading checks the header and walks every record up to the end-of-file record: a record
// that reaches past the data is damage (EInvalidGraphic). Records after the end-of-file record
// are ignored. Painting plays the records onto a canvas (see metafile_player.h).
class TMetafile : public TGraphic {
public:
    std::string FormatName() const override { return enhanced_ ? "EMF" : "WMF"; }
    bool IsMetafile() const override { return true; }
    bool Enhanced() const { return enhanced_; }

    // The picture size in hundredths of a millimetre: the EMF frame, the placeable header's
    // box, or what SetMMSize gave; Width() and Height() are it at 96 pixels per inch.
    int32_t MMWidth() const { return mmWidth_; }
    int32_t MMHeight() const { return mmHeight_; }
    // For a WMF without placeable header, whose size its carrier knows (rich text does).
    void SetMMSize(int32_t width, int32_t height);

    const std::vector<TMetafileRecord>& Records() const { return records_; }
    // A WMF's bytes without the placeable header (how rich text stores one); an EMF's bytes.
    std::span<const uint8_t> WindowsMetafileBits() const;

    // WMF: the placeable header's box (logical units) and units per inch; Inch() is 0
    // without a placeable header. The object table size from the WMF header.
    bool Placeable() const { return inch_ != 0; }
    const TRect& PlaceableBox() const { return box_; }
    int32_t Inch() const { return inch_; }
    uint32_t ObjectCount() const { return objectCount_; }
    // EMF: the bounds in device units, the frame in hundredths of a millimetre, the reference
    // device in pixels and in millimetres.
    const TRect& EmfBounds() const { return bounds_; }
    const TRect& EmfFrame() const { return frame_; }
    TSize DeviceSize() const { return device_; }
    TSize DeviceMillimeters() const { return millimeters_; }

    void Paint(TCanvas& canvas, const TRect& r) const override;

protected:
    void ReadHeader() override;
    TRasterImage DecodePixels() const override;

private:
    void ReadWmf();
    void ReadEmf();

    bool enhanced_ = false;
    int32_t mmWidth_ = 0;
    int32_t mmHeight_ = 0;
    TRect box_;
    int32_t inch_ = 0;
    uint32_t objectCount_ = 0;
    TRect bounds_;
    TRect frame_;
    TSize device_;
    TSize millimeters_;
    std::vector<TMetafileRecord> records_;
};

}  // namespace ov
