// Marker records in metafile output.
#include "engine/model/gdi_comments.h"

#include "platform/gfx/canvas.h"

namespace ov {

namespace {

// Builds binary marker records and writes them to a canvas as GDI comments. A record is seven
// 32-bit numbers, low byte first (kind, magic, four rectangle edges, payload length), followed by
// the payload. The Make functions return the record as a string; the Add functions build it
// through them and hand it to the canvas.
void Put(std::string& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i) out.push_back(char((v >> (8 * i)) & 0xFF));
}

std::string Header(uint32_t kind, const TRect& rect, uint32_t length)
{
    std::string out;
    out.reserve(28 + length);
    Put(out, kind);
    Put(out, kGdiCommentMagic);
    // Negative edges are stored in two's complement, so -1 becomes four 0xFF bytes.
    Put(out, uint32_t(rect.Left));
    Put(out, uint32_t(rect.Top));
    Put(out, uint32_t(rect.Right));
    Put(out, uint32_t(rect.Bottom));
    Put(out, length);
    return out;
}

void Send(TCanvas& canvas, const std::string& record)
{
    canvas.GdiComment(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(record.data()), record.size()));
}

}  // namespace

std::string MakeGdiCommentText(uint32_t kind, const TRect& rect, std::string_view text)
{
    if (!text.empty() && text.front() == '"') text.remove_prefix(1);
    // The second emptiness test matters for a text of one quote, which is already empty here.
    if (!text.empty() && text.back() == '"') text.remove_suffix(1);
    // The length includes the closing zero byte: "ab" is recorded as 3.
    std::string out = Header(kind, rect, uint32_t(text.size() + 1));
    out.append(text);
    out.push_back('\0');
    return out;
}

std::string MakeGdiCommentData(uint32_t kind, const TRect& rect, std::span<const uint8_t> data)
{
    std::string out = Header(kind, rect, uint32_t(data.size()));
    out.append(reinterpret_cast<const char*>(data.data()), data.size());
    return out;
}

void AddGdiCommentText(TCanvas& canvas, uint32_t kind, const TRect& rect, std::string_view text)
{
    Send(canvas, MakeGdiCommentText(kind, rect, text));
}

void AddGdiCommentData(TCanvas& canvas, uint32_t kind, const TRect& rect, std::span<const uint8_t> data)
{
    Send(canvas, MakeGdiCommentData(kind, rect, data));
}

}  // namespace ov
