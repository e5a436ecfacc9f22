// TMetafilePlayer: the records of Windows metafiles.
#include "platform/gfx/metafile_player.h"

#include "platform/core/code_page.h"
#include "platform/core/unicode.h"
#include "platform/gfx/bitmap_graphic.h"
#include "platform/gfx/byte_reader.h"
#include "platform/gfx/graphics_error.h"

namespace ov {

namespace {

// Plays the 16-bit records of Windows metafiles into the same state, object table and drawing
// helpers that enhanced metafiles use. Parameters mostly lie in the reverse order of the drawing
// call, so y is read before x. Create records name no index: each takes the lowest free slot, and
// select and delete records refer to that slot, so a create record that cannot be used must still
// occupy one. Text is stored as bytes and decoded by the character set of the selected font, which
// makes the order of font and text records matter. Bitmaps follow their parameters directly, up to
// the end of the record.
enum : uint32_t {
    META_SAVEDC = 0x001E,
    META_CREATEPALETTE = 0x00F7,
    META_SETBKMODE = 0x0102,
    META_SETMAPMODE = 0x0103,
    META_SETTEXTALIGN = 0x012E,
    META_RESTOREDC = 0x0127,
    META_SELECTOBJECT = 0x012D,
    META_DIBCREATEPATTERNBRUSH = 0x0142,
    META_DELETEOBJECT = 0x01F0,
    META_CREATEPATTERNBRUSH = 0x01F9,
    META_SETBKCOLOR = 0x0201,
    META_SETTEXTCOLOR = 0x0209,
    META_SETWINDOWORG = 0x020B,
    META_SETWINDOWEXT = 0x020C,
    META_OFFSETWINDOWORG = 0x020F,
    META_LINETO = 0x0213,
    META_MOVETO = 0x0214,
    META_CREATEPENINDIRECT = 0x02FA,
    META_CREATEFONTINDIRECT = 0x02FB,
    META_CREATEBRUSHINDIRECT = 0x02FC,
    META_POLYGON = 0x0324,
    META_POLYLINE = 0x0325,
    META_SCALEWINDOWEXT = 0x0410,
    META_EXCLUDECLIPRECT = 0x0415,
    META_INTERSECTCLIPRECT = 0x0416,
    META_ELLIPSE = 0x0418,
    META_RECTANGLE = 0x041B,
    META_SETPIXEL = 0x041F,
    META_TEXTOUT = 0x0521,
    META_POLYPOLYGON = 0x0538,
    META_ROUNDRECT = 0x061C,
    META_PATBLT = 0x061D,
    META_CREATEREGION = 0x06FF,
    META_DIBBITBLT = 0x0940,
    META_EXTTEXTOUT = 0x0A32,
    META_DIBSTRETCHBLT = 0x0B41,
    META_STRETCHDIB = 0x0F43,
};

// Falls back to code page 1252 when the character set has no code page or an unsupported one. The
// result can have fewer units than there were bytes, since double-byte sets use two bytes for one
// character.
std::u16string DecodeText(std::span<const uint8_t> bytes, uint8_t charset)
{
    uint32_t codePage = CharsetToCodePage(charset);
    if (codePage == 0 || !IsCodePageSupported(codePage)) codePage = 1252;
    return CodePageToUtf16(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), codePage);
}

// Point arrays are stored x first, unlike the single points of other records. Too short a record
// gives an empty result, so callers compare sizes or test for empty.
std::vector<TMetafilePlayer::TPointD> ReadPoints(TByteReader& r, uint32_t count)
{
    std::vector<TMetafilePlayer::TPointD> points;
    if (!r.Has(count, 4)) return points;
    for (uint32_t i = 0; i < count; ++i) {
        const double x = r.I16();
        const double y = r.I16();
        points.push_back({x, y});
    }
    return points;
}

}  // namespace

