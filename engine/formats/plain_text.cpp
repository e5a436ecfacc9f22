// The plain 8-bit text format: TWPTextReader and TWPTextWriter, one line per paragraph in a
// code page chosen with "-codepage" (1252 by default; 65001 reads and writes UTF-8).
#include "engine/formats/plain_text.h"

#include <algorithm>
#include <functional>
#include <memory>

#include "engine/formats/utf8_text.h"
#include "engine/formats/writer_output.h"
#include "engine/model/attr_table.h"
#include "engine/model/cell_frame_attrs.h"
#include "engine/model/data_collection.h"
#include "engine/model/format_filters.h"
#include "engine/model/model_hooks.h"
#include "engine/model/numbering_counters.h"
#include "engine/model/paragraph.h"
#include "engine/model/rtf_props.h"
#include "engine/model/text_obj.h"
#include "engine/model/text_style.h"
#include "platform/core/code_page.h"
#include "platform/core/exception.h"
#include "platform/core/unicode.h"

namespace ov {

namespace {

// A character close to one a code page may lack, as people read it in text: list bullets
// and marks as the bullet, the other dashes and minus as the en dash, the other quotes as the
// usual ones; 0 for none. The caller checks that the code page has it.
char16_t PlainTextStandIn(char16_t c)
{
    switch (c) {
    case 0x25CF:  // black circle
    case 0x25CB:  // white circle
    case 0x25E6:  // white bullet
    case 0x25A0:  // black square
    case 0x25AA:  // black small square
    case 0x25A1:  // white square
    case 0x25C6:  // black diamond
    case 0x2023:  // triangular bullet
    case 0x2043:  // hyphen bullet
    case 0x27A2:  // arrowhead
    case 0x27A4:
    case 0x2756:  // diamond minus white X
    case 0x2713:  // check marks
    case 0x2714:
    case 0x2666:  // diamond suit
        return 0x2022;
    case 0x2010:  // hyphen, non-breaking hyphen
    case 0x2011:
        return u'-';
    case 0x2012:  // figure dash
    case 0x2015:  // horizontal bar
    case 0x2212:  // minus
        return 0x2013;
    case 0x201B:  // reversed single quote
    case 0x2032:  // prime
        return 0x2019;
    case 0x201F:  // reversed double quote
    case 0x2033:  // double prime
        return 0x201D;
    case 0x00AB:  // guillemets
        return 0x201E;
    case 0x00BB:
        return 0x201D;
    default:
        return 0;
    }
}

}  // namespace

const TWPReaderClass& TextReaderClass()
{
    static const TWPClassOf<TWPReaderClass, TWPTextReader> instance("TWPTextReader", {"ANSI"});
    return instance;
}

const TWPWriterClass& TextWriterClass()
{
    static const TWPClassOf<TWPWriterClass, TWPTextWriter> instance("TWPTextWriter", {"ANSI", "TXT"});
    return instance;
}

// --- reading ---

TParagraph* TWPTextReader::NewParagraph(int32_t capacity)
{
    replacements_.LineStart();
    TParagraph* par = TWPCustomTextReader::NewParagraph(capacity);
    // Lines pasted into a cell take the cell's attributes but not its frame.
    if (par != nullptr && InsertParagraph != nullptr && InsertParagraph->IsCell())
        CopyCellLineAttrs(*par, *InsertParagraph);
    else if (par != nullptr && InsertParagraph != nullptr)
        par->CopyAttrRange(InsertParagraph, kFirstPassedOnAttr, kLastPassedOnAttr);
    return par;
}

void TWPTextReader::AddLineChar(char16_t c)
{
    // A zero byte puts no character into the text.
    if (c != 0) replacements_.Add(c);
    AddChar(c);
}

void TWPTextReader::AddStrayBytes()
{
    for (char b : utf8Pending_) {
        AddLineChar(kReplacementChar);
        replacements_.Places().back().Bytes.assign(1, b);
        strayBytes_ = true;
    }
    utf8Pending_.clear();
}

void TWPTextReader::AddUtf8Byte(uint8_t b)
{
    if (!utf8Pending_.empty()) {
        // The first continuation byte has a range of its own, the others any continuation byte.
        const bool fits = utf8Pending_.size() == 1 ? b >= utf8Lead_.Low && b <= utf8Lead_.High : b >= 0x80 && b <= 0xBF;
        if (fits) {
            utf8Pending_.push_back(char(b));
            if (int32_t(utf8Pending_.size()) <= utf8Lead_.Need) return;
            for (char16_t c : Utf8ToUtf16(utf8Pending_)) AddLineChar(c);
            utf8Pending_.clear();
            return;
        }
        // A broken letter: what came of it is stray, and the byte starts anew.
        AddStrayBytes();
    }
    if (b < 0x80) {
        AddLineChar(char16_t(b));
        return;
    }
    utf8Pending_.assign(1, char(b));
    utf8Lead_ = Utf8LeadOf(b);
    if (utf8Lead_.Need == 0) AddStrayBytes();
}

bool TTextLineEnds::NewLine(int32_t c, std::u16string& firstLineEnd)
{
    if (c == 10 && afterCR_) {
        afterCR_ = false;
        if (ended_ == 1) firstLineEnd = u"\r\n";
        return false;
    }
    afterCR_ = c == 13;
    if (ended_ < 2 && ++ended_ == 1) firstLineEnd = c == 13 ? u"\r" : u"\n";
    return true;
}

TWPRTFDataBlock* TWPTextReader::Parse(TStream& stream)
{
    // Text files here are mostly UTF-8: read as an 8-bit code page, every Polish letter of one
    // would turn into two wrong characters. A code page named for this format is obeyed, but
    // a byte-order mark says otherwise, and so, where the content decides, does text that is
    // UTF-8.
    const bool byteOrderMark = StartsWithUtf8ByteOrderMark(stream);
    if (byteOrderMark || ((!CodePageNamed || ContentDecides) && IsUTF8Stream(stream))) CodePage = int32_t(CP_UTF8);
    DetectedText = TTextFileForm {CodePage, byteOrderMark, {}, {}};
    TWPCustomTextReader::Parse(stream);
    SelectBlock(wpIsBody, wpraOnAllPages, "");
    NewParagraph(100);
    TWPReaderInput& in = Input();
    in.NoHistory = true;  // plain text never looks back
    const bool utf8 = CodePage == int32_t(CP_UTF8);
    if (byteOrderMark)
        for (int32_t i = 0; i < 3; ++i) in.ReadChar();  // a byte-order mark is no text
    // A read error of the stream leaves through here: the loader then rolls the load back.
    TTextLineEnds lines;
    for (int32_t c; (c = in.ReadChar()) >= 0;) {
        // Every byte below 0x80 ends a letter begun before it, a line end too.
        if (utf8 && c < 0x80 && !utf8Pending_.empty()) AddStrayBytes();
        if (c == 13 || c == 10) {
            if (lines.NewLine(c, DetectedText.LineEnd)) NewParagraph(100);
            continue;
        }
        lines.Other();
        switch (c) {
        case 12:
            // A form feed starts a new page: the next line starts one.
            if (CurrentParagraph()->CharCount() > 0) NewParagraph(100);
            CurrentParagraph()->IncludeState(wpps::PageBreak);
            break;
        case 92:
            HandleBackslash(uint8_t(c));
            replacements_.Add(u'\\');
            break;
        default:
            if (utf8)
                AddUtf8Byte(uint8_t(c));
            else
                AddCodePageChar(uint8_t(c), CodePage);
            break;
        }
    }
    // A letter cut off by the end of the text.
    if (utf8) AddStrayBytes();
    // The replacement characters are kept for the save only when some stand for bytes.
    if (strayBytes_) DetectedText.Replacements = std::move(replacements_.Places());
    SyncStreamPosition();
    return DefaultBlock();
}

// --- writing ---

bool TWPTextWriter::WriteHeader()
{
    const TWPRTFDataCollection* document = DataCollection();
    const TTextFileForm* form = nullptr;
    if (!CodePageNamed && !ClipboardOperation && document != nullptr && document->LoadedText.CodePage != 0)
        form = &document->LoadedText;
    if (form != nullptr && WritesCodePage(form->CodePage)) CodePage = form->CodePage;
    if (form != nullptr && !form->LineEnd.empty()) lineEnd_ = form->LineEnd;
    Output().BigEndian = CodePage == kCodePageUtf16BE;
    textStarted_ = false;
    markWritten_ = form != nullptr && form->ByteOrderMark && form->CodePage == CodePage;
    // The bytes of a UTF-8 file that were no letters go back where they were.
    replacementsRead_ = form != nullptr && form->CodePage == int32_t(CP_UTF8) && CodePage == int32_t(CP_UTF8) &&
            !form->Replacements.empty()
        ? &form->Replacements
        : nullptr;
    if (markWritten_) return WriteTextChar(0xFEFF);
    return true;
}

bool TWPTextWriter::WriteBody()
{
    // A document saved before it was laid out (converted, or saved by a program without a
    // window) has no list numbers yet: they are counted as the layout counts them.
    TWPRTFDataBlock* block = CurrentBlock();
    const TWPRTFDataCollection* document = DataCollection();
    if (block != nullptr && !BlockHasLayoutNumbers(*block))
        NumberParagraphs(*block, document != nullptr && document->HasFormatOptionEx(wpfAutoRestartSimpleNumbering));
    if (replacementsRead_ != nullptr && block != nullptr && !SelectionOnly)
        NoteReplacedBytes(*block, *replacementsRead_);
    return TWPCustomTextWriter::WriteBody();
}

void TWPTextWriter::NoteReplacedBytes(const TWPRTFDataBlock& block, const std::vector<TTextReplacement>& read)
{
    // The text as it is written: each line's characters without the objects'.
    TReplacementScanner scanner;
    std::vector<std::pair<const TParagraph*, int32_t>> places;
    for (const TParagraph* par = block.PeekFirstPar(); par != nullptr; par = par->NextInTree()) {
        scanner.LineStart();
        const std::u16string_view text = par->Text();
        const bool hasObjects = par->HasObjects();
        for (int32_t i = 0; i < int32_t(text.size()); ++i) {
            if (text[size_t(i)] == 0 || (hasObjects && par->HasObjectAt(i))) continue;
            scanner.Add(text[size_t(i)]);
            if (text[size_t(i)] == kReplacementChar) places.emplace_back(par, i);
        }
    }
    std::vector<std::string> bytes = ov::FindReplacedBytes(read, scanner.Places());
    for (size_t n = 0; n < places.size(); ++n)
        if (!bytes[n].empty()) replacedBytes_.emplace(places[n], std::move(bytes[n]));
}

bool TWPTextWriter::ParagraphStart(TParagraph& par, uint8_t type, TWPTextStyle& /*style*/)
{
    const bool container =
        type == wpptTable || type == wpptRow || type == wpptALevel || type == wpptBLevel || type == wpptGroup;
    EndBeforeChildren = !container && HasFollowing(par);
    if (container) return true;
    // A page break is the form feed it is read from, at the start of its line; a copy to
    // another program holds no such control character.
    if (par.HasOwnState(wpps::PageBreak) && !ClipboardOperation && !WriteTextChar(u'\f')) return false;
    // The list's number or label as the page shows it, with a blank after it. A counted number
    // is the one the layout gave the paragraph (WriteBody counts them for a document never
    // laid out).
    const std::u16string label = ShownListLabel(par);
    if (label.empty()) return true;
    // A label is the list's look, which a text file keeps as best it can (a symbol font's bullet
    // as "?"): no letter of the text is lost with it.
    writingLabel_ = true;
    const bool written = WriteShown(label + u" ");
    writingLabel_ = false;
    return written;
}

bool TWPTextWriter::CharAttrChange(uint32_t attrIndex)
{
    symbolFace_ = TSymbolFace::None;
    TWPCharAttrRecord record;
    if (attrIndex != 0 && RTFProps() != nullptr && RTFProps()->AttrCache().GetRecord(attrIndex, record) &&
        record.Has(WPAT::CharFont))
        symbolFace_ = SymbolFaceOf(RTFProps()->GetFontName(int32_t(record.Value(WPAT::CharFont))));
    return true;
}

bool TWPTextWriter::ParagraphEnd(TParagraph& /*par*/, uint8_t /*type*/, bool complete)
{
    // A word copied from the end of a paragraph is the word alone, as the user selected it.
    if (!complete || EndingSelection()) return true;
    if (!cellHasText_.empty()) {
        // The blank asked for by text before (in this cell or round a table in it) stays
        // pending across the empty paragraph that opens a nested cell.
        blankPending_ = blankPending_ || cellHasText_.back();
        return true;
    }
    return WriteLineEnd();
}

bool TWPTextWriter::WriteCell(TParagraph& cell, TWPTextStyle& /*style*/, bool start)
{
    if (start) {
        cellHasText_.push_back(false);
        return true;
    }
    const bool hadText = !cellHasText_.empty() && cellHasText_.back();
    if (!cellHasText_.empty()) cellHasText_.pop_back();
    blankPending_ = false;
    // Cells of a row are separated by a tab; the row ends with a line break, or with a blank
    // for a table inside a cell.
    if (cell.Next() != nullptr) return WriteTab();
    if (!cellHasText_.empty()) {
        if (hadText) cellHasText_.back() = true;
        blankPending_ = cellHasText_.back();
        return true;
    }
    return WriteLineEnd();
}

bool TWPTextWriter::WriteTextObject(TWPTextObjBase& base, TParagraph& /*par*/, int32_t /*position*/)
{
    const auto* o = dynamic_cast<const TWPTextObj*>(&base);
    if (o == nullptr) return true;
    switch (o->ObjType) {
    case wpobjTextObject: {
        if (o->Name() == "UNICODEC") {
            // The dashes keep the codes 2013 and 2014 their words are read with.
            const int32_t code = o->CParam == 2013 ? 0x2013 : o->CParam == 2014 ? 0x2014 : o->CParam;
            if (code <= 0 || code > 0xFFFF) return true;
            const char16_t c = char16_t(code);
            return WriteShown(std::u16string_view(&c, 1));
        }
        if (o->Name() == "FORMCHECKBOX") return true;
        return WriteShown(Utf8ToUtf16(o->Params()));
    }
    case wpobjReference:
        return WriteShown(Utf8ToUtf16(o->Source()));
    case wpobjImage:
        // A linked picture whose file was not found keeps the text its field showed instead.
        if (o->GetEmbeddedObject() == nullptr) return WriteShown(Utf8ToUtf16(o->Params()));
        return true;
    case wpobjFootnote: {
        if (!o->Name().empty()) return true;
        const std::u16string mark = Utf8ToUtf16(o->Params());
        if (mark == u"#") return WriteShown(Utf8ToUtf16(std::to_string(++footnotes_)));
        return WriteShown(mark);
    }
    default:
        return true;
    }
}

bool TWPTextWriter::WriteShown(std::u16string_view text)
{
    for (char16_t c : text)
        if (!WriteChar(c)) return false;
    return true;
}

bool TWPTextWriter::WriteConverted(std::u16string_view text)
{
    const std::string bytes = Utf16ToCodePage(text, uint32_t(CodePage));
    // UTF-8 holds every character; a lone surrogate is no letter of the text.
    if (CodePage != int32_t(CP_UTF8) && CodePageToUtf16(bytes, uint32_t(CodePage)) != text) NoteLost(text);
    return WriteString(bytes);
}

void TWPTextWriter::NoteLost(std::u16string_view text)
{
    if (writingLabel_ || lost_.size() >= kLostCharactersKept || lost_.find(text) != std::u16string::npos) return;
    lost_ += text;
}

bool TWPTextWriter::WriteChar(char16_t c)
{
    if (blankPending_) {
        blankPending_ = false;
        if (!WriteTextChar(u' ')) return false;
    }
    if (!cellHasText_.empty()) cellHasText_.back() = true;
    if (symbolFace_ != TSymbolFace::None) c = SymbolCharToUnicode(symbolFace_, c);
    return WriteTextChar(c);
}

bool TWPTextWriter::WriteChars(std::u16string_view text)
{
    const TParagraph* par = CurrentParagraph();
    if (replacedBytes_.empty() || par == nullptr || text.find(kReplacementChar) == std::u16string_view::npos)
        return TWPCustomTextWriter::WriteChars(text);
    // The run is a piece of the paragraph's text: its characters' places follow from it.
    const std::u16string_view whole = par->Text();
    const std::less<const char16_t*> before;
    if (before(text.data(), whole.data()) || before(whole.data() + whole.size(), text.data() + text.size()))
        return TWPCustomTextWriter::WriteChars(text);
    const int32_t start = int32_t(text.data() - whole.data());
    for (size_t i = 0; i < text.size(); ++i) {
        const auto replaced =
            text[i] == kReplacementChar ? replacedBytes_.find({par, start + int32_t(i)}) : replacedBytes_.end();
        if (replaced == replacedBytes_.end()) {
            if (!WriteChar(text[i])) return false;
            continue;
        }
        if (blankPending_) {
            blankPending_ = false;
            if (!WriteTextChar(u' ')) return false;
        }
        if (!cellHasText_.empty()) cellHasText_.back() = true;
        textStarted_ = true;
        highSurrogate_ = 0;
        if (!WriteString(replaced->second)) return false;
    }
    return true;
}

bool TWPTextWriter::WriteLineEnd()
{
    for (char16_t c : lineEnd_)
        if (!WriteTextChar(c)) return false;
    return true;
}

bool TWPTextWriter::WriteTextChar(char16_t c)
{
    if (!textStarted_) {
        textStarted_ = true;
        // Text that begins with what reads as a byte-order mark (U+FEFF, and in UTF-16 U+FFFE,
        // the mark of the other byte order) gets the mark it would be taken for before it: read
        // back, the mark goes and the character stays, in the byte order it was written in.
        const bool utf16 = IsUtf16CodePage(CodePage);
        const bool readsAsMark = c == 0xFEFF || (utf16 && c == 0xFFFE);
        if (!markWritten_ && readsAsMark && (utf16 || CodePage == int32_t(CP_UTF8))) {
            markWritten_ = true;
            if (!WriteTextChar(0xFEFF)) return false;
        }
    }
    if (IsUtf16CodePage(CodePage)) return WriteUnicodeChar(c);
    if (c < 256 && (CodePage == 1252 || CodePage < 0)) return WriteByte(uint8_t(c));
    if (tableCodePage_ == CodePage && highSurrogate_ == 0) {
        const int16_t known = byteOf_[c < 256 ? Windows1252ToUnicode(uint8_t(c)) : c];
        if (known >= 0) return WriteByte(uint8_t(known));
    }
    // Characters 0..255 of a paragraph are the code units of code page 1252.
    if (c < 256) c = Windows1252ToUnicode(uint8_t(c));
    if (c >= 0xD800 && c <= 0xDBFF) {
        highSurrogate_ = c;
        return true;
    }
    if (c >= 0xDC00 && c <= 0xDFFF && highSurrogate_ != 0) {
        const char16_t pair[2] = {highSurrogate_, c};
        highSurrogate_ = 0;
        return WriteConverted(std::u16string_view(pair, 2));
    }
    highSurrogate_ = 0;
    if (CodePage != 0 && !IsCodePageSupported(uint32_t(CodePage))) {
        NoteLost(std::u16string_view(&c, 1));
        return WriteByte('?');
    }
    const bool singleByte =
        CodePage != int32_t(CP_UTF8) && CodePage != 932 && CodePage != 936 && CodePage != 949 && CodePage != 950;
    if (!singleByte) return WriteConverted(std::u16string_view(&c, 1));
    if (tableCodePage_ != CodePage) {
        byteOf_.assign(65536, -1);
        tableCodePage_ = CodePage;
    }
    int16_t& b = byteOf_[c];
    if (b == -1) {
        // A character the code page lacks is written as a close one it has (a bullet, a dash,
        // a quote), not as "?".
        const std::u16string_view one(&c, 1);
        bool lacks = false;
        std::string bytes = Utf16ToCodePage(one, uint32_t(CodePage), &lacks);
        const char16_t standIn = PlainTextStandIn(c);
        bool standInLacks = true;
        std::string other;
        if (standIn != 0) other = Utf16ToCodePage(std::u16string_view(&standIn, 1), uint32_t(CodePage), &standInLacks);
        if (lacks && !standInLacks) bytes = std::move(other);
        // A best fit ("n" for "ñ") is no more the letter than "?" is; a stand-in of the code
        // page is what people read in text.
        if (!(standIn != 0 && !standInLacks) && CodePageToUtf16(bytes, uint32_t(CodePage)) != one) NoteLost(one);
        b = bytes.size() == 1 ? int16_t(uint8_t(bytes[0])) : int16_t(-2);
    }
    if (b >= 0) return WriteByte(uint8_t(b));
    return WriteConverted(std::u16string_view(&c, 1));
}

}  // namespace ov
