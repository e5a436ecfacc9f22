// TWPRTFReader: pictures ("pict" and the shapes around it) and linked pictures
// (INCLUDEPICTURE), which become Image text objects holding an image object.
#include <algorithm>
#include <climits>
#include <cstdlib>

#include "engine/formats/object_factory.h"
#include "engine/formats/rtf_reader/rtf_reader.h"
#include "engine/model/data_collection.h"
#include "engine/model/paragraph.h"
#include "engine/model/text_obj.h"
#include "engine/model/wp_object.h"
#include "platform/core/exception.h"
#include "platform/core/unicode.h"

namespace ov {

namespace {

namespace dest {
// Numbers of the group destinations that BeginPictureDestination switches on. An id without a case
// there is handed back to the caller as not handled.
constexpr int32_t Pict = 3, NonShpPict = 4, Vozadez = 5, ShpPict = 6, PicProp = 7, BlipUid = 8, ShpInst = 60,
                  ShpRslt = 61, ShpTxt = 62, Sn = 63, Sv = 64, Sp = 65, Do = 66, PicName = 75, PicSource = 76;
}  // namespace dest

namespace pw {
// HandlePictureWord tests ShpLeft to ShpBx as one range, 284 to 294, before it looks at the
// picture words. A shape word numbered outside that range would be taken for a picture word, and a
// picture word numbered inside it would be lost.
constexpr int32_t Kind = 252, PmMetafile = 253, WMetafile = 254, DiBitmap = 256, WBitmap = 257, Bpp = 258, Planes = 259,
                  WidthBytes = 260, PicW = 261, PicH = 262, GoalW = 263, GoalH = 264, ScaleX = 265, ScaleY = 266,
                  CropL = 269, CropR = 270, CropT = 271, CropB = 272, Tag = 273, PosMode = 275, RelX = 276, RelY = 277,
                  Wrap = 278, OMode = 279, OFrame = 280, ShpLeft = 284, ShpTop = 285, ShpRight = 286, ShpBottom = 287,
                  ShpByPage = 289, ShpByPara = 290, ShpWr = 291, ShpWrk = 292, ShpBelow = 293, ShpBx = 294;
}  // namespace pw

// Bits added to a text object's Mode when a position was read with it: one of the first two
// according to the reference, and the third for a shape with ShpBelow.
constexpr uint32_t kRelativeToPar = 0x40, kRelativeToPage = 0x80, kBehindText = 0x20000;

// The object class and the picture record's kind of a picture kind.
struct PictureClass {
    const char* className;
    TWPReadPictData::TKind kind;
};
// The kind comes either from the value of the Kind word or from the fixed numbers 7 to 10 that the
// other format words set, so several numbers share a class. Kinds 0 and 1 do not get here, because
// PictureEnd deals with them first.
PictureClass ClassOfKind(int32_t kind)
{
    switch (kind) {
    case 2:
    case 9:
        return {"BMP", TWPReadPictData::pkDIB};
    case 10:
        return {"BMP", TWPReadPictData::pkDDB};
    case 3:
    case 8:
        return {"EMF", TWPReadPictData::pkEMF};
    case 4:
        return {"PNG", TWPReadPictData::pkPNG};
    case 5:
        return {"JPG", TWPReadPictData::pkJPEG};
    case 7:
        return {"WMF", TWPReadPictData::pkWMF};
    default:
        return {"PICT", TWPReadPictData::pkNone};
    }
}

// The number written directly after a switch ("\w1440"); no digits give 0.
int32_t SwitchValue(std::u16string_view text, std::u16string_view name, bool& found)
{
    // A hit that runs on into a longer switch is passed over and the search continues: for "\w" in
    // "\wx5 \w1440" the first hit is followed by a letter, the second gives 1440.
    for (size_t at = 0; (at = text.find(name, at)) != std::u16string_view::npos; at += name.size()) {
        size_t end = at + name.size();
        // "\p" is the start of "\pm", "\px", ...: the letter after the switch must not go on.
        if (end < text.size() && ((text[end] >= u'a' && text[end] <= u'z') || (text[end] >= u'A' && text[end] <= u'Z')))
            continue;
        // Set before the digits are read, so a switch without a number counts as present with the
        // value 0.
        found = true;
        int64_t value = 0;
        // The bound is tested before each multiplication, so the value stops at nine digits, at
        // most 999999999, and fits int32_t. From "123456789012" it takes 123456789.
        while (end < text.size() && text[end] >= u'0' && text[end] <= u'9' && value < 100000000)
            value = value * 10 + (text[end++] - u'0');
        return int32_t(value);
    }
    // The flag is written on both ways out, which lets IncludePicture use one variable for all its
    // switches.
    found = false;
    return 0;
}

}  // namespace

// Returns true when the id was dealt with here, by a new Dest, a flag or a skipped group, and
// false with nothing changed when it was not. The picture's words and data then collect in members
// until PictureEnd turns them into an object.
bool TWPRTFReader::BeginPictureDestination(int32_t id)
{
    TWPRTFReaderGroup& g = Group();
    // Shape properties count as content because ShpInst, ShpTxt, Sv and Sp switch to that
    // destination, and a shape's picture is read while it is in force.
    const bool content = g.Dest == wprdText || g.Dest == wprdShapeProps;
    switch (id) {
    case dest::Pict:
    case dest::Vozadez:
        // Each of the two picture destinations has its own option bit, 24 for Pict and 25 for
        // Vozadez, so one can be turned off while the other is still read.
        if (!content || g.NoPictures || (FormatOptions & (1u << (id == dest::Pict ? 24 : 25)))) {
            BeginSkipped(true);
            return true;
        }
        // Words store only what they name, and the mode and frame words add bits to what is there,
        // so anything left from the picture before would leak into this one. The name and source
        // are not reset here: their own destinations clear them, and so does PictureEnd once it
        // has used them.
        pict_.Clear();
        // 0 means that no format is known yet, and PictureEnd makes no object if it stays so. 1
        // sends the data to EngineObject.
        pictKind_ = id == dest::Pict ? 0 : 1;
        pictBinary_ = false;
        hexHigh_ = -1;
        pictPosMode_ = pictRelX_ = pictRelY_ = 0;
        // -1 means no wrap was read, since 0 is a value that PictureEnd accepts.
        pictWrap_ = -1;
        pictMode_ = pictFrame_ = 0;
        pictTag_ = 0;
        pictHasTag_ = false;
        g.Dest = wprdPicture;
        return true;
    case dest::ShpPict:
        // Cleared before the shape picture is read, so that a flag found set at NonShpPict tells
        // of this picture's failure and not of an earlier one's.
        noObject_ = false;
        return true;
    case dest::NonShpPict:
        // The plain picture stands in for the shape picture only when that one made nothing.
        if (noObject_) {
            noObject_ = false;
            return true;
        }
        BeginSkipped(true);
        return true;
    case dest::ShpInst:
        if (!content) return false;
        // From here the shape words are accepted. The box, wrap and position start from zero, as a
        // shape need not give them all.
        shapeActive_ = true;
        shpLeft_ = shpTop_ = shpRight_ = shpBottom_ = shpWr_ = shpWrk_ = 0;
        shpByPara_ = shpByPage_ = shpBelow_ = shpFromColumn_ = false;
        shpPos_ = shpFlags_ = 0;
        g.Dest = wprdShapeProps;
        return true;
    case dest::ShpRslt:
        // The result repeats the shape for readers that do not know shapes, so pictures in it are
        // skipped rather than inserted a second time.
        g.NoPictures = true;
        return true;
    case dest::ShpTxt:
    case dest::Sv:
    case dest::Sp:
        if (!content) return false;
        g.Dest = wprdShapeProps;
        return true;
    case dest::PicName:
    case dest::PicSource:
        g.Dest = id == dest::PicName ? wprdPicName : wprdPicSource;
        (id == dest::PicName ? picName_ : picSource_).clear();
        return true;
    case dest::Sn:
    case dest::Do:
    case dest::PicProp:
    case dest::BlipUid:
        BeginSkipped(true);
        return true;
    default:
        return false;
    }
}

// Stores values and makes nothing, so the order of the words matters little: PictureEnd reads them
// all at the end of the group. Where two words set the same value, such as the kind, the later one
// wins.
void TWPRTFReader::HandlePictureWord(int32_t id, int32_t value)
{
    if (id >= pw::ShpLeft && id <= pw::ShpBx) {
        if (!shapeActive_) return;
        switch (id) {
        case pw::ShpLeft:
            shpLeft_ = value;
            return;
        case pw::ShpTop:
            shpTop_ = value;
            return;
        case pw::ShpRight:
            shpRight_ = value;
            return;
        case pw::ShpBottom:
            shpBottom_ = value;
            return;
        case pw::ShpByPage:
            shpByPage_ = true;
            return;
        case pw::ShpByPara:
            shpByPara_ = true;
            return;
        case pw::ShpWr:
            shpWr_ = value;
            return;
        case pw::ShpWrk:
            shpWrk_ = value;
            return;
        case pw::ShpBelow:
            shpBelow_ = value == 1;
            return;
        case pw::ShpBx:
            // The page and paragraph flags are only switched on here, and PictureEnd prefers the
            // paragraph if both are set. The value 2 alone gives no position; it only shifts a
            // shape that one of those flags places.
            if (value == 0) shpByPage_ = true;
            if (value == 1) shpByPara_ = true;
            shpFromColumn_ = value == 2;
            return;
        default:
            return;
        }
    }
    if (Group().Dest != wprdPicture) return;
    switch (id) {
    case pw::Kind:
        pictKind_ = value;
        return;
    case pw::PmMetafile:
        pictKind_ = 8;
        return;
    case pw::WMetafile:
        pictKind_ = 7;
        pict_.MapMode = value;
        return;
    case pw::DiBitmap:
        // Only the value 0 selects the bitmap kind; with another value the kind read so far stays.
        if (value == 0) pictKind_ = 9;
        return;
    case pw::WBitmap:
        if (value == 0) pictKind_ = 10;
        return;
    case pw::Bpp:
        pict_.BitsPerPixel = value;
        return;
    case pw::Planes:
        pict_.Planes = value;
        return;
    case pw::WidthBytes:
        pict_.WidthBytes = value;
        return;
    case pw::PicW:
        pict_.PicW = value;
        return;
    case pw::PicH:
        pict_.PicH = value;
        return;
    case pw::GoalW:
        pict_.GoalW = value;
        return;
    case pw::GoalH:
        pict_.GoalH = value;
        return;
    case pw::ScaleX:
        pict_.ScaleX = value;
        return;
    case pw::ScaleY:
        pict_.ScaleY = value;
        return;
    case pw::CropL:
        pict_.CropL = value;
        return;
    case pw::CropR:
        pict_.CropR = value;
        return;
    case pw::CropT:
        pict_.CropT = value;
        return;
    case pw::CropB:
        pict_.CropB = value;
        return;
    case pw::Tag:
        pictTag_ = value;
        pictHasTag_ = true;
        return;
    case pw::PosMode:
        pictPosMode_ = value;
        return;
    case pw::RelX:
        // The left margin is added as the word is read, so 720 with a margin of 1440 gives 2160.
        // The sum is made in 64 bits and clamped, because an extreme value would overflow int32_t.
        pictRelX_ = int32_t(std::clamp<int64_t>(int64_t(value) + marginLeft_, INT32_MIN, INT32_MAX));
        return;
    case pw::RelY:
        pictRelY_ = value;
        return;
    case pw::Wrap:
        pictWrap_ = value;
        return;
    case pw::OMode:
        // Bits of repeated words add up; BeginPictureDestination clears them for the next picture.
        pictMode_ |= uint32_t(value);
        return;
    case pw::OFrame:
        pictFrame_ |= uint32_t(value);
        return;
    default:
        return;
    }
}

// On failure it returns null and leaves the source and sizes as the caller had them.
std::shared_ptr<TWPObject> TWPRTFReader::EngineObject(std::string& source, int32_t& width, int32_t& height)
{
    IWPObjectRegistry* registry = DataCollection() != nullptr ? DataCollection()->ObjectRegistry() : nullptr;
    if (registry == nullptr) return nullptr;
    try {
        TWPLoadedObjectInfo info;
        std::shared_ptr<TWPObject> object = LoadObjectFromStream(DataCollection(), *registry, pict_.Data, info);
        if (object == nullptr) return nullptr;
        // An explicit source stays; otherwise the object's own name is the source.
        if (source.empty()) source = info.Name;
        width = info.Width;
        height = info.Height;
        return object;
    } catch (const Exception&) {
        // Stored data that holds no object of its class makes no object; the read goes on.
        return nullptr;
    }
}

// Makes the object from the collected data, inserts a text object for it, then sets size, position
// and mode. noObject_ tells NonShpPict whether the plain picture is still needed.
void TWPRTFReader::PictureEnd()
{
    hexHigh_ = -1;  // a lone last digit is dropped
    // The returns that make no object leave shapeActive_ set, so a plain picture read in its place
    // still gets the shape's box and position.
    const bool wasShape = shapeActive_;
    if (NoImages || pictKind_ == 0) {
        noObject_ = true;
        return;
    }
    std::string source = Utf16ToUtf8(picSource_);
    std::shared_ptr<TWPObject> object;
    int32_t width = 0, height = 0;
    bool horizontalLine = false;
    if (pictKind_ == 1) {
        object = EngineObject(source, width, height);
        // A line is described by its text object alone: the object gives only the sizes, is not
        // embedded further down, and the source is dropped.
        if (object != nullptr && object->ClassName() == "TWPOHorzLine") {
            horizontalLine = true;
            source.clear();
        }
        // Set for a picture, this makes the next picture of an ordinary kind count as its copy.
        // That one is dropped and the flag cleared, so just one is left out.
        enginePicture_ = object != nullptr && object->IsPicture();
    } else if (enginePicture_) {
        // The plain picture written after an engine picture for other readers.
        enginePicture_ = false;
        pict_.Data.clear();
        pict_.Data.shrink_to_fit();
        noObject_ = false;
        return;
    } else {
        const PictureClass pc = ClassOfKind(pictKind_);
        pict_.Kind = pc.kind;
        object = CreateObjectByClassName(DataCollection(), pc.className);
        bool loaded = false;
        if (object) {
            try {
                loaded = object->LoadFromRTFData(pict_);
            } catch (const Exception&) {
                // Data that holds no picture of its kind makes no object.
                loaded = false;
            }
        }
        // A load that returns false and one that throws end alike, with no object.
        if (!loaded) object.reset();
        if (object) {
            width = object->WidthTW();
            height = object->HeightTW();
        }
    }
    // The bytes can be large and are given up at once; the other fields of pict_, such as GoalW
    // and GoalH, are still used below.
    pict_.Data.clear();
    pict_.Data.shrink_to_fit();
    // The name and source are kept on this path, so a plain picture that follows can take them.
    if (object == nullptr) {
        noObject_ = true;
        return;
    }
    noObject_ = false;
    TWPTextObj* text =
        InsertObject(horizontalLine ? wpobjHorizontalLine : wpobjImage, Utf16ToUtf8(picName_), source, false, false);
    // Cleared once used, or the next picture without a name or source of its own would inherit
    // them.
    picName_.clear();
    picSource_.clear();
    if (text == nullptr) return;
    // Tells IncludePicture that the field already has its picture, so the linked file is not
    // inserted as well.
    if (!fields_.empty()) fields_.back().PictureRead = true;
    if (object->ClassName() == "TWPTempSaveTextObjHelper") {
        // An object that carries a text object's description becomes that object.
        text->LoadFromString(object->Extra);
        // The object stands alone in the text, so it must not pass for the start or end of a pair.
        // Returning here keeps the sizes and place of the description from being overwritten
        // below.
        text->SetMode(text->Mode & ~(wpobjmode::OpeningTag | wpobjmode::ClosingTag));
        shapeActive_ = false;
        return;
    }
    // The tag read with the picture marks its object; an engine object keeps the one it stored
    // unless the group names another.
    if (pictHasTag_) object->ObjTag = pictTag_;
    if (!horizontalLine) text->SetEmbeddedObject(object);
    if (width == 0 && height == 0) {
        width = pict_.GoalW;
        height = pict_.GoalH;
    }
    // Without sizes of its own the picture takes the shape's box.
    if (wasShape && pict_.GoalW == 0 && pict_.GoalH == 0 && shpRight_ != shpLeft_ && shpBottom_ != shpTop_) {
        // Edges may come in either order. Left 4000, right 1000, top 500 and bottom 2500 give 3000
        // by 2000. The 64-bit difference cannot overflow and is capped to fit the width.
        width = int32_t(std::min<int64_t>(std::llabs(int64_t(shpRight_) - shpLeft_), INT32_MAX));
        height = int32_t(std::min<int64_t>(std::llabs(int64_t(shpBottom_) - shpTop_), INT32_MAX));
        if (!horizontalLine) object->SetSizeTW(width, height);
    }
    text->SetWidth(width);
    text->SetHeight(height);
    uint32_t mode = text->Mode;
    // A shape's position goes before the picture's own position words, which are looked at only in
    // the other branch.
    if (wasShape && (shpByPara_ || shpByPage_)) {
        // The model measures from the page's left edge; a shape placed from its column is moved
        // by the left margin.
        const int64_t left = int64_t(std::min(shpLeft_, shpRight_)) + (shpFromColumn_ ? margins_[0] : 0);
        text->SetRelX(int32_t(std::clamp<int64_t>(left, INT32_MIN, INT32_MAX)));
        text->SetRelY(std::min(shpTop_, shpBottom_));
        mode |= shpByPara_ ? kRelativeToPar : kRelativeToPage;
        if (shpBelow_) mode |= kBehindText;
        // ShpWrk matters only with ShpWr 2, 4 or 5: ShpWr 2 with ShpWrk 1 gives wrap 1, with
        // ShpWrk 3 wrap 0. ShpWr 1 gives 6, and the remaining values keep 3.
        uint8_t wrap = 3;
        if (shpWr_ == 1) wrap = 6;
        if (shpWr_ == 2 || shpWr_ == 4 || shpWr_ == 5)
            wrap = shpWrk_ == 0 ? 4 : shpWrk_ == 1 ? 1 : shpWrk_ == 2 ? 2 : 0;
        text->SetWrap(wrap);
        if (shpPos_ >= 1 && shpPos_ <= 3)
            mode |= shpPos_ == 1 ? wpobjmode::ShapePos1 : shpPos_ == 2 ? wpobjmode::ShapePos2 : wpobjmode::ShapePos3;
        if (shpFlags_ & 1) mode |= wpobjmode::Kept524288;
    } else if (pictPosMode_ == 1 || pictPosMode_ == 2) {
        mode |= pictPosMode_ == 2 ? kRelativeToPage : kRelativeToPar;
        text->SetRelX(pictRelX_);
        text->SetRelY(pictRelY_);
        if (pictWrap_ >= 0 && pictWrap_ < 5) text->SetWrap(uint8_t(pictWrap_));
    }
    // The tag bits are masked out, since a mode read from the text could otherwise turn this
    // single object into half of a pair.
    mode |= pictMode_ & ~(wpobjmode::OpeningTag | wpobjmode::ClosingTag);
    text->SetMode(mode);
    // Tested on the combined mode, because the bit can come from the picture's own words as well
    // as from the new text object.
    if ((mode & wpobjmode::AutoName) && !horizontalLine) object->AssignAutoName();
    if (pictFrame_ != 0) text->SetFrame(uint8_t(text->Frame() | (pictFrame_ & 0x0F)));
    if (wasShape) ApplyObjectParams(*text);
    shapeActive_ = false;
}

// Returns null when nothing was inserted. If only the loading fails, the object is still returned
// and keeps the link as its source.
TWPTextObj* TWPRTFReader::IncludePicture(TWPRTFField& field)
{
    if (field.PictureRead || NoImages) return nullptr;
    std::u16string_view rest;
    std::u16string argument;
    {
        // The file name: the next word or quoted text after the field name.
        std::u16string_view text = field.Instruction;
        size_t at = 0;
        while (at < text.size() && text[at] <= u' ') ++at;
        while (at < text.size() && text[at] > u' ') ++at;
        text = text.substr(at);
        while (!text.empty() && text.front() <= u' ') text.remove_prefix(1);
        // Quotes allow blanks in the name. Without a closing quote the whole rest is the name and
        // no switches remain.
        if (!text.empty() && text.front() == u'"') {
            const size_t end = text.find(u'"', 1);
            argument = std::u16string(text.substr(1, end == std::u16string_view::npos ? text.size() - 1 : end - 1));
            rest = end == std::u16string_view::npos ? std::u16string_view() : text.substr(end + 1);
        } else {
            size_t end = 0;
            while (end < text.size() && text[end] > u' ') ++end;
            argument = std::u16string(text.substr(0, end));
            rest = text.substr(end);
        }
    }
    while (!argument.empty() && argument.back() <= u' ') argument.pop_back();
    if (argument.empty()) return nullptr;
    // The instruction doubles a backslash of the name; loading uses the name with each run of
    // backslashes as one folder separator, the source keeps it as written.
    std::string path;
    // Only the first backslash of a run gives a separator, so both "pics\a.png" and "pics\\a.png"
    // load as "pics/a.png".
    for (size_t i = 0; i < argument.size(); ++i) {
        if (argument[i] == u'\\') {
            if (i > 0 && argument[i - 1] == u'\\') continue;
            path.push_back('/');
            continue;
        }
        path += Utf16ToUtf8(argument.substr(i, 1));
    }
    TWPTextObj* text = InsertObject(wpobjImage, "", Utf16ToUtf8(argument), false, false);
    if (text == nullptr) return nullptr;
    text->SetParams(Utf16ToUtf8(field.Result));
    bool found = false;
    // Switches are sought only behind the file name, so a folder called "h1" is not read as a
    // height.
    const int32_t w = SwitchValue(rest, u"\\w", found);
    if (found) text->SetWidth(w);
    const int32_t h = SwitchValue(rest, u"\\h", found);
    if (found) text->SetHeight(h);
    const int32_t pm = SwitchValue(rest, u"\\pm", found);
    // The offsets and wrap count only with "\pm1" or "\pm2". From "\pm2 \px720 \pw3" the object is
    // placed by the page at 720 and 0 with wrap 3, as a missing offset gives 0.
    if (found && (pm == 1 || pm == 2)) {
        text->SetMode(text->Mode | (pm == 2 ? kRelativeToPage : kRelativeToPar));
        text->SetRelX(SwitchValue(rest, u"\\px", found));
        text->SetRelY(SwitchValue(rest, u"\\py", found));
        const int32_t wrap = SwitchValue(rest, u"\\pw", found);
        if (found && wrap >= 1 && wrap <= 5) text->SetWrap(uint8_t(wrap));
    }
    if (DataCollection() == nullptr) return text;
    if (!DataCollection()->LoadTextObjectImage(this, LoadPath, *text, path)) return text;
    if (IWPEmbeddedObject* object = text->GetEmbeddedObject().get()) {
        // Each side is filled on its own and nothing is scaled: "\w3000" with a picture of 2000 by
        // 1000 gives 3000 by 1000. A switch that gave 0 counts as missing.
        if (text->Width() == 0) text->SetWidth(object->WidthTW());
        if (text->Height() == 0) text->SetHeight(object->HeightTW());
    }
    return text;
}

}  // namespace ov
