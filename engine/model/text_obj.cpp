// TWPTextObj: an object placed at one character of a paragraph (field, link or bookmark
// marker, footnote, image...) with its one-line description text.
#include "engine/model/text_obj.h"

#include <atomic>
#include <cctype>
#include <string_view>

#include "engine/model/engine_tables.h"
#include "engine/model/model_hooks.h"
#include "engine/model/object_pool.h"
#include "engine/model/paragraph.h"
#include "engine/model/rtf_props.h"
#include "platform/core/exception.h"
#include "platform/core/unicode.h"

namespace ov {

namespace {

// Holds the state of one object in a paragraph and answers questions that depend on its place
// there. Setters that affect layout mark the owning paragraph for reformat, and do nothing more
// when the object has none. Seldom used values sit in a separate record made on first need, and
// their getters return shared empty values until then. Markers of a pair hold no pointer to each
// other: the partner is searched for through the paragraph tree on each request, and the text
// between them is gathered from that result. Copying depends on the paragraph link, which decides
// whose properties a style uses and whether an embedded object is shared.
constexpr const char* kObjTypeNames[kTextObjTypeCount] = {
    "Custom",    "MergeField", "Hyperlink", "Bookmark",  "TextProtection", "SPAN",  "CustomCode",
    "TextField", "Reference",  "PageSize",  "PageProps", "Footnote",       "Image", "HorizontalLine",
};

// Mode flag and the value it has in the description text.
struct ModeStore {
    uint32_t flag;
    uint32_t stored;
};
// Each flag and each stored value occurs once, so the mapping can be reversed for the listed
// flags. An inline opening marker has mode 1 + 8 = 9, is stored as 1 + 2 = 3 and reads back as 9.
constexpr ModeStore kModeStore[] = {
    {1, 1},       {8, 2},       {16, 4},        {64, 8},        {128, 16},       {2, 32},
    {4, 64},      {256, 128},   {512, 256},     {1024, 512},    {2048, 1024},    {16384, 2048},
    {4096, 4096}, {8192, 8192}, {32768, 16384}, {65536, 32768}, {131072, 65536}, {524288, 131072},
};

constexpr int32_t kPositionModeInline = 0;

// Numbers are handed out from 1 up, which leaves 0 to mean a marker without a number in
// FindPartner.
std::atomic<int32_t> gNumberCounter {0};

bool EqualsNoCase(std::u16string_view a, std::u16string_view b)
{
    return ToUpper(a) == ToUpper(b);
}

// Ignoring case; a "*" stands for at least one character.
bool PatternMatches(const std::string& textUtf8, std::string_view patternUtf8)
{
    std::u16string text = Utf8ToUtf16(textUtf8), pattern = Utf8ToUtf16(patternUtf8);
    size_t star = pattern.find(u'*');
    if (star == std::u16string::npos) return EqualsNoCase(text, pattern);
    // The star counts as one character in this length check, so "a*c" needs three characters and
    // "ac" fails. It also keeps the compared start and end from overlapping.
    if (text.size() < pattern.size()) return false;
    // Only the first star is a wildcard; a later one belongs to the suffix and is compared
    // literally.
    size_t suffix = pattern.size() - star - 1;
    return EqualsNoCase(std::u16string_view(text).substr(0, star), std::u16string_view(pattern).substr(0, star)) &&
        EqualsNoCase(std::u16string_view(text).substr(text.size() - suffix),
                     std::u16string_view(pattern).substr(star + 1));
}

TWPTextObj* AsTextObj(const TParagraph& par, int32_t position)
{
    // Yields null both for a position without an object and for an object of another class.
    return dynamic_cast<TWPTextObj*>(par.ObjectAt(position));
}

}  // namespace

const char* TextObjTypeName(int32_t type)
{
    return type >= 0 && type < kTextObjTypeCount ? kObjTypeNames[type] : kObjTypeNames[wpobjCustom];
}

uint32_t ModeToStored(uint32_t mode)
{
    uint32_t stored = 0;
    for (const ModeStore& m : kModeStore)
        if (mode & m.flag) stored |= m.stored;
    return stored;
}

uint32_t StoredToMode(uint32_t stored)
{
    uint32_t mode = 0;
    for (const ModeStore& m : kModeStore)
        if (stored & m.stored) mode |= m.flag;
    return mode;
}

void* TWPTextObj::operator new(size_t size)
{
    return PooledNew<TWPTextObj>(size);
}

void TWPTextObj::operator delete(void* memory, size_t size)
{
    // The destructor is virtual, so the size passed here is that of the object's real class, also
    // when it is deleted through a base pointer.
    PooledDelete<TWPTextObj>(memory, size);
}

TWPTextObj::~TWPTextObj()
{
    // The handler runs before the members are destroyed, so it can still read names, parameters
    // and the embedded object.
    if (rare_ && rare_->onDestroy) rare_->onDestroy(*this);
}

TWPTextObj::Rare& TWPTextObj::MakeRare()
{
    if (!rare_) rare_ = std::make_unique<Rare>();
    return *rare_;
}

const std::string& TWPTextObj::Params() const
{
    // A static empty string lets the getter return a reference that stays valid when there is no
    // record. The getters below work the same way.
    static const std::string none;
    return rare_ ? rare_->params : none;
}

void TWPTextObj::SetParams(const std::string& params)
{
    // An empty value does not create the record, but it does clear the value in an existing one.
    // The other setters of rare values follow this rule.
    if (rare_ || !params.empty()) MakeRare().params = params;
}

const std::string& TWPTextObj::ObjClass() const
{
    static const std::string none;
    return rare_ ? rare_->objClass : none;
}

void TWPTextObj::SetObjClass(const std::string& objClass)
{
    if (rare_ || !objClass.empty()) MakeRare().objClass = objClass;
}

const TWPTextObj::PaintEvent& TWPTextObj::OnPaintObject() const
{
    static const PaintEvent none;
    return rare_ ? rare_->onPaint : none;
}

void TWPTextObj::SetOnPaintObject(PaintEvent event)
{
    if (rare_ || event) MakeRare().onPaint = std::move(event);
}

const TWPTextObj::DestroyEvent& TWPTextObj::OnDestroy() const
{
    static const DestroyEvent none;
    return rare_ ? rare_->onDestroy : none;
}

void TWPTextObj::SetOnDestroy(DestroyEvent event)
{
    if (rare_ || event) MakeRare().onDestroy = std::move(event);
}

const std::string& TWPTextObj::PendingStyle() const
{
    static const std::string none;
    return rare_ ? rare_->pendingStyle : none;
}

const std::shared_ptr<IWPEmbeddedObject>& TWPTextObj::GetEmbeddedObject() const
{
    static const std::shared_ptr<IWPEmbeddedObject> none;
    return rare_ ? rare_->embedded : none;
}

// --- kind, flags, size ---

void TWPTextObj::SetObjType(uint8_t type)
{
    // An unknown kind such as 20 acts as custom while storedType_ keeps 20, so StoredType still
    // reports 20. A known kind resets storedType_ to -1.
    ObjType = type < kTextObjTypeCount ? type : uint8_t(wpobjCustom);
    storedType_ = type < kTextObjTypeCount ? -1 : type;
    if (ObjType == wpobjTextProtection && !(Mode & wpobjmode::NoProtection)) Mode |= wpobjmode::Protected;
}

void TWPTextObj::SetMode(uint32_t mode)
{
    constexpr uint32_t position = wpobjmode::RelativeToPar | wpobjmode::RelativeToPage;
    // Only a change in the two position bits affects layout here; other flags are stored without
    // marking the paragraph.
    bool moved = (mode & position) != (Mode & position);
    Mode = mode;
    if (moved) MarkParagraph();
}

int32_t TWPTextObj::GetPositionMode() const
{
    // Inline outranks both position bits, and page outranks paragraph when both are set.
    if (Mode & wpobjmode::Inline) return kPositionModeInline;
    if (Mode & wpobjmode::RelativeToPage) return 2;
    if (Mode & wpobjmode::RelativeToPar) return 1;
    return kPositionModeInline;
}

void TWPTextObj::SetPositionMode(int32_t mode)
{
    if (Mode & wpobjmode::Inline) return;
    // Both bits are cleared first so that at most one remains; any mode other than 1 or 2 leaves
    // neither.
    Mode &= ~(wpobjmode::RelativeToPar | wpobjmode::RelativeToPage);
    if (mode == 1)
        Mode |= wpobjmode::RelativeToPar;
    else if (mode == 2)
        Mode |= wpobjmode::RelativeToPage;
    MarkParagraph();
    RequestReformat();
}

void TWPTextObj::SetFrame(uint8_t frame)
{
    // The early return spares the paragraph a needless reformat; the size and offset setters below
    // do the same.
    if (frame_ == frame) return;
    frame_ = frame;
    MarkParagraph();
}

void TWPTextObj::SetWidth(int32_t value)
{
    if (width_ == value) return;
    width_ = value;
    MarkParagraph();
}

void TWPTextObj::SetHeight(int32_t value)
{
    if (height_ == value) return;
    height_ = value;
    MarkParagraph();
}

void TWPTextObj::SetRelX(int32_t value)
{
    if (relX_ == value) return;
    relX_ = value;
    MarkParagraph();
}

void TWPTextObj::SetRelY(int32_t value)
{
    if (relY_ == value) return;
    relY_ = value;
    MarkParagraph();
}

void TWPTextObj::SetWrap(uint8_t value)
{
    if (value == kWrapUnchanged || wrap_ == value) return;
    wrap_ = value;
    MarkParagraph();
}

void TWPTextObj::MarkParagraph()
{
    // This only sets a state bit on the paragraph. Callers that want the layout to run ask for it
    // with RequestReformat as well.
    if (ParentPar) ParentPar->IncludeState(wpps::NeedsReformat);
}

void TWPTextObj::RequestReformat()
{
    if (TWPRTFProps* props = Props()) props->RequestReformat();
}

TWPRTFProps* TWPTextObj::Props() const
{
    return ParentPar ? ParentPar->RTFProps() : nullptr;
}

TWPRTFDataCollection* TWPTextObj::Document() const
{
    return ParentPar && ParentPar->Owner() ? ParentPar->Owner()->DataCollection() : nullptr;
}

// --- names ---

std::string AddressWithoutBlanks(const std::string& text)
{
    constexpr const char* kBlanks = " \t\r\n";
    const size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string::npos) return {};
    // A non-blank character is known to exist here, so the backward search cannot fail. Blanks
    // inside the text are kept.
    return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

std::string AddressWithScheme(const std::string& text)
{
    const std::string address = AddressWithoutBlanks(text);
    auto startsWith = [&](std::string_view prefix) {
        if (address.size() < prefix.size()) return false;
        // The cast matters because tolower is undefined for negative values, which bytes of UTF-8
        // text can be where char is signed. The prefix must be given in lower case.
        for (size_t i = 0; i < prefix.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(address[i])) != prefix[i]) return false;
        return true;
    };
    // A host name first: "www.example.pl/@firma" is a web page, whatever its path holds.
    if (startsWith("www.")) return "http://" + address;
    if (startsWith("ftp.")) return "ftp://" + address;
    if (startsWith("ssl.")) return "https://" + address;
    if (address.find(':') != std::string::npos) return address;
    // A mail address has its "@" before any "/".
    const size_t at = address.find('@');
    // Without a "/" the search returns npos, the largest value, so the test holds: "me@host"
    // becomes a mail address, while "host/@me" does not.
    if (at != std::string::npos && address.find('/') > at) return "mailto:" + address;
    return address;
}