// Pairs come as y, x and rectangles as bottom, right, top, left. The exceptions are point arrays
// and the rectangle of the extended text record, which are in natural order.
void TMetafilePlayer::PlayWmf(const TMetafileRecord& record)
{
    TByteReader r(record.Params);
    const auto mapAll = [this](std::vector<TPointD> points) {
        for (TPointD& p : points) p = MapD(p.X, p.Y);
        return points;
    };
    // Every object record takes the lowest free slot of the table, whatever its kind, so
    // that later indices stay right.
    const auto addObject = [this](const TObject& object) {
        // With slots 0 to 2 taken and 1 deleted, the next object goes into 1, not 3. When every
        // slot is taken the object is dropped.
        for (size_t i = 0; i < wmfSlots_.size(); ++i) {
            if (!wmfSlots_[i]) {
                wmfSlots_[i] = true;
                objects_[uint32_t(i)] = object;
                return;
            }
        }
    };
    switch (record.Type) {
    case META_SETWINDOWORG:
    case META_SETWINDOWEXT:
    case META_OFFSETWINDOWORG: {
        const double y = r.I16(), x = r.I16();
        if (r.Failed()) return;
        if (record.Type == META_SETWINDOWORG) state_.WinOrgX = x, state_.WinOrgY = y;
        // Moves the origin relative to its present place, where the set record replaces it.
        if (record.Type == META_OFFSETWINDOWORG) state_.WinOrgX += x, state_.WinOrgY += y;
        if (record.Type == META_SETWINDOWEXT) state_.WinExtX = x, state_.WinExtY = y;
        UpdateTransform();
        return;
    }
    case META_SCALEWINDOWEXT: {
        const double yDenom = r.I16(), yNum = r.I16(), xDenom = r.I16(), xNum = r.I16();
        // Both divisors are tested before either extent changes, so a bad record does not scale
        // one axis alone.
        if (r.Failed() || xDenom == 0 || yDenom == 0) return;
        // Multiplies and divides as doubles, so repeated scaling does not round to whole units: an
        // extent of 25 scaled by 1/2 is 12.5.
        state_.WinExtX = state_.WinExtX * xNum / xDenom;
        state_.WinExtY = state_.WinExtY * yNum / yDenom;
        UpdateTransform();
        return;
    }
    case META_SETMAPMODE:
        return;  // the window always fills the rectangle
    case META_SETBKMODE:
        state_.BkMode = r.I16();
        return;
    case META_SETTEXTALIGN:
        state_.TextAlign = r.U16();
        return;
    case META_SETBKCOLOR:
        state_.BkColor = r.U32();
        return;
    case META_SETTEXTCOLOR:
        state_.TextColor = r.U32();
        return;
    case META_SAVEDC:
        SaveState();
        return;
    case META_RESTOREDC: {
        const int16_t level = r.I16();
        if (!r.Failed()) RestoreState(level);
        return;
    }
    case META_CREATEPENINDIRECT: {
        TObject object;
        object.Kind = TKind::Pen;
        object.Pen.Style = r.U16();
        object.Pen.Width = r.I16();
        // The y half of the width point, read only to reach the colour.
        r.I16();
        object.Pen.Color = r.U32();
        // A short record still takes a slot, with an empty object. Skipping it would shift the
        // index of each object created later.
        addObject(r.Failed() ? TObject {} : object);
        return;
    }
    case META_CREATEBRUSHINDIRECT: {
        TObject object;
        object.Kind = TKind::Brush;
        object.Brush.Style = r.U16();
        object.Brush.Color = r.U32();
        object.Brush.Hatch = r.U16();
        addObject(r.Failed() ? TObject {} : object);
        return;
    }
    case META_CREATEFONTINDIRECT: {
        TObject object;
        object.Kind = TKind::Font;
        object.Font.Height = r.I16();
        r.Skip(6);  // width, escapement, orientation
        object.Font.Weight = r.I16();
        object.Font.Italic = r.U8() != 0;
        object.Font.Underline = r.U8() != 0;
        object.Font.StrikeOut = r.U8() != 0;
        object.Font.Charset = r.U8();
        // Output precision, clipping precision, quality and pitch, one byte each.
        r.Skip(4);
        std::string face;
        // The name may end with a zero, at 32 bytes or with the record itself, so running out of
        // data here is not a failure.
        while (face.size() < 32 && r.Remaining() > 0) {
            const uint8_t c = r.U8();
            if (c == 0) break;
            face.push_back(char(c));
        }
        if (r.Failed()) {
            addObject(TObject {});
            return;
        }
        // Decoded only now because the name is in the font's own character set, which is read
        // before it.
        object.Font.Face =
            Utf16ToUtf8(DecodeText({reinterpret_cast<const uint8_t*>(face.data()), face.size()}, object.Font.Charset));
        addObject(object);
        return;
    }
    case META_DIBCREATEPATTERNBRUSH:
    case META_CREATEPATTERNBRUSH: {
        TObject object;
        object.Kind = TKind::Brush;
        // The pattern is not read; the object keeps this style and holds its slot.
        object.Brush.Style = 3;
        addObject(object);
        return;
    }
    case META_CREATEPALETTE:
    case META_CREATEREGION:
        // Palettes and regions are not used for drawing, but they count in the slot numbering.
        addObject(TObject {});
        return;
    case META_SELECTOBJECT: {
        const uint16_t index = r.U16();
        if (r.Failed()) return;
        // An index with no object leaves the current selection alone.
        if (auto it = objects_.find(index); it != objects_.end()) Select(it->second);
        return;
    }
    case META_DELETEOBJECT: {
        const uint16_t index = r.U16();
        if (r.Failed() || index >= wmfSlots_.size()) return;
        // The slot flag and the table entry have to go together: the flag lets addObject use the
        // slot again, the entry is what a select record would find.
        wmfSlots_[index] = false;
        objects_.erase(index);
        return;
    }
    case META_MOVETO:
    case META_LINETO: {
        const double y = r.I16(), x = r.I16();
        if (r.Failed()) return;
        if (record.Type == META_MOVETO)
            MoveTo(x, y);
        else
            LineTo(x, y);
        return;
    }
    case META_SETPIXEL: {
        // Colour, the last argument of the call, comes first in the record.
        const uint32_t color = r.U32();
        const int16_t y = r.I16(), x = r.I16();
        if (r.Failed()) return;
        const TPoint p = Map(x, y);
        canvas_.SetPixel(p.X, p.Y, color & 0xFFFFFF);
        return;
    }
    case META_RECTANGLE:
    case META_ELLIPSE:
    case META_ROUNDRECT: {
        double ch = 0, cw = 0;
        // Corner height and width come before the rectangle, height first.
        if (record.Type == META_ROUNDRECT) ch = r.I16(), cw = r.I16();
        const double bottom = r.I16(), right = r.I16(), top = r.I16(), left = r.I16();
        if (r.Failed()) return;
        Shape(record.Type == META_RECTANGLE       ? 0
                  : record.Type == META_ROUNDRECT ? 1
                                                  : 2,
              left, top, right, bottom, cw, ch);
        return;
    }
    case META_POLYGON:
    case META_POLYLINE: {
        const uint16_t count = r.U16();
        auto points = ReadPoints(r, count);
        // Without points there is no figure to draw, so an empty array ends the record here.
        if (r.Failed() || points.empty()) return;
        if (record.Type == META_POLYGON)
            Polygons({mapAll(points)}, true, true);
        else
            Polyline(mapAll(points));
        return;
    }
    case META_POLYPOLYGON: {
        const uint16_t parts = r.U16();
        // All the counts must be present before they are read; the points of every polygon follow
        // after the last count.
        if (!r.Has(parts, 2)) return;
        std::vector<uint16_t> counts(parts);
        for (uint16_t& c : counts) c = r.U16();
        std::vector<std::vector<TPointD>> polygons;
        for (uint16_t c : counts) {
            auto points = ReadPoints(r, c);
            // A polygon cut short drops the whole record, since nothing is drawn until all parts
            // are read. A count of zero passes as an empty part.
            if (points.size() != c) return;
            polygons.push_back(mapAll(std::move(points)));
        }
        Polygons(polygons, true, true);
        return;
    }
    case META_INTERSECTCLIPRECT:
    case META_EXCLUDECLIPRECT: {
        const double bottom = r.I16(), right = r.I16(), top = r.I16(), left = r.I16();
        if (r.Failed()) return;
        const TRect clip = MapRect(left, top, right, bottom);
        if (record.Type == META_INTERSECTCLIPRECT)
            canvas_.IntersectClipRect(clip);
        else
            canvas_.ExcludeClipRect(clip);
        return;
    }
    case META_PATBLT: {
        r.U32();  // raster operation: drawn as a fill with the brush
        const double height = r.I16(), width = r.I16(), y = r.I16(), x = r.I16();
        // The sums are done in double, so x + width cannot overflow a 16-bit value.
        if (!r.Failed()) FillRect(MapRect(x, y, x + width, y + height));
        return;
    }
    case META_TEXTOUT: {
        const int16_t count = r.I16();
        if (count <= 0) return;
        const auto bytes = r.Bytes(uint64_t(count));
        // Strings are padded to an even length: 5 characters are followed by one filler byte, 4 by
        // none. Without the skip, y and x would be read one byte off.
        r.Skip(count & 1);
        const double y = r.I16(), x = r.I16();
        if (r.Failed()) return;
        Text(x, y, DecodeText(bytes, state_.Font.Charset), {}, 0, nullptr);
        return;
    }
    case META_EXTTEXTOUT: {
        const double y = r.I16(), x = r.I16();
        const int16_t count = r.I16();
        const uint16_t options = r.U16();
        TRect rect;
        // The rectangle is in the record only when one of these options is set. Reading it
        // otherwise would swallow the start of the string.
        const bool hasRect = (options & (ETO_OPAQUE | ETO_CLIPPED)) != 0;
        if (hasRect) {
            const int16_t left = r.I16(), top = r.I16(), right = r.I16(), bottom = r.I16();
            rect = {left, top, right, bottom};
        }
        if (r.Failed() || count < 0) return;
        const auto bytes = r.Bytes(uint64_t(count));
        r.Skip(count & 1);
        if (r.Failed()) return;
        const std::u16string text = DecodeText(bytes, state_.Font.Charset);
        std::vector<int32_t> dx;
        // The spacing array is optional and has one entry for each byte. It is used only when each
        // byte became one character; 4 bytes decoded to 2 characters would not match 4 advances,
        // so dx stays empty.
        if (r.Has(uint64_t(count), 2) && text.size() == size_t(count)) {
            for (int i = 0; i < count; ++i) dx.push_back(r.I16());
        }
        Text(x, y, text, dx, options, hasRect ? &rect : nullptr);
        return;
    }
    case META_STRETCHDIB:
    case META_DIBSTRETCHBLT:
    case META_DIBBITBLT: {
        r.U32();  // raster operation: drawn as a copy
        if (record.Type == META_STRETCHDIB) r.U16();  // colour usage
        int32_t srcH = 0, srcW = 0;
        // The plain blit has no source size; it takes the destination size further down, once that
        // has been read.
        if (record.Type != META_DIBBITBLT) srcH = r.I16(), srcW = r.I16();
        const int32_t srcY = r.I16(), srcX = r.I16();
        int32_t destH = r.I16(), destW = r.I16();
        const double destY = r.I16(), destX = r.I16();
        if (record.Type == META_DIBBITBLT) srcW = destW, srcH = destH;
        if (r.Failed() || r.Remaining() == 0) return;
        // The bitmap header starts where the parameters end, so all fields above must have been
        // read by now.
        const auto dib = record.Params.subspan(size_t(r.Position()));
        TRect dest = MapRect(destX, destY, destX + destW, destY + destH);
        std::span<const uint8_t> bits;
        // A malformed header makes ReadDIBInfo throw. Catching it here loses this one bitmap and
        // lets the following records play.
        try {
            const TDIBInfo info = ReadDIBInfo(dib);
            bits = dib.subspan(size_t(info.InfoSize));
        } catch (const EInvalidGraphic&) {
            return;
        }
        Bitmap(dest, dib, bits, srcX, srcY, srcW, srcH, record.Type == META_STRETCHDIB);
        return;
    }
    default:
        return;  // records that draw nothing we keep, or that we do not know
    }
}

}  // namespace ov
