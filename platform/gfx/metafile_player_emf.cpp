// TMetafilePlayer: the records of enhanced metafiles.
#include "platform/gfx/metafile_player.h"

#include <cmath>
#include <cstring>

#include "platform/core/unicode.h"
#include "platform/gfx/byte_reader.h"

namespace ov {

namespace {

// Plays enhanced metafile records one at a time. PlayEmf picks a case by record type, reads the
// fields through a byte reader in the order they are stored, and turns them into changes of shared
// state or into drawing calls. Records must be played in file order, because each one relies on
// the mapping, colours, selected objects and path left by those before it. Create records fill
// objects_, select records look there, and path records gather figures that a later fill, stroke
// or clip record uses up. Many cases read all their fields first and test the reader once, so that
// a short record changes nothing.
enum : uint32_t {
    EMR_POLYBEZIER = 2,
    EMR_POLYGON = 3,
    EMR_POLYLINE = 4,
    EMR_POLYBEZIERTO = 5,
    EMR_POLYLINETO = 6,
    EMR_POLYPOLYLINE = 7,
    EMR_POLYPOLYGON = 8,
    EMR_SETWINDOWEXTEX = 9,
    EMR_SETWINDOWORGEX = 10,
    EMR_SETVIEWPORTEXTEX = 11,
    EMR_SETVIEWPORTORGEX = 12,
    EMR_SETPIXELV = 15,
    EMR_SETMAPMODE = 17,
    EMR_SETBKMODE = 18,
    EMR_SETTEXTALIGN = 22,
    EMR_SETTEXTCOLOR = 24,
    EMR_SETBKCOLOR = 25,
    EMR_MOVETOEX = 27,
    EMR_EXCLUDECLIPRECT = 29,
    EMR_INTERSECTCLIPRECT = 30,
    EMR_SAVEDC = 33,
    EMR_RESTOREDC = 34,
    EMR_SETWORLDTRANSFORM = 35,
    EMR_MODIFYWORLDTRANSFORM = 36,
    EMR_SELECTOBJECT = 37,
    EMR_CREATEPEN = 38,
    EMR_CREATEBRUSHINDIRECT = 39,
    EMR_DELETEOBJECT = 40,
    EMR_ELLIPSE = 42,
    EMR_RECTANGLE = 43,
    EMR_ROUNDRECT = 44,
    EMR_CREATEPALETTE = 49,
    EMR_LINETO = 54,
    EMR_BEGINPATH = 59,
    EMR_ENDPATH = 60,
    EMR_CLOSEFIGURE = 61,
    EMR_FILLPATH = 62,
    EMR_STROKEANDFILLPATH = 63,
    EMR_STROKEPATH = 64,
    EMR_SELECTCLIPPATH = 67,
    EMR_ABORTPATH = 68,
    EMR_EXTSELECTCLIPRGN = 75,
    EMR_BITBLT = 76,
    EMR_STRETCHBLT = 77,
    EMR_STRETCHDIBITS = 81,
    EMR_EXTCREATEFONTINDIRECTW = 82,
    EMR_EXTTEXTOUTW = 84,
    EMR_POLYBEZIER16 = 85,
    EMR_POLYGON16 = 86,
    EMR_POLYLINE16 = 87,
    EMR_POLYBEZIERTO16 = 88,
    EMR_POLYLINETO16 = 89,
    EMR_POLYPOLYLINE16 = 90,
    EMR_POLYPOLYGON16 = 91,
    EMR_CREATEMONOBRUSH = 93,
    EMR_CREATEDIBPATTERNBRUSHPT = 94,
    EMR_EXTCREATEPEN = 95,
};

// High bit of an object index. With it set, the rest is a stock object number: 0x80000007 selects
// stock object 7 and never looks in objects_.
constexpr uint32_t kStockObject = 0x80000000u;
// Create records with a larger index are dropped, which bounds the keys of objects_.
constexpr uint32_t kMaxObjectIndex = 0xFFFF;
// With this option the string holds glyph numbers of one particular font instead of characters, so
// PlayEmf does not draw it as text.
constexpr uint32_t ETO_GLYPH_INDEX = 0x10;

// Copies the bits with memcpy because reading the integer through a float pointer would break the
// aliasing rules. The result can be infinite or NaN, so callers have to test it.
double ReadFloat(TByteReader& r)
{
    const uint32_t bits = r.U32();
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return double(f);
}

// count points of 16 or 32 bits each coordinate, or nothing when the record is too short.
std::vector<TMetafilePlayer::TPointD> ReadPoints(TByteReader& r, uint32_t count, bool small)
{
    std::vector<TMetafilePlayer::TPointD> points;
    // Testing before reserve keeps a huge count in a short record from allocating memory. Callers
    // test for an empty result as well as for a failed reader.
    if (!r.Has(count, small ? 4 : 8)) return points;
    points.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        const double x = small ? r.I16() : r.I32();
        const double y = small ? r.I16() : r.I32();
        points.push_back({x, y});
    }
    return points;
}

// The part [offset, offset + size) of a record, empty when it is not inside.
std::span<const uint8_t> Part(std::span<const uint8_t> record, uint32_t offset, uint32_t size)
{
    // The size is compared with what is left after offset, because offset + size could wrap in 32
    // bits: 0xFFFFFFF0 + 0x20 would give 0x10 and seem to fit.
    if (offset > record.size() || size > record.size() - offset) return {};
    return record.subspan(offset, size);
}

}  // namespace