std::string TWPTextObj::Address() const
{
    return Mode & wpobjmode::SourceIsEmbeddedText ? Utf16ToUtf8(GetEmbeddedText()) : source_;
}

std::string TWPTextObj::GetSource() const
{
    // A link goes where a click follows it, however it was made (its own typed text, or an
    // address given in the link dialog): other programs follow a web or mail address only with
    // its scheme.
    return ObjType == wpobjHyperlink ? AddressWithScheme(Address()) : Address();
}

std::string TWPTextObj::GetSafeName() const
{
    std::string safe = name_;
    for (char& c : safe)
        if (uint8_t(c) < 33) c = '_';
    // The unsigned cast above keeps the bytes of multi-byte UTF-8 characters, which would compare
    // as negative where char is signed.
    return safe;
}

bool TWPTextObj::NameMatches(std::string_view pattern) const
{
    return PatternMatches(name_, pattern);
}
bool TWPTextObj::SourceMatches(std::string_view pattern) const
{
    return PatternMatches(GetSource(), pattern);
}

// --- style and extra ---

void TWPTextObj::SetHasStyle(bool on)
{
    if (!on) {
        if (rare_) rare_->style.reset();
        return;
    }
    // The style is built on the paragraph's properties, hence the need for one. Switching the
    // style off returns earlier and works without a paragraph.
    if (!ParentPar) throw Exception("Textobject must be attached to paragraph!");
    if (Style()) return;
    Rare& rare = MakeRare();
    rare.style = std::make_unique<TWPTextStyle>(ParentPar->RTFProps());
    // The kept text is applied once, to the newly made style, and then dropped so that it cannot
    // override later changes.
    if (!rare.pendingStyle.empty()) rare.style->SetDUDAZ(rare.pendingStyle, false);
    rare.pendingStyle.clear();
}

