// THyperlinks: a sheet's hyperlinks, from HLINK records and the HLINKTOOLTIP after each.
#include "workbook/reader/hyperlinks.h"

#include "workbook/reader/body_reader.h"
#include "workbook/reader/flagged_string.h"
#include "workbook/reader/formula_handler.h"
#include "platform/core/unicode.h"

#include <algorithm>
#include <cstring>

namespace ov::xls {

namespace {

constexpr uint16_t kHlinkTooltip = 0x0800;

// {79EAC9E0-BAF9-11CE-8C82-00AA004BA90B} and {00000303-0000-0000-C000-000000000046} as stored.
constexpr uint8_t kURLMoniker[16] = {0xE0, 0xC9, 0xEA, 0x79, 0xF9, 0xBA, 0xCE, 0x11,
                                     0x8C, 0x82, 0x00, 0xAA, 0x00, 0x4B, 0xA9, 0x0B};
constexpr uint8_t kFileMoniker[16] = {0x03, 0x03, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                                      0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46};

// Flag bits of the hyperlink object.
constexpr uint32_t hlHasMoniker = 0x01;
constexpr uint32_t hlAbsolute = 0x02;
constexpr uint32_t hlLocation = 0x08;
constexpr uint32_t hlDisplayName = 0x10;
constexpr uint32_t hlFrameName = 0x80;
constexpr uint32_t hlUNC = 0x100;

// A 32-bit character count (the terminating zero included), then the characters.
std::u16string CountedText(TBodyReader& body)
{
    uint32_t count = body.DWord();
    body.Check();
    // Compared with half the remaining bytes, so that doubling the count below can neither
    // overflow nor pass the end. With 7 bytes left, 3 characters are the limit.
    if (count > body.Remaining() / 2)
        body.Fail("text of " + std::to_string(count) + " characters runs past the record");
    std::span<const uint8_t> bytes = body.Bytes(size_t(count) * 2);
    std::u16string text = Utf16LEBytesToWide(bytes);
    // Up to the terminating zero; a text without one is kept whole.
    size_t zero = text.find(u'\0');
    if (zero != std::u16string::npos) text.resize(zero);
    return text;
}

// Bytes of UTF-16 text up to a terminating zero.
std::u16string ZeroEnded(std::span<const uint8_t> bytes)
{
    std::u16string text = Utf16LEBytesToWide(bytes);
    size_t zero = text.find(u'\0');
    if (zero != std::u16string::npos) text.resize(zero);
    return text;
}

}  // namespace

void THyperlink::Read(std::span<const uint8_t> data)
{
    TBodyReader body(data, "HLINK");
    // The record holds both rows before both columns.
    Row1 = body.Word();
    Row2 = body.Word();
    Col1 = body.Word();
    Col2 = body.Word();
    body.Skip(20);  // class id and stream version
    Flags = body.DWord();
    body.Check();
    // The flags alone choose the type, and the first match wins: 0x03 is a URL, 0x01 a file, 0x103
    // a UNC path and 0x08 a place in the workbook. 0x0B is still a URL, with a location besides. A
    // bit of 0x60 rules out the first three, so such a link is a workbook one if it has a location
    // and unknown otherwise.
    if (!(Flags & (0x60 | hlUNC)) && (Flags & hlHasMoniker) && (Flags & hlAbsolute))
        HyperlinkType = hltURL;
    else if (!(Flags & (0x60 | hlUNC)) && (Flags & hlHasMoniker))
        HyperlinkType = hltFile;
    else if (!(Flags & 0x60) && (Flags & (hlHasMoniker | hlAbsolute | hlUNC)) == (hlHasMoniker | hlAbsolute | hlUNC))
        HyperlinkType = hltUNC;
    else if (Flags & hlLocation)
        HyperlinkType = hltWorkbook;
    else {
        HyperlinkType = hltUnknown;
        MonikerKind = hltUnknown;
        // The cells and Flags are already set at this point, but no text is read, because the
        // layout of the rest is not known.
        Data.assign(data.begin(), data.end());
        return;
    }
    // Starts as the type the flags gave and changes only if the id below is one of the two known
    // ones. A record with flags 0x03 and the file id ends with HyperlinkType hltURL and
    // MonikerKind hltFile, and it is MonikerKind that decides how the address is read.
    MonikerKind = HyperlinkType;
    // The parts have no offsets of their own, so they must be read in stored order: description,
    // frame, target, location.
    if (Flags & hlDisplayName) Description = CountedText(body);
    if (Flags & hlFrameName) TargetFrame = CountedText(body);
    if (HyperlinkType == hltURL || HyperlinkType == hltFile) {
        std::span<const uint8_t> id = body.Bytes(16);
        body.Check();
        if (std::memcmp(id.data(), kURLMoniker, 16) == 0)
            MonikerKind = hltURL;
        else if (std::memcmp(id.data(), kFileMoniker, 16) == 0)
            MonikerKind = hltFile;
    }
    switch (MonikerKind) {
    case hltURL: {
        // This length counts bytes, while CountedText counts characters.
        uint32_t length = body.DWord();
        body.Check();
        if (length > body.Remaining()) body.Fail("URL of " + std::to_string(length) + " bytes runs past the record");
        Address = ZeroEnded(body.Bytes(length));
        break;
    }
    case hltFile: {
        // The number of parent folders to climb. With 2 and the path a.xls the address becomes
        // ..\..\a.xls.
        uint16_t up = body.Word();
        uint32_t length = body.DWord();
        body.Check();
        if (length > body.Remaining()) body.Fail("path of " + std::to_string(length) + " bytes runs past the record");
        std::span<const uint8_t> path8 = body.Bytes(length);
        // The 8-bit path ends with a zero byte.
        std::u16string path = WidenBytes(path8.first(length > 0 && path8[length - 1] == 0 ? length - 1 : length));
        body.Skip(24);  // end server, version, reserved
        uint32_t extended = body.DWord();
        body.Check();
        if (extended != 0) {
            if (extended > body.Remaining()) body.Fail("extended path runs past the record");
            // Taken before the block's own fields are read, so that reading resumes right after
            // the block even if the path inside is shorter than the block.
            size_t end = body.Position() + extended;
            uint32_t bytes = body.DWord();
            body.Skip(2);  // key value
            if (bytes > body.Remaining()) body.Fail("extended path runs past the record");
            // The UTF-16 path replaces the 8-bit one.
            path = Utf16LEBytesToWide(body.Bytes(bytes));
            body.SetPosition(end);
            body.Check();
        }
        // The address is built by appending, so text from an earlier call has to go first.
        Address.clear();
        for (uint16_t i = 0; i < up; ++i) Address += u"..\\";
        Address += path;
        break;
    }
    case hltUNC:
        // A UNC target has no id in front; its text follows directly.
        Address = CountedText(body);
        break;
    default:
        break;
    }
    if (Flags & hlLocation) {
        Location = CountedText(body);
        // A workbook link has no target of its own, so the location serves as its address. For the
        // other types the two stay apart.
        if (HyperlinkType == hltWorkbook) Address = Location;
    }
    body.Check();
}

THyperlink& THyperlinks::Add()
{
    // Each link is allocated separately, so a reference returned here stays valid when the list
    // grows.
    items_.push_back(std::make_unique<THyperlink>());
    return *items_.back();
}

void THyperlinks::ReadHLINK(TXLSStream& stream, std::span<const uint8_t> data)
{
    THyperlink& link = Add();
    link.Read(data);
    // The next record is left unread in the stream, even if it is a tooltip.
    if (link.HyperlinkType == hltUnknown) return;
    // Only peeked at, so that a record of another kind stays for the caller.
    if (stream.PeekRecordId() != kHlinkTooltip) return;
    TXLSRecord record;
    stream.ReadRecord(record, true);
    // The text starts at byte 10; a record without more than that leaves the tooltip empty.
    if (record.Data.size() > 10) link.ToolTip = ZeroEnded(std::span<const uint8_t>(record.Data).subspan(10));
}

void THyperlink::SetAddress(std::u16string_view text, TFormulaHandler& handler)
{
    Location.clear();
    const std::u16string lower = ToLower(text);
    auto starts = [&](std::u16string_view prefix) { return lower.compare(0, prefix.size(), prefix) == 0; };
    if (starts(u"http://") || starts(u"https://") || starts(u"www.") || starts(u"ftp://") || starts(u"mailto:")) {
        HyperlinkType = hltURL;
    } else if (!starts(u"\\\\")) {
        // The result is dropped, as only the check matters. It runs before the type and address
        // are assigned, so both keep their old values if it throws.
        handler.EncodeFormula(text, 0, 255);
        HyperlinkType = hltWorkbook;
        // For Sheet1!A1 the location becomes #Sheet1!A1 while Address gets the text without the
        // sign.
        Location = u"#" + std::u16string(text);
    } else {
        HyperlinkType = hltUNC;
    }
    MonikerKind = HyperlinkType;
    Address = text;
}

}  // namespace ov::xls
