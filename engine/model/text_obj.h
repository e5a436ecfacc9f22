// TWPTextObj: an object placed at one character of a paragraph (field, link or bookmark
// marker, footnote, image...) with its one-line description text.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/model/embedded_object_hooks.h"
#include "engine/model/text_obj_base.h"
#include "engine/model/text_style.h"
#include "platform/core/string_list.h"

namespace ov {

class TCanvas;

enum TWPTextObjType : uint8_t {
    wpobjCustom = 0,
    wpobjMergeField,
    wpobjHyperlink,
    wpobjBookmark,
    wpobjTextProtection,
    wpobjSPANStyle,
    wpobjCode,
    wpobjTextObject,
    wpobjReference,
    wpobjPageSize,
    wpobjPageProps,
    wpobjFootnote,
    wpobjImage,
    wpobjHorizontalLine,
};
inline constexpr int32_t kTextObjTypeCount = 14;
// "Custom", "MergeField", ... ; the custom name for a kind outside the table.
const char* TextObjTypeName(int32_t type);

// Bits of TWPTextObj::Mode.
namespace wpobjmode {
inline constexpr uint32_t Inline = 1;  // stays inline; the position mode is fixed
inline constexpr uint32_t Kept2 = 2;
inline constexpr uint32_t Kept4 = 4;
inline constexpr uint32_t OpeningTag = 8;  // opening marker of a pair
inline constexpr uint32_t ClosingTag = 16;  // closing marker of a pair
inline constexpr uint32_t RelativeToPar = 64;
inline constexpr uint32_t RelativeToPage = 128;
inline constexpr uint32_t NoProtection = 256;  // a text-protection object that does not protect
inline constexpr uint32_t EditField = 256;  // a merge field that is an edit field (same bit)
inline constexpr uint32_t Protected = 512;
inline constexpr uint32_t ShapePos3 = 1024;
inline constexpr uint32_t ShapePos2 = 2048;
inline constexpr uint32_t ShapePos1 = 4096;
inline constexpr uint32_t Kept8192 = 8192;
inline constexpr uint32_t AutoName = 16384;  // the embedded object gets a name when loaded
inline constexpr uint32_t Kept32768 = 32768;
inline constexpr uint32_t Kept65536 = 65536;
inline constexpr uint32_t TextBox = 131072;  // the embedded object is a text box
inline constexpr uint32_t SourceIsEmbeddedText = 262144;
inline constexpr uint32_t Kept524288 = 524288;
inline constexpr uint32_t Announced = 2097152;  // the engines were told about the object
inline constexpr uint32_t PaintAsCell = 4194304;
}  // namespace wpobjmode

// Mode flags and the values they have in the description text; flags missing from the table
// are not written.
uint32_t ModeToStored(uint32_t mode);
uint32_t StoredToMode(uint32_t stored);

// An address without the blanks around it (one pasted with a blank before it): they are no part
// of it.
std::string AddressWithoutBlanks(const std::string& text);
// A web or mail address as a link's target, without the blanks around it: one starting with
// "www.", "ftp." or "ssl." (in any case) gets "http://", "ftp://" or "https://"; else one without
// ":" that holds an "@" before any "/" gets "mailto:"; others stay.
std::string AddressWithScheme(const std::string& address);

class TWPTextObj : public TWPTextObjBase {
public:
    using DestroyEvent = std::function<void(TWPTextObj& object)>;
    // Paints the object itself (canvas, resolutions, rectangle and baseline are the painter's).
    using PaintEvent = std::function<void(TWPTextObj& object, TCanvas& canvas, int32_t resX, int32_t resY, int32_t x,
                                          int32_t y, int32_t w, int32_t h, int32_t baseline)>;
    // Wrap value that the setters ignore.
    static constexpr uint8_t kWrapUnchanged = 5;

    TWPTextObj() = default;
    ~TWPTextObj() override;
    // Objects are taken from a pool of large slabs: a document marks every styled span and
    // link with a pair of them, hundreds of thousands in a long page.
    static void* operator new(size_t size);
    static void operator delete(void* memory, size_t size);