void TWPTextObj::SetHasExtra(bool on)
{
    if (!on) {
        if (rare_) rare_->extra.reset();
    } else if (!Extra()) {
        MakeRare().extra = std::make_unique<TStringList>();
    }
}

// --- paragraph ---

int32_t TWPTextObj::GetCharPos() const
{
    return ParentPar ? ParentPar->IndexOfObject(this) : -1;
}

int32_t TWPTextObj::Attach(TParagraph* paragraph) const
{
    if (!paragraph) throw Exception("par=nil in TWPTextObj.Attach()");
    // Despite its name the method links nothing: it looks the object up in the paragraph's list.
    // Detach passes the result on as the index to release.
    if (ParentPar != paragraph) return 0;
    const auto& slots = paragraph->TextObjects();
    for (size_t i = 0; i < slots.size(); ++i)
        if (slots[i].get() == this) return int32_t(i + 1);
    return 0;
}

std::unique_ptr<TWPTextObj> TWPTextObj::Detach()
{
    TParagraph* par = ParentPar;
    if (!par) return nullptr;
    // The owner is told while the object is still in place, and learns whether it had been
    // announced. The flag is cleared afterwards, so a later insertion starts as unannounced.
    if (IWPParagraphOwner* owner = par->Owner()) owner->TextObjectDetaching(*this, Mode & wpobjmode::Announced);
    Mode &= ~wpobjmode::Announced;
    constexpr uint32_t kDeleteMark = 0x80000000u;
    for (int32_t i = 0; i < par->CharCount(); ++i) {
        // Only character codes below 8 count as placeholders; an ordinary character that refers to
        // this object is left unmarked.
        if (par->ObjectAt(i) != this || par->GetCharCode(i) >= 8) continue;
        par->SetCharAttrAt(i, par->CharAttrAt(i) | kDeleteMark);
        par->IncludeState(wpps::HasDeleted);
    }
    // Release comes after the loop, which recognises the placeholders by the object they still
    // refer to. The caller then owns the object, and dropping the result destroys it.
    std::unique_ptr<TWPTextObjBase> released = par->ReleaseObject(Attach(par));
    return std::unique_ptr<TWPTextObj>(static_cast<TWPTextObj*>(released.release()));
}

