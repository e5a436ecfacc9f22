// TWPRTFReader: the scanner and the parse loop - control words and their parameters, groups
// and their state, destinations, code pages, Unicode characters and binary data.
#include "engine/formats/rtf_reader/rtf_reader.h"

#include <algorithm>

#include "engine/formats/engine_globals.h"
#include "engine/formats/environment.h"
#include "engine/model/attr_cache.h"
#include "engine/model/data_collection.h"
#include "engine/model/owned_char_attr.h"
#include "engine/model/paragraph.h"
#include "engine/model/rtf_props.h"
#include "engine/model/section_props.h"
#include "platform/core/code_page.h"
#include "platform/core/exception.h"
#include "platform/core/unicode.h"

namespace ov {

namespace {

// Destination handler numbers.
namespace dest {
constexpr int32_t ParName = 13, CellName = 15, CellCommand = 16, FontTable = 18, ColorTable = 19, StyleSheet = 35,
                  ListTable = 37, List = 38, ListName = 39, ListLevel = 40, ListOverrideTable = 41, ListOverride = 42,
                  LevelText = 43, ListText = 46, Pn = 47, PnTextAfter = 48, PnTextBefore = 49, PnText = 50,
                  PnSectionLevel = 51, MergePar = 52, Upr = 77, Ud = 78, LfoLevel = 79, NestTableProps = 20, TableName = 14,
                  DefaultChars = 80, NoDefaultFont = 81, ShadeBlend = 82, ListShift = 83;
}  // namespace dest

// Property handler numbers of the scanner itself.
constexpr int32_t kBin = 1, kAnsiCodePage = 542, kUnicodeSkip = 543, kUnicode = 544;

bool IsLetter(int32_t c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsDigit(int32_t c)
{
    return c >= '0' && c <= '9';
}

// Words whose table value is a plain character stand for typographic characters in text.
char16_t SpecialChar(const TWPRTFTagParams& row)
{
    if (row.Name == "lquote") return u'\u2018';
    if (row.Name == "rquote") return u'\u2019';
    if (row.Name == "ldblquote") return u'\u201C';
    if (row.Name == "rdblquote") return u'\u201D';
    if (row.Name == "enspace") return u'\u2002';
    if (row.Name == "emspace") return u'\u2003';
    return char16_t(row.Id);
}

std::string LowerOptions(std::string_view text)
{
    std::string options;
    size_t dash = text.find('-');
    if (dash == std::string_view::npos) return options;
    for (char c : text.substr(dash)) {
        if (c == '-' && !options.empty() && options.back() != ',') options.push_back(',');
        options.push_back(LowerAsciiChar(c));
    }
    options.push_back(',');
    return options;
}

}  // namespace

const TWPReaderClass& RTFReaderClass()
{
    class Entry : public TWPClassOf<TWPReaderClass, TWPRTFReader> {
    public:
        using TWPClassOf::TWPClassOf;
        // The reader takes control words in any letter case, and so does the recognition: a
        // file starting "{\RTF1" is RTF, not plain text showing its codes.
        bool CanRead(std::string_view sample) const override
        {
            return sample.size() >= 5 && sample.substr(0, 2) == "{\\" && LowerAsciiChar(sample[2]) == 'r' &&
                LowerAsciiChar(sample[3]) == 't' && LowerAsciiChar(sample[4]) == 'f';
        }
    };
    static const Entry instance("TWPRTFReader", {"RTF", "DOC"});
    return instance;
}

void RegisterRTFReader(TVOZadezBasicEnviroment& environment)
{
    const auto& readers = environment.ReaderClasses();
    if (std::find(readers.begin(), readers.end(), &RTFReaderClass()) == readers.end())
        environment.RegisterReader({&RTFReaderClass()});
}

namespace {
TWPRTFReader::TFontInstalledTest& DefaultFontInstalledTest()
{
    static TWPRTFReader::TFontInstalledTest test;
    return test;
}
}  // namespace

void TWPRTFReader::SetDefaultFontInstalledTest(TFontInstalledTest test)
{
    DefaultFontInstalledTest() = std::move(test);
}

void WPRTFReaderStartup(TWPRTFReader::TFontInstalledTest fontInstalled)
{
    TVOZadezBasicEnviroment* env = GlobalEnvironment();
    if (env == nullptr) throw Exception("The engine must be started before its formats");
    RegisterRTFReader(*env);
    TWPRTFReader::SetDefaultFontInstalledTest(std::move(fontInstalled));
}

TWPRTFReader::TWPRTFReader(TWPRTFDataCollection* collection, TWPRTFProps* props)
    : TWPCustomTextReader(collection, props), fontInstalled_(DefaultFontInstalledTest()), chars_(collection)
{
    chars_.Props = props;
}

TWPRTFReader::~TWPRTFReader() = default;

void TWPRTFReader::SetOptions(std::string_view text)
{
    TWPCustomTextReader::SetOptions(text);
    const std::string o = LowerOptions(text);
    auto has = [&](std::string_view word) { return o.find(word) != std::string::npos; };
    IgnoreRowMerge |= has("-ignorerowmerge,");
    DontFixAttr |= has("-dontfixattr,");
    IgnoreRowHeight |= has("-ignorerowheight,");
    OnlyUsedStyles |= has("-onlyusedstyles,");
    DontOverwriteStyles |= has("-dontoverwritestyles,");
    IgnoreTableWidth |= has("-ignoretablewidth,");
    IgnoreTableSetTags |= has("-ignoretablesetags,");
    NoCharStyles |= has("-nocharstyles,");
    IgnoreFontStyles |= has("-ignorefontstyles,");
}

void TWPRTFReader::Note(const std::string& text)
{
    if (DataCollection() != nullptr) DataCollection()->FireProgress(kRepairNote, text);
}

TWPRTFReaderGroup& TWPRTFReader::PushGroup()
{
    if (spareGroups_.empty()) {
        groups_.push_back(std::make_unique<TWPRTFReaderGroup>(RTFProps()));
    } else {
        groups_.push_back(std::move(spareGroups_.back()));
        spareGroups_.pop_back();
    }
    return *groups_.back();
}

TWPRTFDataBlock* TWPRTFReader::Parse(TStream& stream)
{
    TWPCustomTextReader::Parse(stream);
    index_ = std::make_unique<TWPRTFTagIndex>();
    tables_.clear();
    level_ = 0;
    if (TWPRTFSectionProps* props = CurrentSectionProps()) {
        // RTF's page defaults, for files that do not set them.
        props->SetLandscape(false);
        props->SetPageWidth(paperW_);
        props->SetPageHeight(paperH_);
        props->SetLeftMargin(1800);
        props->SetRightMargin(1800);
        props->SetTopMargin(1440);
        props->SetBottomMargin(1440);
        props->SetDefaultTabstop(720);
        // Headers and footers stand half an inch from the paper's edge unless the file says
        // otherwise.
        props->SetMarginHeader(720);
        props->SetMarginFooter(720);
    }
    colors_.assign(size_t(kMaxColors) + 1, 0);
    codePage_ = defaultCodePage_ = 1250;
    if (IgnoreFonts) chars_.SetCharAttrIndex(CurrentAttrIndex);
    startChars_ = chars_.Record;
    // Default font and size: the starting attributes', else RTF's 12 points and no font until the
    // font table names "deff". Pasted text and a body read into a document that keeps its
    // defaults take the document's.
    const TWPCharAttrRecord& documentDefaults = DataCollection()->DefaultAttr().Record;
    defaultFont_ = TWPRTFReadFont();
    hasDefaultFont_ = defaultCharsetKnown_ = false;
    defaultSize_ = kRTFDefaultFontSize;
    const bool keepsDocumentDefaults = ClipboardOperation || OnlyBody;
    for (const TWPCharAttrRecord* r :
         std::initializer_list<const TWPCharAttrRecord*> {&documentDefaults, &startChars_}) {
        if (r == &documentDefaults && !keepsDocumentDefaults) continue;  // the file's replace them
        if (r->Has(WPAT::CharFont)) {
            defaultFont_.Index = r->Value(WPAT::CharFont);
            hasDefaultFont_ = true;
        }
        if (r->Has(WPAT::CharFontSize) && r->Value(WPAT::CharFontSize) > 0) defaultSize_ = r->Value(WPAT::CharFontSize);
    }
    overflowDepth_ = overflowSkipFrom_ = 0;
    TWPRTFReaderGroup& outer = PushGroup();
    outer.CodePage = codePage_;
    SelectBlock(wpIsBody, wpraOnAllPages, "");
    Input().NoHistory = true;  // nothing here looks back at the bytes read
    try {
        ParseLoop();
        FinishText();
    } catch (const std::exception&) {
        Note("RTF Read error at position " + std::to_string(ReadPosition()));
        groups_.clear();
        index_.reset();
        SyncStreamPosition();
        throw;
    }
    SyncStreamPosition();
    groups_.clear();
    spareGroups_.clear();
    index_.reset();
    return DefaultBlock();
}

void TWPRTFReader::ParseLoop()
{
    for (;;) {
        const int32_t c = ReadChar();
        if (c < 0) return;
        switch (c) {
        case '\\':
            if (!ReadControl()) return;
            break;
        case '{':
            OpenGroup();
            break;
        case '}':
            CloseGroup();
            break;
        case 0:
            if (ClipboardOperation) return;
            break;
        default:
            // Line ends and other control characters carry no meaning in RTF text.
            if (c < 32) break;
            if (overflowSkipFrom_ == 0 && Group().Dest == wprdText && !BareMergeWaiting())
                InsertRun(uint8_t(c));
            else if (overflowSkipFrom_ == 0 && Group().Dest == wprdPicture)
                PictureRun(uint8_t(c));
            else
                TextByte(uint8_t(c));
        }
    }
}

void TWPRTFReader::InsertRun(uint8_t first)
{
    // Nothing but a control word or a group changes where text goes or how it looks: a run of
    // plain bytes goes in with what the first one found.
    InsertByte(first);
    const int32_t cp = TextCodePage();
    TWPReaderInput& input = Input();
    for (;;) {
        // The bytes at hand go in as a whole, up to the first byte that ends the run; line ends
        // and other control characters inside carry no meaning.
        const std::span<const uint8_t> ahead = input.Ahead();
        const size_t end = RunLength(ahead);
        size_t start = 0;
        for (size_t i = 0; i < end; ++i) {
            if (ahead[i] >= 32) continue;
            AddCodePageBytes(ahead.subspan(start, i - start), cp);
            start = i + 1;
        }
        AddCodePageBytes(ahead.subspan(start, end - start), cp);
        input.Skip(end);
        if (end < ahead.size()) return;  // at a byte that ends the run
        // The buffer is used up: one byte the usual way, which refills it.
        const int32_t c = ReadChar();
        if (c < 0) return;
        if (EndsRun(uint8_t(c))) {
            UnreadChars(1);
            return;
        }
        const uint8_t b = uint8_t(c);
        if (b >= 32) AddCodePageBytes({&b, 1}, cp);
    }
}

void TWPRTFReader::PictureRun(uint8_t first)
{
    // A picture's hex digits are most of the bytes of a document with pictures.
    PictureByte(first);
    TWPReaderInput& input = Input();
    const std::span<const uint8_t> ahead = input.Ahead();
    const size_t end = RunLength(ahead);
    for (size_t i = 0; i < end; ++i) PictureByte(ahead[i]);  // skips all but hex digits
    input.Skip(end);
}

size_t TWPRTFReader::RunLength(std::span<const uint8_t> bytes)
{
    size_t n = 0;
    while (n < bytes.size() && !EndsRun(bytes[n])) ++n;
    return n;
}

bool TWPRTFReader::ReadControl()
{
    const int32_t c = ReadChar();
    if (c < 0) return false;
    if (IsLetter(c) || IsDigit(c)) return ReadControlWord(c, false);
    switch (c) {
    case '\\':
    case '{':
    case '}':
        TextByte(uint8_t(c));
        break;
    case '~':
        TextChar(160);
        break;
    case '_':
        TextChar(45);
        break;
    case '-':
        if (Group().Dest == wprdText && overflowSkipFrom_ == 0) SoftHyphenMark = true;
        break;
    case '\'': {
        int32_t value = 0;
        if (ReadHexByte(value))
            TextByte(uint8_t(value));
        else
            TextByte('\'');
        break;
    }
    case '*':
        return ReadStarred();
    case '\r':
    case '\n':
        // A backslash before a line end is a paragraph end (written so by several programs).
        HandleWord(index_->Lookup("par"), false, 0);
        break;
    default:
        if (c >= 33) UnreadChars(1);
    }
    return true;
}

bool TWPRTFReader::ReadStarred()
{
    int32_t c;
    do {
        c = ReadChar();
    } while (c >= 0 && c <= 32);
    if (c != '\\') {
        if (c >= 0) UnreadChars(1);
        BeginSkipped(false);
        return c >= 0;
    }
    c = ReadChar();
    if (c < 0) return false;
    if (!IsLetter(c)) {
        UnreadChars(1);
        BeginSkipped(false);
        return true;
    }
    return ReadControlWord(c, true);
}

bool TWPRTFReader::ScanControlWord(int32_t first, char* word, int32_t& length, bool& hasParam, int32_t& param)
{
    // Control words are most of what a reader reads: a word whose end lies in the bytes at
    // hand is taken from them directly, by the same rules as the byte-by-byte scan.
    if (!IsLetter(first)) return false;
    TWPReaderInput& input = Input();
    const std::span<const uint8_t> ahead = input.Ahead();
    const size_t size = ahead.size();
    size_t i = 0;
    int32_t count = 0;
    word[count++] = char(first | 0x20);
    for (; i < size && IsLetter(ahead[i]); ++i) {
        if (count == TWPRTFTagIndex::kMaxWordLength) return false;
        word[count++] = char(ahead[i] | 0x20);
    }
    if (i == size) return false;
    int32_t value = 0;
    bool withParam = false;
    if (ahead[i] == '-' || IsDigit(ahead[i])) {
        // As ReadInteger: a "-" before the first digit toggles the sign, nine digits count.
        bool negative = false, digits = false;
        int32_t counted = 0;
        for (; i < size; ++i) {
            const uint8_t c = ahead[i];
            if (c == '-' && !digits) {
                negative = !negative;
            } else if (IsDigit(c)) {
                digits = true;
                if (counted < 9) {
                    value = value * 10 + (c - '0');
                    ++counted;
                }
            } else {
                break;
            }
        }
        if (i == size) return false;
        if (negative) value = -value;
        withParam = true;
    }
    length = count;
    hasParam = withParam;
    param = value;
    // A space or control character ends the word and is used up; anything else is read next.
    input.Skip(ahead[i] >= 33 ? i : i + 1);
    return true;
}

bool TWPRTFReader::ReadControlWord(int32_t c, bool afterStar)
{
    char word[TWPRTFTagIndex::kMaxWordLength];
    int32_t length = 0;
    bool hasParam = false;
    int32_t param = 0;
    if (!ScanControlWord(c, word, length, hasParam, param)) {
        length = 0;
        while (IsLetter(c) && length < TWPRTFTagIndex::kMaxWordLength) {
            word[length++] = char(c | 0x20);
            c = ReadChar();
        }
        hasParam = false;
        param = 0;
        if (c == '-' || IsDigit(c)) {
            UnreadChars(1);
            param = ReadInteger();
            hasParam = true;
            c = ReadChar();
        }
        if (c < 0 && length > 0 && !hasParam) return false;  // the input ends inside the word
        if (c >= 33) UnreadChars(1);
    } else {
        c = 0;  // the word ended before the input did
    }
    const std::string_view name(word, size_t(length));
    const TWPRTFTagParams* row = index_->Lookup(name);
    if (afterStar) {
        if (row != nullptr && row->Kind == wptkDestination) {
            HandleWord(row, true, hasParam ? param : 0);
        } else if (name == "cs" && Group().IsStyleEntry) {
            HandleWord(row, hasParam, param);
        } else {
            BeginSkipped(false);
        }
    } else if (row != nullptr) {
        HandleWord(row, hasParam, param);
    }
    return c >= 0;
}

void TWPRTFReader::HandleWord(const TWPRTFTagParams* row, bool hasParam, int32_t param)
{
    if (row == nullptr) return;
    const int32_t value = RTFTagValue(*row, hasParam, param);
    TWPRTFReaderGroup& g = Group();
    if (overflowSkipFrom_ > 0 || g.Dest == wprdSkip) {
        // Binary data must be stepped over even where nothing is read, or its bytes would
        // break the group structure. Destinations still begin inside a skipped group.
        if (row->Kind == wptkProperty && row->Id == kBin) ReadBinary(value);
        if (overflowDepth_ == 0 && row->Kind == wptkDestination && !g.SkipAll) BeginDestination(row->Id, value);
        return;
    }
    switch (row->Kind) {
    case wptkSpecialChar:
        TextChar(SpecialChar(*row));
        return;
    case wptkDestination:
        if (overflowDepth_ == 0)
            BeginDestination(row->Id, value);
        else if (row->Id != dest::Upr && !FieldReadThrough(row->Id))
            BeginSkipped(false);  // to the end of its own group, which the groups past the bound share
        return;
    default:
        break;
    }
    switch (row->Id) {
    case kBin:
        ReadBinary(value);
        return;
    case kUnicode:
        ReadUnicode(value);
        return;
    case kUnicodeSkip:
        g.UnicodeSkip = std::max(0, value);
        return;
    case kAnsiCodePage:
        // The code page of text in fonts without a character set of their own.
        if (value > 0 && value != 1250 && IsCodePageSupported(uint32_t(value))) {
            defaultCodePage_ = value;
            if (codePage_ == 1250) codePage_ = value;
        }
        return;
    default:
        break;
    }
    lastPropertyId_ = row->Id;
    try {
        HandleProperty(row->Id, value, hasParam);
    } catch (const Exception& e) {
        // A property that cannot be applied loses its effect; the text goes on.
        Note(std::string("RTF property \\") + std::string(row->Name) + " ignored: " + e.what());
    }
}

void TWPRTFReader::HandleProperty(int32_t id, int32_t value, bool hasParam)
{
    if (id == 541) {
        propType_ = value;
        return;
    }
    if (id == 546) {
        // A form field's maximum length, read inside its instruction.
        ffMaxLength_ = value;
        return;
    }
    // Object words: shape placement and the parameters of field objects come inside shape
    // and field groups.
    if ((id >= 281 && id <= 283) || id == 322 || (id >= 328 && id <= 330) || (id >= 578 && id <= 582)) {
        HandleObjectWord(id, value);
        return;
    }
    if (id >= 252 && id <= 294) {
        HandlePictureWord(id, value);
        return;
    }
    if (IsPlainCollection(Group().Dest)) {
        // Collected texts are plain: only character words (for the code page) and paragraph
        // ends (a line of a footnote) mean something there.
        if (id == 318 && Group().Dest == wprdFootnote && !footnoteText_.empty()) footnoteText_.push_back(u'\n');
        if (id == 11 || id == 12) HandleCharWord(id, value, hasParam);
        return;
    }
    if ((id >= 295 && id <= 315) || id == 319 || id == 320 || id == 323 || id == 324 || id == 327) {
        HandleSectionWord(id, value);
        return;
    }
    if (id == 571) {
        InsertTextFieldWord(value);
        return;
    }
    if (id <= 25 || id == 569 || id == 574 || id == 583 || id == 584 || id == 501)
        HandleCharWord(id, value, hasParam);
    else if (id <= 76 || (id >= 316 && id <= 326) || id == 568)
        HandleParagraphWord(id, value, hasParam);
    else if (id >= 500 && id <= 511)
        HandleStyleWord(id, value, hasParam);
    else if (id == 585)
        HandleStyleWord(id, value, hasParam);
    else if ((id >= 512 && id <= 532) || id == 586)
        HandleListWord(id, value, hasParam);
    else if (id >= 533 && id <= 540)
        HandlePnWord(id, value);
    else if (id == 545)
        deff_ = value;
    else if (id >= 198 && id <= 251)
        HandleTableWord(id, value);
}

void TWPRTFReader::ReadUnicode(int32_t value)
{
    // The parameter is a signed 16-bit number: negative values stand for 32768-65535.
    const char16_t c = char16_t(uint32_t(value) & 0xFFFF);
    if (c != 0) TextChar(c);
    SkipUnicodeFallback();
}

void TWPRTFReader::SkipUnicodeFallback()
{
    for (int32_t left = Group().UnicodeSkip; left > 0;) {
        const int32_t c = ReadChar();
        if (c < 0) return;
        if (c == '{' || c == '}') {
            UnreadChars(1);
            return;
        }
        if (c < 32) continue;
        if (c == '\\') {
            const int32_t next = ReadChar();
            if (next == '\'') {
                int32_t value = 0;
                ReadHexByte(value);
                --left;
                continue;
            }
            // Any other control word ends the fallback and is read again.
            UnreadChars(next < 0 ? 1 : 2);
            return;
        }
        --left;
    }
}

void TWPRTFReader::ReadBinary(int32_t count)
{
    if (count <= 0) return;
    // Never more than the input holds; nothing is sized from the count.
    const int64_t left = StreamSize() - ReadPosition();
    const int64_t n = std::min<int64_t>(count, std::max<int64_t>(left, 0));
    const bool picture = overflowSkipFrom_ == 0 && Group().Dest == wprdPicture;
    if (picture) pictBinary_ = true;
    for (int64_t i = 0; i < n; ++i) {
        const int32_t c = ReadChar();
        if (c < 0) return;
        if (picture) pict_.Data.push_back(char(c));
    }
}

void TWPRTFReader::BeginSkipped(bool all)
{
    if (overflowDepth_ > 0) {
        if (overflowSkipFrom_ == 0) overflowSkipFrom_ = overflowDepth_;
        return;
    }
    TWPRTFReaderGroup& g = Group();
    g.Dest = wprdSkip;
    if (all) g.SkipAll = true;
}

void TWPRTFReader::BeginDestination(int32_t id, int32_t value)
{
    TWPRTFReaderGroup& g = Group();
    const bool noLists = NoNumStyles || (FormatOptions & kSkipLists);
    if (BeginFieldDestination(id, value) || BeginPictureDestination(id) || BeginSectionDestination(id, value)) return;
    switch (id) {
    case dest::NestTableProps:
        g.NestProps = true;
        return;
    case dest::TableName:
        if (g.Dest != wprdText) break;
        g.Dest = wprdTableName;
        tableName_.clear();
        return;
    case dest::ParName:
        g.Dest = wprdParName;
        destText_.clear();
        return;
    case dest::MergePar:
        g.Dest = wprdMergePar;
        bandText_.clear();
        return;
    case dest::CellName:
        g.Dest = wprdCellName;
        destText_.clear();
        return;
    case dest::CellCommand:
        g.Dest = wprdCellCommand;
        destText_.clear();
        return;
    case dest::DefaultChars:
        // Its size is the one "plain" text has (read below); its other words change only the
        // group's own attributes, which end with it.
        g.Dest = wprdDefaultChars;
        return;
    case dest::NoDefaultFont:
        // The engine's writer names its default font in "deff" for other readers: the document
        // had none of its own, and text without a font reads back without one.
        deff_ = -1;
        break;
    case dest::ShadeBlend:
        // The engine's writer adds the colour a shading percentage paints as a background for
        // other readers: the shading alone reads back as it was written.
        blendBackground_ = true;
        break;
    case dest::ListShift:
        // The engine's writer's mark in a list it wrote from a level down (see ListNumberStyle).
        if (TWPRTFReadList* list = lists_.CurrentList(); g.Dest == wprdList && list != nullptr)
            list->Shift = std::clamp(value, 0, 8);
        break;
    case dest::FontTable:
        g.Dest = wprdFontTable;
        fontNumber_ = -1;
        fontName_.clear();
        return;
    case dest::ColorTable:
        g.Dest = wprdColorTable;
        colorCount_ = 0;
        red_ = green_ = blue_ = 0;
        return;
    case dest::StyleSheet:
        if (NoStyles || (FormatOptions & kSkipStyleSheet)) break;
        g.Dest = wprdStyleSheet;
        return;
    case dest::ListTable:
        if (noLists) break;
        g.Dest = wprdListTable;
        return;
    case dest::List:
        if (g.Dest != wprdListTable) break;
        lists_.AddList();
        g.Dest = wprdList;
        return;
    case dest::ListName:
        if (g.Dest != wprdList) break;
        g.Dest = wprdListName;
        destText_.clear();
        return;
    case dest::ListLevel: {
        // A whole level inside a level override: only its start is read (below).
        if (g.Dest == wprdLfoLevel) return;
        TWPRTFReadList* list = lists_.CurrentList();
        if (g.Dest != wprdList || list == nullptr || int32_t(list->Levels.size()) >= TWPRTFReadLists::kMaxLevels) break;
        list->Levels.push_back(std::make_unique<TWPTextStyle>(RTFProps()));
        lists_.Level = list->Levels.back().get();
        g.Dest = wprdListLevel;
        return;
    }
    case dest::LevelText:
        if (g.Dest != wprdListLevel) break;
        g.Dest = wprdLevelText;
        levelText_.clear();
        return;
    case dest::ListOverrideTable:
        if (noLists) break;
        g.Dest = wprdListOverrideTable;
        return;
    case dest::ListOverride:
        if (g.Dest != wprdListOverrideTable) break;
        lists_.AddOverride();
        g.Dest = wprdListOverride;
        return;
    case dest::LfoLevel:
        if (g.Dest != wprdListOverride || lists_.CurrentOverride() == nullptr) break;
        ++lists_.CurrentOverride()->LevelsRead;
        g.Dest = wprdLfoLevel;
        return;
    case dest::ListText:
        if (FormatOptions & kListTextAsText) return;
        break;
    case dest::PnText:
        if ((FormatOptions & kListTextAsText) || NoNumStyles) return;
        break;
    case dest::Pn:
        if (FormatOptions & kIgnoreOldNumbering) break;
        pn_.Clear();
        pn_.Active = true;
        g.Dest = wprdPn;
        return;
    case dest::PnTextAfter:
    case dest::PnTextBefore:
        // Also in a section's outline numbering, which has texts around its number too.
        if (g.Dest != wprdPn && g.Dest != wprdPnSectionLevel) break;
        g.Dest = id == dest::PnTextAfter ? wprdPnTextAfter : wprdPnTextBefore;
        outerDestText_ = std::move(destText_);
        destText_.clear();
        return;
    case dest::PnSectionLevel:
        if (FormatOptions & kSkipPnSecLvl) break;
        g.Dest = wprdPnSectionLevel;
        pnSectionLevel_ = value;
        pnSectionStyle_ = std::make_unique<TWPTextStyle>(RTFProps());
        pn_.Clear();
        return;
    case dest::Upr:
        // {\upr{8-bit text}{\*\ud{Unicode text}}}: only the Unicode half is read.
        g.UprDest = g.Dest;
        g.Dest = wprdSkip;
        return;
    case dest::Ud:
        g.Dest = g.UprDest;
        return;
    default:
        // Tables, pictures, fields, footnotes, bookmarks, headers, footers and document
        // information are not read yet: nothing inside them reaches the body.
        BeginSkipped(true);
        return;
    }
    BeginSkipped(false);
}

void TWPRTFReader::OpenGroup()
{
    if (overflowDepth_ > 0) {
        ++overflowDepth_;
        return;
    }
    if (int32_t(groups_.size()) >= kMaxGroupDepth) {
        Note("RTF groups nested too deep; they are read as one group");
        overflowDepth_ = 1;  // and the one group opens below
    }
    TWPRTFReaderGroup& parent = Group();
    parent.SavedChars = chars_.Record;
    parent.SavedIndex = chars_.CachedIndex;
    parent.SavedIndexValid = chars_.CachedIndexValid;
    parent.CodePage = codePage_;
    // A table or row that is current between rows has attributes of its own (its width, its
    // height): they are no paragraph attributes of the group.
    if (!pendingPar_ && par_ != nullptr && parent.Dest == wprdText && !IsTableOrRowParagraph(par_) &&
        !par_->HasChildren()) {
        parent.ParAttrs.Assign(par_);
        // Asked first: a deletion request records an undo step even when there is nothing to
        // delete, and most paragraphs are not protected.
        if (parent.ParAttrs.HasOwnAttr(WPAT::ParProtected)) parent.ParAttrs.DeleteAttr(WPAT::ParProtected);
        parent.StyleNumber = par_->StyleNumber();
    }
    TWPRTFReaderGroup& g = PushGroup();
    TWPRTFReaderGroup& p = *groups_[groups_.size() - 2];
    g.ParAttrs.Assign(&p.ParAttrs);
    g.StyleNumber = p.StyleNumber;
    g.Dest = p.Dest;
    g.UprDest = p.UprDest;
    g.SkipAll = p.SkipAll;
    g.RightToLeft = p.RightToLeft;
    g.InTable = p.InTable;
    g.NestProps = p.NestProps;
    g.Field = p.Field;
    g.NoPictures = p.NoPictures;
    g.IsHeaderGroup = false;
    g.IsFieldGroup = false;
    g.KeepNRead = false;
    g.KeepNInherited = p.KeepNRead;
    g.StyleEntryStarted = p.StyleEntryStarted;
    g.IsStyleEntry = false;
    g.CodePage = codePage_;
    g.UnicodeSkip = p.UnicodeSkip;
    if (g.Dest == wprdStyleSheet && !p.StyleEntryStarted) {
        styleSheet_.Add(RTFProps());
        destText_.clear();
        g.StyleEntryStarted = true;
        g.IsStyleEntry = true;
    }
}

void TWPRTFReader::CloseGroup()
{
    if (overflowDepth_ > 0) {
        if (overflowSkipFrom_ == overflowDepth_) overflowSkipFrom_ = 0;
        if (--overflowDepth_ > 0) return;
        // The last group past the bound closes the group they shared.
    }
    if (groups_.size() <= 1) return;  // an unbalanced "}" is ignored
    TWPRTFReaderGroup& closing = Group();
    TWPRTFReaderGroup& parent = *groups_[groups_.size() - 2];
    if (closing.Dest == wprdFontTable && fontNumber_ >= 0) FontTableEntryEnd();
    if (closing.InTable != parent.InTable) checkTable_ = true;
    const uint8_t closingDest = closing.Dest;
    const bool destinationEnds = closing.Dest != parent.Dest;
    const bool styleEntry = closing.IsStyleEntry;
    const int32_t endingField = closing.IsFieldGroup ? closing.Field : 0;
    const bool endingHeader = closing.IsHeaderGroup;
    if (closing.KeepNInherited && !parent.KeepNInherited && !closing.IsFieldGroup && closing.Dest == wprdText)
        DropCarriedKeepN();
    spareGroups_.push_back(std::move(groups_.back()));
    groups_.pop_back();
    chars_.Record = parent.SavedChars;
    chars_.CachedIndex = parent.SavedIndex;
    chars_.CachedIndexValid = parent.SavedIndexValid;
    codePage_ = parent.CodePage;
    // What a destination leaves behind goes to the group around it.
    if (destinationEnds)
        EndDestination(closingDest, styleEntry);
    else if (styleEntry)
        StyleEntryEnd();
    if (endingField > 0 && endingField <= int32_t(fields_.size())) {
        FieldEnd(fields_[size_t(endingField - 1)]);
        fields_.resize(size_t(endingField - 1));
    }
    if (endingHeader) HeaderEnd();
    const bool keepsParAttrs = closingDest == wprdPn || closingDest == wprdParName || closingDest == wprdCellName ||
        closingDest == wprdCellCommand || closingDest == wprdMergePar;
    if (!keepsParAttrs && par_ != nullptr) pendingPar_ = true;
}

void TWPRTFReader::EndDestination(uint8_t closingDest, bool styleEntry)
{
    switch (closingDest) {
    case wprdSkip:
        // A style sheet entry of a kind this reader does not read (table styles).
        if (styleEntry && styleSheet_.Current() != nullptr) styleSheet_.Current()->Dropped = true;
        break;
    case wprdParName:
        if (par_ != nullptr) par_->SetName(Utf16ToUtf8(destText_));
        break;
    case wprdCellName:
    case wprdCellCommand:
        if (par_ != nullptr)
            par_->SetStringAttr(closingDest == wprdCellName ? WPAT::PAR_NAME : WPAT::PAR_COMMAND, destText_);
        if (closingDest == wprdCellCommand) pendingPar_ = false;
        break;
    case wprdListName:
        if (TWPRTFReadList* list = lists_.CurrentList()) list->Name = destText_;
        break;
    case wprdListLevel:
        lists_.Level = nullptr;
        break;
    case wprdLevelText:
        if (lists_.Level != nullptr) {
            std::u16string text = levelText_;
            if (!text.empty() && text.back() == u';') text.pop_back();
            if (!text.empty()) text.erase(0, 1);  // the first character is the length
            // The file's level placeholders count from 0, the model's from 1.
            for (char16_t& c : text)
                if (c < 9) ++c;
            lists_.Level->SetStringAttr(WPAT::NumberTEXT, text);
        }
        break;
    case wprdPn:
        PnGroupEnd();
        break;
    case wprdPnTextAfter:
        pn_.TextAfter = destText_;
        destText_ = std::move(outerDestText_);
        break;
    case wprdPnTextBefore:
        pn_.TextBefore = destText_;
        destText_ = std::move(outerDestText_);
        break;
    case wprdPnSectionLevel:
        PnSectionLevelEnd();
        break;
    case wprdFieldInst:
        if (Group().Field > 0) FieldInstructionEnd(fields_[size_t(Group().Field - 1)]);
        break;
    case wprdBookmark:
        BookmarkEnd(bookmarkClosing_);
        break;
    case wprdFootnote:
        FootnoteEnd();
        break;
    case wprdPicture:
        PictureEnd();
        break;
    case wprdInfoItem:
        InfoItemEnd();
        break;
    case wprdBinData:
        BinaryVariableEnd();
        break;
    default:
        break;
    }
}

// --- characters ---

int32_t TWPRTFReader::TextCodePage() const
{
    return codePage_ == 0 ? defaultCodePage_ : codePage_;
}

void TWPRTFReader::TextByte(uint8_t b)
{
    if (overflowSkipFrom_ > 0) return;
    switch (Group().Dest) {
    case wprdText:
        if (BareMergeWaiting()) {
            std::u16string c;
            CollectByte(c, b, TextCodePage());
            for (char16_t x : c) InsertChar(x);
            return;
        }
        InsertByte(b);
        return;
    case wprdPicture:
        PictureByte(b);
        return;
    case wprdFontTable:
        FontTableByte(b);
        return;
    case wprdColorTable:
        if (b == ';') ColorTableSemicolon();
        return;
    case wprdParName:
    case wprdCellName:
    case wprdCellCommand:
    case wprdStyleSheet:
    case wprdListName:
    case wprdPnTextAfter:
    case wprdPnTextBefore:
        CollectByte(destText_, b, TextCodePage());
        return;
    case wprdLevelText:
        CollectByte(levelText_, b, TextCodePage());
        return;
    default:
        if (std::u16string* text = CollectionText(Group().Dest)) CollectByte(*text, b, TextCodePage());
        // Tables of lists and numbering carry no text of their own.
        return;
    }
}

void TWPRTFReader::TextChar(char16_t c)
{
    if (overflowSkipFrom_ > 0) return;
    switch (Group().Dest) {
    case wprdText:
        InsertChar(c);
        return;
    case wprdFontTable:
        fontName_.push_back(c);
        return;
    case wprdParName:
    case wprdCellName:
    case wprdCellCommand:
    case wprdStyleSheet:
    case wprdListName:
    case wprdPnTextAfter:
    case wprdPnTextBefore:
        destText_.push_back(c);
        return;
    case wprdLevelText:
        levelText_.push_back(c);
        return;
    default:
        if (std::u16string* text = CollectionText(Group().Dest)) text->push_back(c);
        return;
    }
}

void TWPRTFReader::InsertByte(uint8_t b)
{
    enginePicture_ = false;  // text between: the next picture is no fallback
    if (par_ == nullptr || pendingPar_ || pageBreakPending_ || checkTable_) ApplyPending();
    CurrentAttrIndex = chars_.GetCharAttrIndex();
    const int32_t cp = TextCodePage();
    if (cp < 0)
        AddChar(char16_t(b));  // a symbol font's bytes stay as they are
    else
        AddCodePageChar(b, cp);
}

void TWPRTFReader::InsertChar(char16_t c)
{
    enginePicture_ = false;  // text between: the next picture is no fallback
    if (BareMergeWaiting() && BareMergeField(c)) return;
    if (par_ == nullptr || pendingPar_ || pageBreakPending_ || checkTable_) ApplyPending();
    CurrentAttrIndex = chars_.GetCharAttrIndex();
    AddChar(c);
}

void TWPRTFReader::CollectByte(std::u16string& text, uint8_t b, int32_t codePage)
{
    // The second byte of a double-byte character may be below 0x80 (Shift-JIS "\'82\'6c" is
    // "Ｍ"): it completes the pair before anything else is made of it.
    if (codePage < 0 || codePage == 1252 || (b < 0x80 && collectLead_ == 0)) {
        text.push_back(codePage == 1252 && b >= 0x80 ? CodePageToUtf16(std::string(1, char(b)), 1252)[0] : char16_t(b));
        return;
    }
    if (collectLead_ != 0) {
        const char pair[2] = {char(collectLead_), char(b)};
        collectLead_ = 0;
        const std::u16string s = CodePageToUtf16(std::string_view(pair, 2), uint32_t(codePage));
        text.append(s.empty() ? u"?" : s);
        return;
    }
    if (IsDBCSLeadByte(uint32_t(codePage), b)) {
        collectLead_ = b;
        return;
    }
    const std::u16string s = CodePageToUtf16(std::string(1, char(b)), uint32_t(codePage));
    text.append(s.empty() ? std::u16string(1, char16_t(b)) : s);
}

bool TWPRTFReader::IsDoubleByteDocument() const
{
    return defaultCodePage_ == 932 || defaultCodePage_ == 936 || defaultCodePage_ == 949 || defaultCodePage_ == 950 ||
        defaultCodePage_ == 10001;
}

int32_t TWPRTFReader::CodePageOfCharset(int32_t charset, int32_t& storedCharset) const
{
    storedCharset = charset;
    if (charset == 2) return -1;  // symbol: bytes unchanged
    // The Western character set is single-byte even in a Far-East document: writers give
    // Latin text its own font with it (and \loch/\hich fonts rely on it), and decoding it in
    // the document's double-byte page would let an accented letter swallow the next byte.
    if (charset == 0 && IsDoubleByteDocument()) return 1252;
    if (charset >= 3) {
        const uint32_t cp = CharsetToCodePage(uint8_t(std::min(charset, 255)));
        if (cp != 0 && IsCodePageSupported(cp)) return int32_t(cp);
    }
    // No character set, the default ones, or one this platform cannot convert: the
    // document's code page. The default character set (1) is kept as it is, so that a file
    // written with it (as fonts without a character set are written) reads back the same.
    if (charset != 1) storedCharset = CodePageToCharset(uint32_t(defaultCodePage_));
    return defaultCodePage_;
}

}  // namespace ov
