// TWPCustomTextReader: the base of every format reader - the byte source, the building of the
// paragraph tree in a text block, characters with code-page conversion, and block choice.
#include "engine/formats/text_reader.h"

#include "platform/core/unicode.h"

#include <memory>

#include "engine/formats/html_tag.h"
#include "engine/model/data_collection.h"
#include "engine/model/paragraph.h"
#include "engine/model/section_props.h"
#include "engine/model/stored_char_attr.h"
#include "engine/model/text_obj.h"
#include "platform/core/code_page.h"
#include "platform/core/exception.h"
#include "platform/core/stream.h"

namespace ov {

namespace {
bool IsDoubleByteCodePage(int32_t cp)
{
    return cp == 932 || cp == 936 || cp == 949 || cp == 950 || cp == 10001;
}
}  // namespace

TWPCustomTextReader::TWPCustomTextReader(TWPRTFDataCollection* collection, TWPRTFProps* props)
    : TVOZadezReaderWriter(collection, props)
{
}

TWPCustomTextReader::~TWPCustomTextReader() = default;

TWPRTFDataBlock* TWPCustomTextReader::Parse(TStream& stream)
{
    PageBreakPending = false;
    Strings().Clear();
    input_.Start(stream, StartPosition);
    currentBlock_ = nullptr;
    run_.clear();
    runEnds_.clear();
    marks_.clear();
    defaultBlock_ = DataCollection()->AddBlock(wpIsLoadedBody, wpraIgnored, "");
    currentPar_ = nullptr;
    firstPar_ = nullptr;
    nestingLevel_ = 0;
    LockIgnoredAttrs();
    return defaultBlock_;
}

void TWPCustomTextReader::TakeCurrentAttr()
{
    CurrentAttrIndex = AttrInterface().GetCharAttrIndex();
}

void TWPCustomTextReader::LockIgnoredAttrs()
{
    if (IgnoreFonts || (FormatOptions & (1u << 7))) AttrInterface().Lock(WPAT::CharFont);
    if (IgnoreFontSize || (FormatOptions & (1u << 8))) AttrInterface().Lock(WPAT::CharFontSize);
}

void TWPCustomTextReader::LinkNew(TParagraph* par)
{
    currentPar_ = par;
    newestPar_ = par;
    if (PageBreakPending) {
        par->IncludeState(wpps::PageBreak);
        PageBreakPending = false;
    }
    PendingChar = 0;
    SoftHyphenMark = false;
    leadPending_ = false;
    if (firstPar_ == nullptr) firstPar_ = par;
}

void TWPCustomTextReader::FlushRun()
{
    if (currentPar_ != nullptr) {
        TParagraph& par = *currentPar_;
        const int32_t base = par.CharCount();
        // Room for exactly what arrives (EnsureCapacity keeps one more than it is asked for): the
        // trim when reading leaves the paragraph then has nothing to copy. A paragraph's one
        // character needs none: it is held without a text record.
        if (base > 0 || run_.size() > 1) par.EnsureCapacity(base + int32_t(run_.size()) - 1);
        const std::u16string_view text = run_;
        int32_t start = 0;
        for (const RunEnd& run : runEnds_) {
            par.AppendText(text.substr(size_t(start), size_t(run.end - start)), run.word);
            start = run.end;
        }
        par.AppendText(text.substr(size_t(start)), runWord_);
        for (PendingMark& mark : marks_) {
            const int32_t index = par.AttachObject(std::move(mark.object));
            par.SetObjIndex(base + mark.at, uint16_t(index));
        }
    }
    run_.clear();
    runEnds_.clear();
    marks_.clear();
}

void TWPCustomTextReader::LeaveParagraph()
{
    FlushChars();
    // The arrays of the paragraph grew by doubling while it was read; reading rarely returns
    // to it, so the room it will not use goes back now, for the next paragraphs to take. Only
    // the newest paragraph is trimmed: one that reading returns to and leaves again (a cell
    // around nested tables) would otherwise be copied whole at every return.
    if (currentPar_ != nullptr && currentPar_ == newestPar_) currentPar_->TrimCapacity();
    newestPar_ = nullptr;
}

TParagraph* TWPCustomTextReader::NewParagraph(int32_t capacity)
{
    LeaveParagraph();
    if (currentBlock_ == nullptr) return nullptr;
    // The characters are collected in runs and arrive a run at a time, so the paragraph
    // needs no reserved room (capacity).
    (void)capacity;
    TParagraph* anchor = currentPar_;
    if (anchor == nullptr && currentBlock_->PeekFirstPar() != nullptr) anchor = currentBlock_->GetLastPar();
    TParagraph* p = nullptr;
    if (anchor != nullptr && anchor->RTFProps() == RTFProps()) {
        p = anchor->InsertNewNextPar();
    } else {
        auto par = std::make_unique<TParagraph>(currentBlock_, RTFProps());
        if (anchor != nullptr)
            anchor->InsertNextPar(par.get());  // refuses a paragraph of other properties
        else
            currentBlock_->SetFirstPar(par.get());
        p = par.release();
    }
    p->MarkAttr = CurrentAttrIndex & kCharIndexMask;
    LinkNew(p);
    return p;
}

TParagraph* TWPCustomTextReader::NewChildParagraph(int32_t capacity)
{
    LeaveParagraph();
    if (currentBlock_ == nullptr) return nullptr;
    if (currentPar_ == nullptr) return NewParagraph(capacity);
    (void)capacity;
    // Counted here, so that the common case needs no walk up the tree; the model checks too.
    if (nestingLevel_ >= kMaxParagraphDepth) throw EParagraphTooDeep();
    // A new paragraph cannot be an ancestor: appended as new, it skips the cycle check, which
    // walks all the ancestors.
    TParagraph* par = currentPar_->AppendChild(nullptr);
    ++nestingLevel_;
    LinkNew(par);
    return par;
}

bool TWPCustomTextReader::GoToParent()
{
    FlushChars();
    if (currentPar_ == nullptr || currentPar_->Parent() == nullptr) return false;
    currentPar_ = currentPar_->Parent();
    if (nestingLevel_ > 0) --nestingLevel_;
    return true;
}

void TWPCustomTextReader::SetCurrentParagraph(TParagraph* par)
{
    FlushChars();
    currentPar_ = par;
    nestingLevel_ = 0;
    for (TParagraph* p = par ? par->Parent() : nullptr; p != nullptr; p = p->Parent()) ++nestingLevel_;
}

TParagraph* TWPCustomTextReader::CurrentParagraph()
{
    FlushChars();
    if (currentPar_ == nullptr) NewParagraph(100);
    return currentPar_;
}

void TWPCustomTextReader::AddCharSlow(char16_t c)
{
    if (currentPar_ == nullptr) return;
    if (CollapseWhiteSpace && (c == 9 || c == 10 || c == 13 || c == 32)) {
        PendingChar = u' ';
        return;
    }
    uint32_t word = CurrentAttrIndex & kCharIndexMask;
    if (PendingChar != 0) {
        Append(PendingChar, word);
        PendingChar = 0;
    }
    if (SoftHyphenMark) {
        word |= kCharHyphenPoint;
        SoftHyphenMark = false;
    }
    if (c != 0) Append(c, word);
}

char16_t TWPCustomTextReader::SingleByteChar(uint8_t b, int32_t codePage)
{
    if (codePage != tableCodePage_) {
        for (int i = 0; i < 256; ++i) {
            const char byte = char(i);
            const std::u16string u = CodePageToUtf16(std::string_view(&byte, 1), uint32_t(codePage));
            // A byte the code page leaves without a character comes back as its C1 code, and
            // a paragraph's codes 0x80-0x9F stand for the Windows-1252 characters: kept, it
            // would show a character the file does not hold.
            const bool none = u.empty() || (codePage != 1252 && u[0] >= 0x80 && u[0] <= 0x9F);
            table_[size_t(i)] = none ? char16_t(0xFFFD) : u[0];
        }
        tableCodePage_ = codePage;
    }
    return table_[b];
}

char16_t TWPCustomTextReader::ConvertPair(uint8_t lead, uint8_t trail, int32_t codePage)
{
    const char bytes[2] = {char(lead), char(trail)};
    const std::u16string u = CodePageToUtf16(std::string_view(bytes, 2), uint32_t(codePage));
    return u.empty() ? char16_t(0xFFFD) : u[0];
}

void TWPCustomTextReader::AddCodePageCharSlow(uint8_t b, int32_t codePage)
{
    if (codePage == 0 || codePage == 1252 || codePage < 0) {
        // Characters 0..255 of a paragraph stand for the bytes of code page 1252.
        AddChar(char16_t(b));
        return;
    }
    if (codePage == tableCodePage_) {
        AddChar(table_[b]);
        if (PairMode) leadPending_ = false;
        return;
    }
    if (!IsDoubleByteCodePage(codePage)) {
        if (!IsCodePageSupported(uint32_t(codePage))) {
            AddChar(char16_t(b));
            return;
        }
        AddChar(SingleByteChar(b, codePage));
        if (PairMode) leadPending_ = false;
        return;
    }
    if (leadPending_) {
        leadPending_ = false;
        AddChar(ConvertPair(pendingLead_, b, codePage));
        return;
    }
    if (PairMode) {
        if (b < 33) {
            AddChar(char16_t(b));
        } else {
            pendingLead_ = b;
            leadPending_ = true;
        }
        return;
    }
    bool lead = false;
    if (codePage == 932)
        lead = (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFD);
    else if (codePage == 936)
        lead = b >= 0x80;
    else
        lead = IsDBCSLeadByte(uint32_t(codePage), b);
    if (lead) {
        pendingLead_ = b;
        leadPending_ = true;
    } else if (b < 0x80) {
        // A byte of the lower half on its own is the ASCII character in every double-byte page,
        // as names and other collected text read it: Mac Japanese, converted as Shift JIS, would
        // otherwise make "\\" a yen sign and "~" an overline, and text written in another code
        // page and read back in such a font would change.
        AddChar(char16_t(b));
    } else {
        const char byte = char(b);
        const std::u16string u = CodePageToUtf16(std::string_view(&byte, 1), uint32_t(codePage));
        AddChar(u.empty() ? char16_t(0xFFFD) : u[0]);
    }
}

void TWPCustomTextReader::AddCodePageBytes(std::span<const uint8_t> bytes, int32_t codePage)
{
    if (bytes.empty()) return;  // a run of one byte, taken before, is the common case
    const bool direct = codePage < 0 || codePage == 1252 || codePage == 0;
    const bool mapped = !direct && codePage == tableCodePage_ && !PairMode;
    size_t done = 0;
    // While the characters join the run as they are (the test of AddChar), adding one changes
    // nothing that test looks at: they are written straight into the run.
    if ((direct || mapped) && currentPar_ != nullptr && !CollapseWhiteSpace && PendingChar == 0 && !SoftHyphenMark &&
        (CurrentAttrIndex & kCharIndexMask) == runWord_) {
        const size_t base = run_.size();
        run_.resize(base + bytes.size());
        char16_t* out = run_.data() + base;
        for (; done < bytes.size(); ++done) {
            const char16_t c = direct ? char16_t(bytes[done]) : table_[bytes[done]];
            if (c == 0) break;  // no character: AddChar decides
            out[done] = c;
        }
        run_.resize(base + done);
    }
    for (const uint8_t b : bytes.subspan(done)) {
        if (codePage < 0)
            AddChar(char16_t(b));
        else
            AddCodePageChar(b, codePage);
    }
}

void TWPCustomTextReader::AddAnsiString(std::string_view text)
{
    for (char c : text) AddCodePageChar(uint8_t(c), CodePage);
}

bool TWPCustomTextReader::SelectBlock(TWPPagePropertyKind kind, TWPPagePropertyRange range, const std::string& name)
{
    FlushChars();
    if (kind == wpIsBody) {
        currentBlock_ = defaultBlock_;
    } else if (OnlyBody) {
        currentBlock_ = nullptr;
    } else {
        currentBlock_ = DataCollection()->GetOrAddBlock(kind, range, name);
        currentBlock_->Clear(true);
    }
    currentPar_ = nullptr;
    nestingLevel_ = 0;
    return currentBlock_ != nullptr;
}

bool TWPCustomTextReader::SetCurrentBlock(TWPRTFDataBlock* block)
{
    FlushChars();
    currentBlock_ = block;
    currentPar_ = nullptr;
    nestingLevel_ = 0;
    return block != nullptr;
}

void TWPCustomTextReader::SetLoadOptions(uint16_t options)
{
    LoadOptions = options;
    loadOptionsFixed_ = true;
}

namespace {
// A merge field name written in double quotes, doubled quotes standing for one.
std::string Unquoted(const std::string& name)
{
    if (name.empty() || name[0] != '"') return name;
    std::string result;
    for (size_t i = 1; i < name.size(); ++i) {
        if (name[i] == '"') {
            if (i + 1 < name.size() && name[i + 1] == '"')
                ++i;
            else
                break;
        }
        result.push_back(name[i]);
    }
    return result;
}
}  // namespace

TWPTextObj* TWPCustomTextReader::AddTextObject(uint8_t kind, const std::string& name, const std::string& source,
                                               bool paired, bool closing)
{
    FlushChars();
    if (currentBlock_ == nullptr || currentPar_ == nullptr) return nullptr;
    const uint32_t word = CurrentAttrIndex & kCharIndexMask;
    if (PendingChar != 0) {
        currentPar_->AppendChar(PendingChar, word);
        PendingChar = 0;
    }
    auto object = std::make_unique<TWPTextObj>();
    object->SetName(kind == 1 ? Unquoted(name) : name);
    object->SetSource(source);
    object->SetObjType(kind);
    const uint32_t mode = !paired ? 0 : closing ? 17 : 9;
    object->SetMode(mode);
    const char16_t placeholder = !paired ? 1 : closing ? 3 : 2;
    TWPTextObj* result = object.get();
    currentPar_->InsertTextObj(currentPar_->CharCount(), std::move(object), word, placeholder);
    return result;
}

TWPTextObj* TWPCustomTextReader::AddPairMark(uint8_t kind, const std::string& name, const std::string& source,
                                            bool closing)
{
    if (currentBlock_ == nullptr || currentPar_ == nullptr) return nullptr;
    const uint32_t word = CurrentAttrIndex & kCharIndexMask;
    if (PendingChar != 0) {
        Append(PendingChar, word);
        PendingChar = 0;
    }
    auto object = std::make_unique<TWPTextObj>();
    object->SetName(kind == 1 ? Unquoted(name) : name);
    object->SetSource(source);
    object->SetObjType(kind);
    object->SetMode(closing ? 17 : 9);
    TWPTextObj* result = object.get();
    Append(closing ? char16_t(3) : char16_t(2), word);
    marks_.push_back({int32_t(run_.size()) - 1, std::move(object)});
    return result;
}

bool TWPCustomTextReader::SelectBlockFromTag(const TWPCustomHTMLTag& tag, TWPPagePropertyKind kind,
                                             const std::string& name, bool alwaysNew)
{
    static const char* const kRangeWords[] = {
        "OnAllPages",    "OnOddPages", "OnEvenPages", "OnFirstPage",   "OnLastPage", "NotOnFirstAndLastPages",
        "NotOnLastPage", "Named",      "Ignored",     "NotOnFirstPage"};
    bool ok = true;
    TWPPagePropertyRange range = wpraNamed;
    std::string blockName = name;
    if (name.empty()) {
        const std::string word = tag.GetAttr("range");
        range = wpraOnAllPages;
        if (!word.empty()) {
            range = wpraIgnored;
            ok = false;
            for (int i = 0; i < 10; ++i)
                if (SameAscii(word, kRangeWords[i])) {
                    range = TWPPagePropertyRange(i);
                    ok = true;
                    break;
                }
        }
        blockName = tag.GetAttr("name");
    }
    const int32_t sectionID = SectionProps != nullptr ? SectionProps->SectionID : 0;
    if (sectionID >= 1) {
        SetCurrentBlock(DataCollection()->AddBlock(kind, range, blockName));
        currentBlock_->UsedForSectionID = sectionID;
    } else if (alwaysNew) {
        SetCurrentBlock(DataCollection()->AddBlock(kind, range, blockName));
    } else {
        SelectBlock(kind, range, blockName);
    }
    if (currentBlock_ != nullptr && tag.GetIntAttr("readonly", 0) != 0) currentBlock_->Readonly = true;
    return ok;
}

}  // namespace ov