TWPTextObj* InsertNewTextObj(TParagraph& par, int32_t position, uint8_t type, bool paired, bool endTag, uint32_t word)
{
    auto object = std::make_unique<TWPTextObj>();
    // The kind is stored directly, without SetObjType's range check or its Protected flag, so the
    // caller must pass a known kind.
    object->ObjType = type;
    if (paired) object->Mode = wpobjmode::Inline | (endTag ? wpobjmode::ClosingTag : wpobjmode::OpeningTag);
    TWPTextObj* raw = object.get();
    // The placeholder tells the kind of marker, as the readers store it: 2 opens a pair, 3 closes it.
    const char16_t placeholder = !paired ? 1 : endTag ? 3 : 2;
    // Ownership moves to the paragraph here; the raw pointer was taken beforehand and is valid
    // only as long as the object lives.
    par.InsertTextObj(position, std::move(object), word, placeholder);
    return raw;
}

// --- embedded object ---

void TWPTextObj::SetEmbeddedObject(std::shared_ptr<IWPEmbeddedObject> object)
{
    // Clearing an object that has no record must not create one.
    if (!object && !rare_) return;
    MakeRare().embedded = std::move(object);
    const std::shared_ptr<IWPEmbeddedObject>& embedded = rare_->embedded;
    if (!embedded) return;
    // A plain custom object turns into an image, but one that stands for an unknown kind keeps it,
    // so that it can be written back.
    if (ObjType == wpobjCustom && storedType_ < 0) ObjType = wpobjImage;
    if (embedded->ClassName() == "TWPORTFTextBox") Mode |= wpobjmode::TextBox;
}