    // --- kind and flags ---
    void SetObjType(uint8_t type);
    // The kind as last read from a description: a kind this program does not know behaves as
    // wpobjCustom but is written back as it was read.
    int32_t StoredType() const { return storedType_ >= 0 ? storedType_ : ObjType; }
    void SetMode(uint32_t mode);
    int32_t GetPositionMode() const;
    void SetPositionMode(int32_t mode);
    uint8_t Frame() const { return frame_; }
    void SetFrame(uint8_t frame);

    // --- size and position (twips) ---
    int32_t Width() const { return width_; }
    int32_t Height() const { return height_; }
    int32_t RelX() const { return relX_; }
    int32_t RelY() const { return relY_; }
    uint8_t Wrap() const { return wrap_; }
    virtual void SetWidth(int32_t value);
    virtual void SetHeight(int32_t value);
    void SetRelX(int32_t value);
    void SetRelY(int32_t value);
    void SetWrap(uint8_t value);

    // --- names and values (UTF-8) ---
    const std::string& Name() const { return name_; }
    void SetName(const std::string& name) { name_ = name; }
    // The text between the pair's markers with flag SourceIsEmbeddedText, else the source: a
    // link's address as it was given.
    std::string Address() const;
    // Address; a link's with its scheme (AddressWithScheme), as a click follows it.
    std::string GetSource() const;
    const std::string& Source() const { return source_; }
    void SetSource(const std::string& source) { source_ = source; }
    const std::string& Params() const;
    void SetParams(const std::string& params);
    // The class name (of an HTML element, or the engine's object class); most have none.
    const std::string& ObjClass() const;
    void SetObjClass(const std::string& objClass);
    int32_t IParam = 0;
    int32_t CParam = 0;
    int32_t Number = 0;
    // The index of the laid-out page the object was last placed on (-1: none yet).
    int32_t PlacedPage = -1;
    // Selected as a whole by the cursor (the painter frames it).
    bool Selected = false;
    // The name with every character below 33 replaced by "_".
    std::string GetSafeName() const;
    // Ignoring case; a "*" stands for at least one character.
    bool NameMatches(std::string_view pattern) const;
    bool SourceMatches(std::string_view pattern) const;

    // --- own attributes and extra values ---
    TWPTextStyle* Style() const { return rare_ ? rare_->style.get() : nullptr; }
    // True creates the style on the paragraph's properties (with the attributes of a style
    // text read while the object had no paragraph); throws without a paragraph.
    void SetHasStyle(bool on);
    TStringList* Extra() const { return rare_ ? rare_->extra.get() : nullptr; }
    void SetHasExtra(bool on);

    // --- paragraph ---
    // The character position in the paragraph; -1 when not attached.
    int32_t GetCharPos() const;
    // The 1-based index of this object in the paragraph's objects: its index when it is held
    // there, 0 when it belongs to another paragraph or to none. Throws for a nil paragraph.
    int32_t Attach(TParagraph* paragraph) const;
    // Takes the object out of its paragraph: the placeholder characters that referred to it
    // are marked for deletion and the paragraph for reformat. Nil when it was not attached.
    std::unique_ptr<TWPTextObj> Detach();

    // --- embedded object ---
    const std::shared_ptr<IWPEmbeddedObject>& GetEmbeddedObject() const;
    void SetEmbeddedObject(std::shared_ptr<IWPEmbeddedObject> object);
    // Makes the object an image of a new embedded object ("WMF" for a metafile, else "BMP")
    // that holds the graphic, with its size; False when no class is registered.
    bool SetGraphic(IWPObjectRegistry& registry, const IWPGraphic& graphic);
    // Creates an embedded object of the class, loads it from object-stream bytes (or from
    // their base64 text) asking for an automatic name, and holds it. False when no class is
    // registered or the bytes are no such object; the object is then left as it was.
    bool CreateEmbeddedObject(IWPObjectRegistry& registry, const std::string& className, std::string_view bytes);
    bool LoadEmbeddedObject(IWPObjectRegistry& registry, const std::string& className, std::string_view base64);
    // An image that holds an embedded object.
    bool IsImageWithObject() const;
    // An opening or closing marker that is not an image.
    bool IsMarkerNotImage() const;
    // An image whose embedded object has a bitmap graphic.
    bool HasBitmapGraphic() const;