// Fixed fields are read in sequence from record.Params, while strings, spacing arrays and bitmaps
// named by an offset are cut out of record.Bytes.
void TMetafilePlayer::PlayEmf(const TMetafileRecord& record)
{
    TByteReader r(record.Params);
    // Takes the points by value, so the caller's logical points survive the mapping. The Bezier
    // case below needs them afterwards.
    const auto mapAll = [this](std::vector<TPointD> points) {
        for (TPointD& p : points) p = MapD(p.X, p.Y);
        return points;
    };
    switch (record.Type) {
    case EMR_SETWINDOWEXTEX:
    case EMR_SETWINDOWORGEX:
    case EMR_SETVIEWPORTEXTEX:
    case EMR_SETVIEWPORTORGEX: {
        // Declarators in one declaration are evaluated from left to right, so x is surely read
        // before y. Two reads as arguments of one function call would have no fixed order.
        const double x = r.I32(), y = r.I32();
        if (r.Failed()) return;
        if (record.Type == EMR_SETWINDOWEXTEX) state_.WinExtX = x, state_.WinExtY = y;
        if (record.Type == EMR_SETWINDOWORGEX) state_.WinOrgX = x, state_.WinOrgY = y;
        if (record.Type == EMR_SETVIEWPORTEXTEX) state_.VpExtX = x, state_.VpExtY = y;
        if (record.Type == EMR_SETVIEWPORTORGEX) state_.VpOrgX = x, state_.VpOrgY = y;
        // Every case that changes the window, viewport, map mode or world transform calls this
        // before it returns.
        UpdateTransform();
        return;
    }
    case EMR_SETMAPMODE: {
        const uint32_t mode = r.U32();
        // Modes 1 to 8 are the ones Windows defines; any other value leaves the current mode in
        // place.
        if (!r.Failed() && mode >= 1 && mode <= 8) state_.MapMode = mode, UpdateTransform();
        return;
    }
    case EMR_SETWORLDTRANSFORM:
    case EMR_MODIFYWORLDTRANSFORM: {
        TXForm x;
        x.eM11 = ReadFloat(r), x.eM12 = ReadFloat(r), x.eM21 = ReadFloat(r), x.eM22 = ReadFloat(r);
        x.eDx = ReadFloat(r), x.eDy = ReadFloat(r);
        // The set record carries no mode field, so it is handled as mode 4, plain replacement.
        const uint32_t mode = record.Type == EMR_SETWORLDTRANSFORM ? 4 : r.U32();
        if (r.Failed()) return;
        // One infinite or NaN element would spoil every coordinate mapped afterwards, so the whole
        // record is dropped.
        for (double v : {x.eM11, x.eM12, x.eM21, x.eM22, x.eDx, x.eDy}) {
            if (!std::isfinite(v)) return;
        }
        // Mode 1 resets to identity, 2 applies the new transform before the current one, 3 after
        // it, and 4 replaces it. With a current scale of 2 and a new shift of 10, x = 5 becomes 30
        // in mode 2 and 20 in mode 3. Other modes leave World as it was.
        if (mode == 1) state_.World = TXForm {};
        if (mode == 2) state_.World = x.Then(state_.World);
        if (mode == 3) state_.World = state_.World.Then(x);
        if (mode == 4) state_.World = x;
        UpdateTransform();
        return;
    }
    case EMR_SETBKMODE:
        state_.BkMode = int32_t(r.U32());
        return;
    case EMR_SETTEXTALIGN:
        state_.TextAlign = r.U32();
        return;
    case EMR_SETTEXTCOLOR:
        state_.TextColor = r.U32();
        return;
    case EMR_SETBKCOLOR:
        state_.BkColor = r.U32();
        return;
    case EMR_SAVEDC:
        SaveState();
        return;
    case EMR_RESTOREDC: {
        // Read as signed because Windows counts back through the saved states with negative
        // levels, -1 being the latest.
        const int32_t level = r.I32();
        if (!r.Failed()) RestoreState(level);
        return;
    }
    case EMR_CREATEPEN:
    case EMR_EXTCREATEPEN:
    case EMR_CREATEBRUSHINDIRECT:
    case EMR_CREATEMONOBRUSH:
    case EMR_CREATEDIBPATTERNBRUSHPT:
    case EMR_EXTCREATEFONTINDIRECTW:
    case EMR_CREATEPALETTE: {
        const uint32_t index = r.U32();
        // Starts with default values. A palette has no branch below, so it is stored in that form
        // and its index still exists.
        TObject object;
        if (record.Type == EMR_CREATEPEN) {
            object.Kind = TKind::Pen;
            object.Pen.Style = r.U32();
            object.Pen.Width = r.I32();
            // The pen width is stored as a point; its y half is read only to reach the colour.
            r.I32();
            object.Pen.Color = r.U32();
        } else if (record.Type == EMR_EXTCREATEPEN) {
            r.Skip(16);  // the pattern bitmap's offsets and sizes
            object.Kind = TKind::Pen;
            object.Pen.Style = r.U32();
            object.Pen.Width = r.I32();
            // The brush style of the extended pen, passed over to reach the colour.
            r.U32();
            object.Pen.Color = r.U32();
        } else if (record.Type == EMR_CREATEBRUSHINDIRECT) {
            object.Kind = TKind::Brush;
            object.Brush.Style = r.U32();
            object.Brush.Color = r.U32();
            object.Brush.Hatch = r.U32();
        } else if (record.Type == EMR_CREATEMONOBRUSH || record.Type == EMR_CREATEDIBPATTERNBRUSHPT) {
            object.Kind = TKind::Brush;
            // The pattern bitmap is not read. The brush keeps only this style, with default colour
            // and hatch.
            object.Brush.Style = 3;
        } else if (record.Type == EMR_EXTCREATEFONTINDIRECTW) {
            object.Kind = TKind::Font;
            object.Font.Height = r.I32();
            r.Skip(12);  // width, escapement, orientation
            object.Font.Weight = r.I32();
            object.Font.Italic = r.U8() != 0;
            object.Font.Underline = r.U8() != 0;
            object.Font.StrikeOut = r.U8() != 0;
            object.Font.Charset = r.U8();
            // Output precision, clipping precision, quality and pitch, one byte each.
            r.Skip(4);
            std::u16string face;
            // The name field holds at most 32 units and may fill them with no closing zero.
            // Nothing is read after it, so stopping early needs no skip.
            for (int i = 0; i < 32; ++i) {
                const char16_t c = char16_t(r.U16());
                if (c == 0) break;
                face.push_back(c);
            }
            object.Font.Face = Utf16ToUtf8(face);
        }
        // One test serves all the branches above: a short record or an index above the limit
        // leaves the table, and any older object under that index, untouched.
        if (r.Failed() || index > kMaxObjectIndex) return;
        objects_[index] = object;
        return;
    }
    case EMR_SELECTOBJECT: {
        const uint32_t index = r.U32();
        if (r.Failed()) return;
        if (index & kStockObject) {
            SelectStock(index & ~kStockObject);
        } else if (auto it = objects_.find(index); it != objects_.end()) {
            Select(it->second);
        }
        return;
    }
    case EMR_DELETEOBJECT:
        objects_.erase(r.U32());
        return;
    case EMR_MOVETOEX: {
        // MoveTo and LineTo are given logical coordinates, unlike Polyline and Polygons, which get
        // points already mapped.
        const double x = r.I32(), y = r.I32();
        if (!r.Failed()) MoveTo(x, y);
        return;
    }
    case EMR_LINETO: {
        const double x = r.I32(), y = r.I32();
        if (!r.Failed()) LineTo(x, y);
        return;
    }
    case EMR_SETPIXELV: {
        const int32_t x = r.I32(), y = r.I32();
        const uint32_t color = r.U32();
        if (r.Failed()) return;
        const TPoint p = Map(x, y);
        // Only the low 24 bits of a Windows colour value hold red, green and blue.
        canvas_.SetPixel(p.X, p.Y, color & 0xFFFFFF);
        return;
    }
    case EMR_RECTANGLE:
    case EMR_ELLIPSE:
    case EMR_ROUNDRECT: {
        const double left = r.I32(), top = r.I32(), right = r.I32(), bottom = r.I32();
        // The corner size stays zero unless the record is a rounded rectangle, the only one of the
        // three that stores it.
        double cw = 0, ch = 0;
        if (record.Type == EMR_ROUNDRECT) cw = r.I32(), ch = r.I32();
        if (r.Failed()) return;
        // The first argument picks the figure: 0 rectangle, 1 rounded rectangle, 2 ellipse.
        Shape(record.Type == EMR_RECTANGLE       ? 0
                  : record.Type == EMR_ROUNDRECT ? 1
                                                 : 2,
              left, top, right, bottom, cw, ch);
        return;
    }
    case EMR_POLYGON:
    case EMR_POLYLINE:
    case EMR_POLYBEZIER:
    case EMR_POLYBEZIERTO:
    case EMR_POLYLINETO:
    case EMR_POLYGON16:
    case EMR_POLYLINE16:
    case EMR_POLYBEZIER16:
    case EMR_POLYBEZIERTO16:
    case EMR_POLYLINETO16: {
        // The 16-bit variants are numbered 85 to 89 and the 32-bit ones 2 to 6, so one comparison
        // tells them apart.
        const bool small = record.Type >= EMR_POLYBEZIER16;
        r.Skip(16);  // bounds
        const uint32_t count = r.U32();
        auto points = ReadPoints(r, count, small);
        if (r.Failed() || points.empty()) return;
        // Both groups run in the same order, so a shift turns a 16-bit type into its 32-bit twin:
        // 86 - 85 + 2 = 3, a polygon.
        const uint32_t kind = small ? record.Type - EMR_POLYBEZIER16 + EMR_POLYBEZIER : record.Type;
        if (kind == EMR_POLYGON) {
            Polygons({mapAll(points)}, true, true);
        } else if (kind == EMR_POLYLINE) {
            Polyline(mapAll(points));
        } else if (kind == EMR_POLYBEZIER || kind == EMR_POLYBEZIERTO) {
            Beziers(mapAll(points), kind == EMR_POLYBEZIERTO);
            // The current position is kept in logical units, so it comes from the unmapped points.
            // A plain Bezier record does not move it.
            if (kind == EMR_POLYBEZIERTO) state_.CurX = points.back().X, state_.CurY = points.back().Y;
        } else {
            for (const TPointD& p : points) LineTo(p.X, p.Y);
        }
        return;
    }
    case EMR_POLYPOLYLINE:
    case EMR_POLYPOLYGON:
    case EMR_POLYPOLYLINE16:
    case EMR_POLYPOLYGON16: {
        const bool small = record.Type >= EMR_POLYPOLYLINE16;
        r.Skip(16);
        const uint32_t parts = r.U32(), total = r.U32();
        // Checks that all the counts are present before a vector of that length is allocated.
        if (r.Failed() || !r.Has(parts, 4)) return;
        std::vector<uint32_t> counts(parts);
        // The sum has 64 bits because 32 could wrap to a false match: 0xFFFFFFFF + 6 would give 5.
        uint64_t sum = 0;
        for (uint32_t& c : counts) sum += (c = r.U32());
        // The slices below are cut by these counts, so a sum other than total could take them past
        // the end of the points.
        if (sum != total) return;
        auto points = ReadPoints(r, total, small);
        if (points.size() != total) return;
        std::vector<std::vector<TPointD>> polygons;
        size_t at = 0;
        // Cuts the flat list into parts. Counts of 3 and 4 give points 0 to 2, then 3 to 6.
        for (uint32_t c : counts) {
            std::vector<TPointD> part(points.begin() + long(at), points.begin() + long(at + c));
            at += c;
            polygons.push_back(mapAll(std::move(part)));
        }
        if (record.Type == EMR_POLYPOLYGON || record.Type == EMR_POLYPOLYGON16) {
            Polygons(polygons, true, true);
        } else {
            for (const auto& line : polygons) Polyline(line);
        }
        return;
    }
    case EMR_BEGINPATH:
        // A new path discards the figures of an earlier one that was never drawn.
        inPath_ = true;
        path_.clear();
        return;
    case EMR_ENDPATH:
        // The figures stay in path_ for the fill, stroke or clip record that follows; only an
        // abort throws them away.
        inPath_ = false;
        return;
    case EMR_ABORTPATH:
        inPath_ = false;
        path_.clear();
        return;
    case EMR_CLOSEFIGURE:
        // Closes the latest figure only; with no figure yet there is nothing to mark.
        if (!path_.empty()) path_.back().Closed = true;
        return;
    case EMR_FILLPATH:
        // The first flag asks for the fill, the second for the outline.
        DrawPath(true, false);
        return;
    case EMR_STROKEANDFILLPATH:
        DrawPath(true, true);
        return;
    case EMR_STROKEPATH:
        DrawPath(false, true);
        return;
    case EMR_SELECTCLIPPATH:
        // The clip is narrowed to the rectangle around the path, not to its outline. An empty path
        // leaves the clip as it was.
        if (!path_.empty()) canvas_.IntersectClipRect(PathBounds());
        path_.clear();
        inPath_ = false;
        return;
    case EMR_INTERSECTCLIPRECT:
    case EMR_EXCLUDECLIPRECT: {
        const double left = r.I32(), top = r.I32(), right = r.I32(), bottom = r.I32();
        if (r.Failed()) return;
        const TRect clip = MapRect(left, top, right, bottom);
        if (record.Type == EMR_INTERSECTCLIPRECT)
            canvas_.IntersectClipRect(clip);
        else
            canvas_.ExcludeClipRect(clip);
        return;
    }
    case EMR_EXTSELECTCLIPRGN: {
        const uint32_t size = r.U32(), mode = r.U32();
        if (r.Failed()) return;
        constexpr uint32_t RGN_AND = 1, RGN_COPY = 5;
        // Copy replaces the clip, so the old one is dropped before the new bounds are intersected.
        // A copy without region data, size below 32, therefore just removes the clip.
        if (mode == RGN_COPY) ResetClip();
        if ((mode == RGN_COPY || mode == RGN_AND) && size >= 32) {
            r.Skip(16);  // header size, type, count, data size
            // Braces guarantee evaluation from left to right, so the four reads land in left, top,
            // right and bottom.
            const TRect bound {r.I32(), r.I32(), r.I32(), r.I32()};
            // Region bounds are in device units, hence DeviceToCanvas and not MapRect. The single
            // rectangles of the region are not read.
            if (!r.Failed()) canvas_.IntersectClipRect(DeviceToCanvas(bound));
        }
        return;
    }
    case EMR_EXTTEXTOUTW: {
        r.Skip(16 + 12);  // bounds, graphics mode, scales
        const int32_t x = r.I32(), y = r.I32();
        const uint32_t chars = r.U32(), offString = r.U32(), options = r.U32();
        const TRect rect {r.I32(), r.I32(), r.I32(), r.I32()};
        const uint32_t offDx = r.U32();
        // Bounding chars by the record size also keeps the products below from wrapping:
        // 0x80000001 * 2 would come out as 2 in 32 bits.
        if (r.Failed() || (options & ETO_GLYPH_INDEX) || chars > record.Bytes.size()) return;
        const auto stringBytes = Part(record.Bytes, offString, chars * 2);
        // Part gives an empty span when the string lies outside the record. Zero characters pass,
        // so a record with only a rectangle still reaches Text.
        if (stringBytes.size() != size_t(chars) * 2) return;
        std::u16string text;
        TByteReader s(stringBytes);
        for (uint32_t i = 0; i < chars; ++i) text.push_back(char16_t(s.U16()));
        std::vector<int32_t> dx;
        if (offDx != 0) {
            TByteReader d(Part(record.Bytes, offDx, chars * 4));
            for (uint32_t i = 0; i < chars && !d.Failed(); ++i) dx.push_back(d.I32());
            // An incomplete array is discarded whole, so Text gets either one advance for each
            // character or none.
            if (d.Failed()) dx.clear();
        }
        // An empty or inverted rectangle counts as none.
        const bool hasRect = rect.Right > rect.Left && rect.Bottom > rect.Top;
        Text(x, y, text, dx, options, hasRect ? &rect : nullptr);
        return;
    }
    case EMR_BITBLT:
    case EMR_STRETCHBLT: {
        r.Skip(16);
        const int32_t xDest = r.I32(), yDest = r.I32(), cxDest = r.I32(), cyDest = r.I32();
        const uint32_t rop = r.U32();
        const int32_t xSrc = r.I32(), ySrc = r.I32();
        r.Skip(24 + 4 + 4);  // source transform, background colour, usage
        const uint32_t offBmi = r.U32(), cbBmi = r.U32(), offBits = r.U32(), cbBits = r.U32();
        // A plain blit stores no source size, so it copies one to one; the stretching record adds
        // its own size at the end.
        int32_t cxSrc = cxDest, cySrc = cyDest;
        if (record.Type == EMR_STRETCHBLT) cxSrc = r.I32(), cySrc = r.I32();
        if (r.Failed()) return;
        // Widened to double before adding, as the sum of two 32-bit integers could overflow.
        const TRect dest = MapRect(xDest, yDest, double(xDest) + cxDest, double(yDest) + cyDest);
        // Without a source bitmap the raster operation alone decides: a fill with the brush, black
        // or white. Other operations draw nothing here, and with a bitmap the operation is not
        // consulted.
        if (cbBmi == 0) {
            constexpr uint32_t PATCOPY = 0x00F00021, BLACKNESS = 0x00000042, WHITENESS = 0x00FF0062;
            if (rop == PATCOPY) FillRect(dest);
            if (rop == BLACKNESS || rop == WHITENESS) {
                canvas_.Brush() = {rop == BLACKNESS ? clBlack : clWhite, bsSolid};
                canvas_.FillRect(dest);
            }
            return;
        }
        Bitmap(dest, Part(record.Bytes, offBmi, cbBmi), Part(record.Bytes, offBits, cbBits), xSrc, ySrc, cxSrc, cySrc,
               false);
        return;
    }
    case EMR_STRETCHDIBITS: {
        r.Skip(16);
        const int32_t xDest = r.I32(), yDest = r.I32(), xSrc = r.I32(), ySrc = r.I32(), cxSrc = r.I32(),
                      cySrc = r.I32();
        const uint32_t offBmi = r.U32(), cbBmi = r.U32(), offBits = r.U32(), cbBits = r.U32();
        r.Skip(8);  // usage, raster operation
        // This record keeps the destination size at its end, far from the destination position.
        const int32_t cxDest = r.I32(), cyDest = r.I32();
        if (r.Failed()) return;
        const TRect dest = MapRect(xDest, yDest, double(xDest) + cxDest, double(yDest) + cyDest);
        // The last argument is true for the stretch-DIB records of both metafile kinds and false
        // for the other blits.
        Bitmap(dest, Part(record.Bytes, offBmi, cbBmi), Part(record.Bytes, offBits, cbBits), xSrc, ySrc, cxSrc, cySrc,
               true);
        return;
    }
    default:
        return;  // records that draw nothing we keep, or that we do not know
    }
}

}  // namespace ov