bool TWPTextObj::SetGraphic(IWPObjectRegistry& registry, const IWPGraphic& graphic)
{
    std::shared_ptr<IWPEmbeddedObject> object =
        registry.CreateObject(graphic.Kind() == IWPGraphic::gkMetafile ? "WMF" : "BMP", Document());
    // Nothing has been changed yet, so a failure leaves the object as it was.
    if (!object) return false;
    object->SetGraphic(graphic);
    SetEmbeddedObject(object);
    ObjType = wpobjImage;
    storedType_ = -1;
    // The fields are written directly, and a single mark and request below cover both sizes.
    width_ = object->WidthTW();
    height_ = object->HeightTW();
    MarkParagraph();
    RequestReformat();
    return true;
}

bool TWPTextObj::CreateEmbeddedObject(IWPObjectRegistry& registry, const std::string& className, std::string_view bytes)
{
    std::shared_ptr<IWPEmbeddedObject> object = registry.CreateObject(className, Document());
    // Loading comes before SetEmbeddedObject, so bytes that cannot be read do not replace the
    // object held so far.
    if (!object || !object->LoadFromObjectStream(bytes, true)) return false;
    SetEmbeddedObject(std::move(object));
    return true;
}

bool TWPTextObj::LoadEmbeddedObject(IWPObjectRegistry& registry, const std::string& className, std::string_view base64)
{
    return CreateEmbeddedObject(registry, className, DecodeBase64Text(base64));
}

std::string DecodeBase64Text(std::string_view text)
{
    std::string bytes;
    uint32_t group = 0;
    int digits = 0;
    for (char c : text) {
        int32_t value = Base64DigitValue(c);
        if (value < 0) continue;
        // Each digit adds six bits, so four digits fill 24 bits, which are written as three bytes
        // from the highest down.
        group = (group << 6) | uint32_t(value);
        if (++digits == 4) {
            bytes += char((group >> 16) & 0xFF);
            bytes += char((group >> 8) & 0xFF);
            bytes += char(group & 0xFF);
            group = 0;
            digits = 0;
        }
    }
    // Two left-over digits hold 12 bits, of which the lowest 4 are padding. A single left-over
    // digit is less than a byte and is dropped.
    if (digits == 2) bytes += char((group >> 4) & 0xFF);
    // Three digits hold 18 bits with 2 of padding: "TWE" has the values 19, 22 and 4, giving
    // 79236, whose two bytes are 77 and 97, "Ma".
    if (digits == 3) {
        bytes += char((group >> 10) & 0xFF);
        bytes += char((group >> 2) & 0xFF);
    }
    return bytes;
}