    // --- copying ---
    // Copies kind, flags, names, values, sizes, position, style and extra values; the
    // embedded object is shared within one document and copied across documents.
    void Assign(const TWPTextObj& source);
    void AssignObject(const TWPTextObjBase& source) override;
    // A new object of the same class with the same values for paragraph (which may be nil;
    // only then is the style left out).
    std::unique_ptr<TWPTextObj> CloneFor(TParagraph* paragraph) const;

    // --- pairs ---
    // Takes the next value of a process-wide counter.
    void NewNumber();
    void SetNumber(int32_t number) { Number = number; }
    TWPTextObj* GetClosingPartner() const;
    TWPTextObj* GetOpeningPartner() const;
    // The characters between this marker and its partner, across paragraphs.
    std::u16string GetEmbeddedText() const;
    // Sets (opening) or clears (closing) the range bit of this kind in a painter's state word.
    void UpdatePairStateBits(uint16_t& state, bool opening, bool closing) const;

    // --- description text ---
    // The one-line description; Short leaves out the class and the style.
    void SaveToString(bool shortForm, std::string& text) const;
    // Reads a description; values are stored without the setters' side effects.
    void LoadFromString(std::string_view text);

    // Handlers set by the host program; most objects have none.
    const PaintEvent& OnPaintObject() const;
    void SetOnPaintObject(PaintEvent event);
    const DestroyEvent& OnDestroy() const;
    void SetOnDestroy(DestroyEvent event);

protected:
    std::unique_ptr<TWPTextObjBase> CreateSame() const override { return std::make_unique<TWPTextObj>(); }

private:
    void MarkParagraph();
    void RequestReformat();
    TWPRTFProps* Props() const;
    TWPRTFDataCollection* Document() const;
    TWPTextObj* FindPartner(bool forward) const;
    void CopyStyleFrom(const TWPTextObj& source, TWPRTFProps* props);
    void ReadStyle(const std::string& text);

    // What few objects have (parameters, a class, a style, extra lines, an embedded object,
    // handlers) lives apart, made when first set: a document holds many plain markers.
    struct Rare {
        std::string params;
        std::string objClass;
        PaintEvent onPaint;
        DestroyEvent onDestroy;
        std::unique_ptr<TStringList> extra;
        std::unique_ptr<TWPTextStyle> style;
        // A style text read before the object had a paragraph, kept until it can be parsed.
        std::string pendingStyle;
        std::shared_ptr<IWPEmbeddedObject> embedded;
    };
    Rare& MakeRare();
    const std::string& PendingStyle() const;

    uint8_t frame_ = 0;
    uint8_t wrap_ = 0;
    int32_t width_ = 0;
    int32_t height_ = 0;
    int32_t relX_ = 0;
    int32_t relY_ = 0;
    int32_t storedType_ = -1;
    std::string name_;
    std::string source_;
    std::unique_ptr<Rare> rare_;
};

// Creates an object of the kind and places it at the position with placeholder character 1;
// a paired object is an inline opening marker, or a closing one with endTag.
TWPTextObj* InsertNewTextObj(TParagraph& par, int32_t position, uint8_t type, bool paired, bool endTag, uint32_t word);

// Bytes of base64 text: characters outside the alphabet are skipped; a final group of two
// or three digits gives one or two bytes.
std::string DecodeBase64Text(std::string_view text);

// True when the text object holds an embedded object that reports the kind.
bool TextObjHasObjectKind(const TWPTextObj* object, int32_t kind);

}  // namespace ov