bool TWPTextObj::IsImageWithObject() const
{
    return ObjType == wpobjImage && GetEmbeddedObject();
}

bool TWPTextObj::IsMarkerNotImage() const
{
    return ObjType != wpobjImage && (Mode & (wpobjmode::OpeningTag | wpobjmode::ClosingTag));
}

bool TWPTextObj::HasBitmapGraphic() const
{
    return IsImageWithObject() && GetEmbeddedObject()->HasBitmapGraphic();
}

bool TextObjHasObjectKind(const TWPTextObj* object, int32_t kind)
{
    return object && object->GetEmbeddedObject() && object->GetEmbeddedObject()->ObjectKind() == kind;
}

// --- copying ---

void TWPTextObj::CopyStyleFrom(const TWPTextObj& source, TWPRTFProps* props)
{
    // With no style to copy or no properties to build one on, an existing style is removed rather
    // than left stale.
    if (!source.Style() || !props) {
        if (rare_) rare_->style.reset();
        return;
    }
    Rare& rare = MakeRare();
    if (!rare.style) rare.style = std::make_unique<TWPTextStyle>(props);
    rare.style->Assign(source.Style());
}

void TWPTextObj::Assign(const TWPTextObj& source)
{
    if (&source == this) return;
    ObjType = source.ObjType;
    storedType_ = source.storedType_;
    // Values are written straight to the fields, so no reformat is requested; the paragraph link,
    // page and selection of the target stay as they are.
    Mode = source.Mode & ~kInUse;
    frame_ = source.frame_;
    name_ = source.name_;
    // Takes the resolved address: a link's scheme, or the text between the source's markers,
    // becomes part of the stored source.
    source_ = source.GetSource();
    SetObjClass(source.ObjClass());
    Number = source.Number;
    width_ = source.width_;
    height_ = source.height_;
    IParam = source.IParam;
    CParam = source.CParam;
    SetParams(source.Params());
    relX_ = source.relX_;
    relY_ = source.relY_;
    wrap_ = source.wrap_;
    SetOnPaintObject(source.OnPaintObject());
    SetOnDestroy(source.OnDestroy());
    // The target's own properties are preferred; without a paragraph the copy falls back on those
    // of the source's style.
    CopyStyleFrom(source, Props() ? Props() : (source.Style() ? source.Style()->RTFProps() : nullptr));
    if (rare_ || !source.PendingStyle().empty()) MakeRare().pendingStyle = source.PendingStyle();
    if (source.Extra()) {
        SetHasExtra(true);
        *Extra() = *source.Extra();
    } else {
        SetHasExtra(false);
    }
    // One document shares its embedded objects; another document gets its own copy.
    TWPRTFProps* here = Props();
    const std::shared_ptr<IWPEmbeddedObject>& embedded = source.GetEmbeddedObject();
    // Equal properties stand for the same document. A target without a paragraph shares the object
    // too, since there is no document to clone it for.
    if (!embedded || !here || here == source.Props()) {
        if (rare_ || embedded) MakeRare().embedded = embedded;
    } else {
        MakeRare().embedded = embedded->Clone(Document());
    }
}

void TWPTextObj::AssignObject(const TWPTextObjBase& source)
{
    if (const auto* object = dynamic_cast<const TWPTextObj*>(&source))
        Assign(*object);
    else
        TWPTextObjBase::AssignObject(source);
}

std::unique_ptr<TWPTextObj> TWPTextObj::CloneFor(TParagraph* paragraph) const
{
    auto copy = std::make_unique<TWPTextObj>();
    // The link is set for the time of the copy only, so that Assign finds the target's properties
    // and document for the style and the embedded object.
    copy->ParentPar = paragraph;
    copy->Assign(*this);
    // Assign may have built a style on the source's properties, which a copy without a paragraph
    // must not keep.
    if (!paragraph) copy->SetHasStyle(false);
    copy->ParentPar = nullptr;  // the paragraph links it when it takes it
    return copy;
}

// --- pairs ---

void TWPTextObj::NewNumber()
{
    Number = ++gNumberCounter;
}

void TWPTextObj::UpdatePairStateBits(uint16_t& state, bool opening, bool closing) const
{
    uint16_t bit = 0;
    switch (ObjType) {
    case wpobjMergeField:
        bit = 32;
        break;
    case wpobjHyperlink:
        bit = 8;
        break;
    case wpobjBookmark:
        bit = 128;
        break;
    case wpobjTextProtection:
        bit = 64;
        break;
    default:
        return;
    }
    // The arguments choose which marker kinds count in this call. An opening link marker turns
    // state 0 into 8, and its closing marker turns it back to 0; kinds not listed leave the state
    // alone.
    if (opening && (Mode & wpobjmode::OpeningTag)) state |= bit;
    if (closing && (Mode & wpobjmode::ClosingTag)) state &= uint16_t(~bit);
}

TWPTextObj* TWPTextObj::FindPartner(bool forward) const
{
    int32_t pos = GetCharPos();
    if (pos < 0) return nullptr;
    const uint32_t same = forward ? wpobjmode::OpeningTag : wpobjmode::ClosingTag;
    const uint32_t other = forward ? wpobjmode::ClosingTag : wpobjmode::OpeningTag;
    // Counts the pairs still open, including this one. For A( B( B) A) of one kind, the search
    // from A( goes 1, 2, 1, 0 and stops at A), so nested pairs are skipped.
    int32_t depth = 1;
    TParagraph* par = ParentPar;
    while (par) {
        if (par->HasObjects()) {
            int32_t step = forward ? 1 : -1;
            for (int32_t i = pos + step; i >= 0 && i < par->CharCount(); i += step) {
                TWPTextObj* o = AsTextObj(*par, i);
                if (!o || o == this) continue;
                // A numbered marker is matched by number alone, without regard to kind, tag or
                // nesting.
                if (Number != 0) {
                    if (o->Number == Number) return o;
                    continue;
                }
                if (o->ObjType != ObjType) continue;
                if (o->Mode & same)
                    ++depth;
                else if ((o->Mode & other) && --depth == 0)
                    return o;
            }
        }
        par = forward ? par->NextInTree() : par->PrevInTree();
        // The start lies one step outside the next paragraph, so the loop's first step lands on
        // its first character, or on its last when going backwards.
        if (par) pos = forward ? -1 : par->CharCount();
    }
    return nullptr;
}

TWPTextObj* TWPTextObj::GetClosingPartner() const
{
    return (Mode & wpobjmode::OpeningTag) ? FindPartner(true) : nullptr;
}

TWPTextObj* TWPTextObj::GetOpeningPartner() const
{
    return (Mode & wpobjmode::ClosingTag) ? FindPartner(false) : nullptr;
}

std::u16string TWPTextObj::GetEmbeddedText() const
{
    const TWPTextObj* opening = this;
    const TWPTextObj* closing = GetClosingPartner();
    // Called on a closing marker, or on one whose partner was not found, the roles are swapped and
    // the opening side is looked up instead.
    if (!closing) {
        closing = this;
        opening = GetOpeningPartner();
    }
    std::u16string text;
    if (!opening || !closing || opening == closing) return text;
    TParagraph* par = opening->ParentPar;
    int32_t pos = opening->GetCharPos() + 1;
    const TParagraph* endPar = closing->ParentPar;
    int32_t endPos = closing->GetCharPos();
    while (par) {
        // In the closing marker's paragraph reading stops before the marker: with markers at 2 and
        // 6, characters 3 to 5 are taken. Placeholders of other objects in between are skipped.
        int32_t stop = par == endPar ? endPos : par->CharCount();
        for (int32_t i = pos; i < stop; ++i)
            if (!par->HasObjectAt(i)) text.push_back(par->GetCharCode(i));
        if (par == endPar) break;
        par = par->NextInTree();
        pos = 0;
        // The line break is added only on moving to a further paragraph, so it separates
        // paragraphs and does not follow the last one.
        if (par) text += u"\r\n";
    }
    return text;
}

}  // namespace ov
