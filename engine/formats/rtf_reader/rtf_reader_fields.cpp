// TWPRTFReader: fields (text fields, page references, hyperlinks, merge fields, tables of
// contents), bookmarks and footnotes, which become inline text objects.
#include <algorithm>
#include <utility>

#include "engine/formats/rtf_reader/rtf_reader.h"
#include "engine/model/attr_table.h"
#include "engine/model/char_attr_record.h"
#include "engine/model/paragraph.h"
#include "engine/model/text_obj.h"
#include "platform/core/string_list.h"
#include "platform/core/unicode.h"

namespace ov {

namespace {

namespace dest {
constexpr int32_t Field = 9, FieldInst = 11, FieldParam = 12, FieldResult = 17, Footnote = 27, BookmarkStart = 30,
                  BookmarkEnd = 31, FormFieldName = 71, FormFieldDefault = 72, FormFieldFormat = 73;
}  // namespace dest

// Object word handler numbers.
namespace ow {
constexpr int32_t FOpen = 281, FClose = 282, IParam = 283, ShpPos = 322, FrameParam = 328, ModeParam = 329,
                  ShpFlags = 330, HzOptions = 578, HzColor = 579, HzWidth = 580, HzLine = 581, HzLineTwips = 582;
}  // namespace ow

// Stricter than the test in FieldNameRange, which takes every character up to the space as blank.
// Here other control characters count as text.
bool IsBlank(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}

std::u16string_view TrimLeft(std::u16string_view s)
{
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    return s;
}

// The result is a view into the caller's string, so that string must outlive it.
std::u16string_view Trim(std::u16string_view s)
{
    s = TrimLeft(s);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

// The next word of an instruction, or the text between double quotes; rest is what follows.
std::u16string NextArgument(std::u16string_view text, std::u16string_view& rest)
{
    // The text comes in by value, so a caller may pass one view as both text and rest, as the
    // switch case in FieldResultStart does.
    text = TrimLeft(text);
    if (!text.empty() && text.front() == u'"') {
        const size_t end = text.find(u'"', 1);
        // With "abc" x the closing quote is at 4, so the word is the 3 characters from 1 and rest
        // starts at the blank. Without a closing quote the word runs to the end and rest is empty.
        std::u16string word(text.substr(1, end == std::u16string_view::npos ? text.size() - 1 : end - 1));
        rest = end == std::u16string_view::npos ? std::u16string_view() : text.substr(end + 1);
        // A double quote cannot stand inside quotes: writers give it as "%22" there (the same
        // address in a link).
        for (size_t at = 0; (at = word.find(u"%22", at)) != std::u16string::npos; ++at) word.replace(at, 3, u"\"");
        return word;
    }
    // An unquoted word runs to the next blank or the end. Empty text gives an empty word and an
    // empty rest, so callers need no check of their own.
    size_t end = 0;
    while (end < text.size() && !IsBlank(text[end])) ++end;
    rest = text.substr(end);
    return std::u16string(text.substr(0, end));
}

// Where the field's name starts and ends: it ends at a blank, and also where an argument or
// a switch follows without one (HYPERLINK"http://x.org/", DATE\@"d.M.yyyy"). A line break is
// a blank: writers break long instructions.
std::pair<size_t, size_t> FieldNameRange(std::u16string_view instruction)
{
    // The end is exclusive: DATE\@"d.M.yyyy" gives 0 and 4. An instruction of blanks gives two
    // equal positions, which means an empty name.
    size_t start = 0;
    while (start < instruction.size() && instruction[start] <= u' ') ++start;
    size_t end = start;
    while (end < instruction.size() && instruction[end] > u' ' && instruction[end] != u'"' && instruction[end] != u'\\')
        ++end;
    return {start, end};
}

// The instruction after the field name, leading blanks removed.
std::u16string_view InstructionRest(const std::u16string& instruction)
{
    // The name's end is at most the instruction's size, so substr cannot throw. The view points
    // into the instruction, which must not change while it is in use.
    return TrimLeft(std::u16string_view(instruction).substr(FieldNameRange(instruction).second));
}

std::string Utf8(std::u16string_view s)
{
    return Utf16ToUtf8(s);
}

// Drops every double quote, inside the text as well as around it.
std::u16string WithoutQuotes(std::u16string_view s)
{
    std::u16string out;
    for (char16_t c : s)
        if (c != u'"') out.push_back(c);
    return out;
}

}  // namespace

// Gives the string that the text of destination d is collected in, or null if it has none. For the
// three field destinations the pointer leads into fields_, so it must not be kept across a new
// field, which can move the entries.
std::u16string* TWPRTFReader::CollectionText(uint8_t d)
{
    TWPRTFReaderGroup& g = Group();
    // Group numbers for fields count from 1, and 0 means no field, hence the minus one.
    TWPRTFField* field = g.Field > 0 && g.Field <= int32_t(fields_.size()) ? &fields_[size_t(g.Field - 1)] : nullptr;
    switch (d) {
    case wprdFieldInst:
        return field != nullptr ? &field->Instruction : nullptr;
    case wprdFieldParam:
        return field != nullptr ? &field->Param : nullptr;
    case wprdFieldResult:
        return field != nullptr ? &field->Result : nullptr;
    case wprdBookmark:
        return &bookmarkName_;
    case wprdFootnote:
        return &footnoteText_;
    case wprdPicName:
        return &picName_;
    case wprdPicSource:
        return &picSource_;
    case wprdInfoItem:
        return &infoText_;
    case wprdPropName:
        return &propName_;
    case wprdElementName:
        return &elementName_;
    case wprdMergePar:
        return &bandText_;
    case wprdTableName:
        return &tableName_;
    case wprdBinName:
        return &binName_;
    case wprdBinData:
        return &binData_;
    case wprdFormFieldName:
        return &ffName_;
    case wprdFormFieldDefault:
        return &ffDefault_;
    case wprdFormFieldFormat:
        return &ffFormat_;
    default:
        return nullptr;
    }
}

TWPTextObj* TWPRTFReader::InsertObject(uint8_t kind, const std::string& name, const std::string& source, bool paired,
                                       bool closing)
{
    // Waiting paragraph work is settled first, because it can change which paragraph the object
    // belongs to. That is why par_ is tested again afterwards.
    if (par_ == nullptr || pendingPar_ || pageBreakPending_ || checkTable_) ApplyPending();
    if (par_ == nullptr || IsTableOrRowParagraph(par_)) return nullptr;
    // The attribute index is set from the current character formatting just before the object is
    // added, as FlushPendingBookmarks does too.
    CurrentAttrIndex = chars_.GetCharAttrIndex();
    return AddTextObject(kind, name, source, paired, closing);
}

// These are the two destinations for which BeginFieldDestination answers true even when it starts
// nothing, so their content is still read.
bool TWPRTFReader::FieldReadThrough(int32_t id)
{
    return id == dest::Field || id == dest::FieldResult;
}

// Switches the group to the destination that collects the word's text. False means the word starts
// nothing here, for example an instruction outside a field or a bookmark outside the body text.
bool TWPRTFReader::BeginFieldDestination(int32_t id, int32_t value)
{
    TWPRTFReaderGroup& g = Group();
    TWPRTFField* field = g.Field > 0 ? &fields_[size_t(g.Field - 1)] : nullptr;
    switch (id) {
    case dest::Field:
        // Inside a field, value 2 just marks that field as kind 2. Without a field around it, the
        // word goes on to open a new one of that kind.
        if (value == 2 && field != nullptr) {
            field->Kind = 2;
            return true;
        }
        // Only fields in the text become objects; elsewhere their result is read as text.
        if (g.Dest != wprdText || g.IsFieldGroup) return true;
        // Adding an entry can move the others, so the field pointer taken above must not be used
        // from here on.
        fields_.emplace_back();
        fields_.back().Kind = value == 2 ? 2 : 1;
        // The size after adding is the new entry's number counted from 1: the first field gets 1
        // and lies at index 0.
        g.Field = int32_t(fields_.size());
        g.IsFieldGroup = true;
        ffName_.clear();
        ffMaxLength_ = -1;
        return true;
    case dest::FormFieldName:
    case dest::FormFieldDefault:
    case dest::FormFieldFormat: {
        if (field == nullptr) return false;
        g.Dest = id == dest::FormFieldName ? wprdFormFieldName
            : id == dest::FormFieldDefault ? wprdFormFieldDefault
                                           : wprdFormFieldFormat;
        // The destination must be set first, since it selects the string that is cleared here.
        std::u16string* text = CollectionText(g.Dest);
        text->clear();
        // The flag tells an empty default from none at all: FieldResultStart lets even an empty
        // one replace the field's parameter.
        if (id == dest::FormFieldDefault) ffDefaultRead_ = true;
        return true;
    }
    case dest::FieldInst:
        if (field == nullptr || g.Dest != wprdText) return false;
        g.Dest = wprdFieldInst;
        return true;
    case dest::FieldParam:
        if (field == nullptr || g.Dest != wprdText) return false;
        g.Dest = wprdFieldParam;
        // Param starts afresh with each group, while Instruction above is left as it is, so an
        // instruction begun earlier in the field is not lost.
        field->Param.clear();
        return true;
    case dest::FieldResult:
        // A field has one result. A further one changes nothing and leaves the destination at the
        // body text.
        if (field == nullptr || g.Dest != wprdText || field->ResultRead) return true;
        // This needs field.Name, so FieldInstructionEnd must have run before. Collect is set there
        // when the result belongs in the object rather than in the document's text.
        FieldResultStart(*field);
        if (field->Collect) g.Dest = wprdFieldResult;
        return true;
    case dest::BookmarkStart:
    case dest::BookmarkEnd:
        if (NoBookmarks || g.Dest != wprdText) return false;
        g.Dest = wprdBookmark;
        bookmarkName_.clear();
        bookmarkClosing_ = id == dest::BookmarkEnd;
        bookmarkSingle_ = id == dest::BookmarkStart && value == 2;  // \bkmksingle: a place, no range
        return true;
    case dest::Footnote:
        if (g.Dest != wprdText) return false;
        g.Dest = wprdFootnote;
        footnoteText_.clear();
        return true;
    default:
        return false;
    }
}

// Takes the name out of the finished instruction in capitals, so that page \* x becomes PAGE and
// the later comparisons can be exact.
void TWPRTFReader::FieldInstructionEnd(TWPRTFField& field)
{
    const auto [start, end] = FieldNameRange(field.Instruction);
    field.Name = ToUpperUtf8(Utf8(std::u16string_view(field.Instruction).substr(start, end - start)));
    // Marks a merge field that has no result yet. FieldResultStart and BareMergeField both clear
    // the mark, so the field is opened by one of them, not both.
    field.MergePending = field.Name == "MERGEFIELD" && !field.ResultRead && field.OpenType == 0;
}

// Decides how the result is kept. Links, merge fields, form texts and tables of contents put in an
// opening object, and the result follows as ordinary text until FieldEndObject adds the closing
// one. A shape needs neither; for other fields the result is collected as a string.
void TWPRTFReader::FieldResultStart(TWPRTFField& field)
{
    field.ResultRead = true;
    field.MergePending = false;
    field.Result.clear();
    const std::string& name = field.Name;
    if (name == "HYPERLINK") {
        std::u16string_view rest;
        std::u16string url = NextArgument(InstructionRest(field.Instruction), rest);
        int32_t cparam = 0;
        if (url.size() == 2 && url[0] == u'\\' && url[1] < 128) {
            // A switch such as \l (a place in this document): its letter goes to the object.
            cparam = 1000 + int32_t(url[1]);
            // For \l "place" the object's CParam is 1000 + 108 = 1108, and the word after the
            // switch becomes the target.
            url = NextArgument(rest, rest);
        }
        if (TWPTextObj* object = InsertObject(wpobjHyperlink, "HYPERLINK", Utf8(url), true, false)) {
            object->NewNumber();
            object->CParam = cparam;
            // What is noted here is what FieldEndObject gives the closing object, so that both
            // ends share number, source and CParam. OpenType stays 0 if no object could be placed.
            field.OpenType = wpobjHyperlink;
            field.OpenNumber = object->Number;
            field.OpenSource = object->Source();
            field.OpenCParam = cparam;
        }
        return;
    }
    if (name == "MERGEFIELD" || name == "FORMTEXT") {
        std::u16string_view rest;
        std::u16string argument = NextArgument(InstructionRest(field.Instruction), rest);
        std::u16string params = field.Param;
        if (name == "FORMTEXT") {
            // A form field's own name and default text stand before the instruction's.
            if (!ffName_.empty()) argument = ffName_;
            if (ffDefaultRead_) params = ffDefault_;
            ffName_.clear();
            ffDefault_.clear();
            ffFormat_.clear();
            ffDefaultRead_ = false;
        }
        // Copied and reset before the insertion, so a length never passes to a later field even if
        // no object is made.
        const int32_t maxLength = ffMaxLength_;
        ffMaxLength_ = -1;
        if (TWPTextObj* object = InsertObject(wpobjMergeField, Utf8(argument), Utf8(TrimLeft(rest)), true, false)) {
            object->NewNumber();
            object->SetParams(Utf8(params));
            // The form field's maximum length is one of the object's extra values.
            if (maxLength > 0) {
                object->SetHasExtra(true);
                object->Extra()->SetValue("MaxLength", std::to_string(maxLength));
            }
            if (field.Kind == 2 || name == "FORMTEXT") object->SetMode(object->Mode | wpobjmode::EditField);
            field.OpenType = wpobjMergeField;
            field.OpenNumber = object->Number;
            field.OpenSource = object->Source();
            // Kept for the field's end, where DropClosingBracket works out from it which bracket
            // to remove.
            field.OpenParams = object->Params();
        }
        if (name == "FORMTEXT") field.Kind = 2;
        return;
    }
    if (name == "TOC") {
        if (TWPTextObj* object =
                InsertObject(wpobjMergeField, "__TOC__", Utf8(InstructionRest(field.Instruction)), true, false)) {
            // No source is noted: FieldEndObject works it out again from the instruction, leaving
            // out a switch.
            object->NewNumber();
            field.OpenType = wpobjMergeField;
            field.OpenNumber = object->Number;
        }
        return;
    }
    // A shape's result is the shape itself.
    if (name == "SHAPE") return;
    // Page numbers, dates, references and the rest: the shown result is kept in the object.
    field.Collect = true;
}

// The extra parameters go to the object made at the field's end, which for a pair is the closing
// one.
void TWPRTFReader::FieldEnd(TWPRTFField& field)
{
    TWPTextObj* object = FieldEndObject(field);
    if (object != nullptr) {
        if (hasIParam_) object->IParam = iParam_;
        ApplyObjectParams(*object);
    }
    // Reset even when no object was made, or the values would land on the next field's object.
    hasIParam_ = false;
    iParam_ = 0;
    frameParam_ = modeParam_ = 0;
}

void TWPRTFReader::ApplyObjectParams(TWPTextObj& object)
{
    // The low four bits alone are frame bits, and they are added to those the object already has.
    if (frameParam_ & 0x0F) object.SetFrame(uint8_t(object.Frame() | (frameParam_ & 0x0F)));
    // The mode parameter's bits stand for these mode flags.
    static constexpr uint32_t kModeFlags[] = {0x20000, 0x400, 0x800, 0x1000, 0x2000, 0x8000, 0x10000, 0x40000};
    // Bits are added and none removed. A parameter of 5 has bits 0 and 2 set and adds 0x20000 and
    // 0x800.
    uint32_t mode = object.Mode;
    for (int bit = 0; bit < 8; ++bit)
        if (modeParam_ & (1u << bit)) mode |= kModeFlags[bit];
    if (mode != object.Mode) object.SetMode(mode);
    frameParam_ = modeParam_ = 0;
}

// Makes an object from its own description. A closing tag is handled first and ends the matching
// open object, so the description is not read then.
TWPTextObj* TWPRTFReader::DescribedObject(TWPRTFField& field, std::u16string_view description)
{
    if (field.HasCloseTag) {
        // The newest open object with the tag gets its closing partner; without one, nothing.
        auto it = openObjects_.find(field.CloseTag);
        if (it == openObjects_.end()) return nullptr;
        // Taken out before pop_back and erase, which destroy the entry. back() is valid because a
        // list that becomes empty is erased at once.
        const OpenObject open = std::move(it->second.back());
        it->second.pop_back();
        if (it->second.empty()) openObjects_.erase(it);
        TWPTextObj* object = InsertObject(open.Type, open.Name, "", true, true);
        if (object != nullptr) object->SetNumber(open.Number);
        return object;
    }
    const bool opening = field.HasOpenTag;
    TWPTextObj* object = InsertObject(wpobjCustom, "", "", opening, false);
    if (object == nullptr) return nullptr;
    object->LoadFromString(Utf8(description));
    // The description's own pair bits do not decide: the tags do, as the placeholder shows.
    uint32_t mode = object->Mode & ~(wpobjmode::OpeningTag | wpobjmode::ClosingTag);
    if (opening) {
        mode |= wpobjmode::Inline | wpobjmode::OpeningTag;
        object->NewNumber();
        // Each tag has its own stack. If objects 1 and 2 are opened under tag 7, the first closing
        // tag 7 ends object 2 and the next ends object 1.
        openObjects_[field.OpenTag].push_back({object->Number, object->ObjType, object->Name()});
    }
    object->SetMode(mode);
    return object;
}

// Opens a merge field whose text comes without a result group; c is the first character of that
// text. True means an opening object was made. The group must belong to a field, as its number is
// used unchecked.
bool TWPRTFReader::BareMergeField(char16_t c)
{
    TWPRTFField& field = fields_[size_t(Group().Field - 1)];
    field.MergePending = false;
    const std::u16string name(Trim(InstructionRest(field.Instruction)));
    // Names are compared without regard to case.
    if (bareMerge_ != nullptr && ToUpperUtf8(bareMerge_->Name()) == ToUpperUtf8(Utf8(WithoutQuotes(name)))) {
        // The same field again: it marks the one before as an edit field and makes nothing.
        bareMerge_->SetMode(bareMerge_->Mode | wpobjmode::EditField);
        // FieldEndObject then returns null for this field, so no closing object appears without an
        // opening one.
        field.NoObject = true;
        return false;
    }
    TWPTextObj* object = InsertObject(wpobjMergeField, Utf8(name), "", true, false);
    if (object == nullptr) return false;
    // The first character (an opening bracket of the placeholder) is the object's parameter.
    object->NewNumber();
    object->SetParams(Utf8(std::u16string(1, c)));
    field.OpenType = wpobjMergeField;
    field.OpenNumber = object->Number;
    field.OpenParams = object->Params();
    bareMerge_ = object;
    return true;
}

// Removes the placeholder's closing bracket when the opening one became the object's parameter:
// with "<" as parameter, Name> becomes Name. Other parameters leave the text alone.
void TWPRTFReader::DropClosingBracket(const std::string& params)
{
    char16_t closing = 0;
    if (params == "\xC2\xAB") closing = u'\u00BB';  // the guillemets of a placeholder
    if (params == "<") closing = u'>';
    if (params == "[") closing = u']';
    if (closing == 0 || par_ == nullptr) return;
    // The last characters may still be waiting outside the paragraph, and the test below reads the
    // paragraph's own text.
    FlushChars();
    const int32_t last = par_->CharCount() - 1;
    // In an empty paragraph last is -1. A position that holds an object is left alone, so no
    // object is deleted as a bracket.
    if (last >= 0 && !par_->HasObjectAt(last) && par_->Text()[size_t(last)] == closing) par_->DeleteChars(last, 1);
}

// Makes the object that stands at the field's end: the closing half of a pair if one was opened,
// otherwise a single object holding the field's name or target and its result. Null means the
// field leaves no object.
TWPTextObj* TWPRTFReader::FieldEndObject(TWPRTFField& field)
{
    if (field.NoObject || Trim(field.Instruction).empty()) return nullptr;
    const std::string& name = field.Name;
    const std::u16string_view rest = InstructionRest(field.Instruction);
    if (field.OpenType != 0) {
        // Must come before the closing object is inserted, or that object would be the last
        // character and the bracket would stay.
        if (field.OpenType == wpobjMergeField && name != "TOC") DropClosingBracket(field.OpenParams);
        std::string source = field.OpenSource;
        if (name == "TOC") {
            std::u16string without(rest);
            // Removes each \h wherever it stands: \o "1-3" \h \z keeps the \o and \z switches.
            // Every removal shortens the text, so the loop ends.
            for (size_t at; (at = without.find(u"\\h")) != std::u16string::npos;) without.erase(at, 2);
            source = Utf8(Trim(without));
        }
        const std::string closingName = name == "TOC" ? "__TOC__" : "";
        // Hidden text around the field does not hide its closing marker.
        const TWPCharAttrRecord record = chars_.Record;
        // The cached index is saved with the record, because inserting the object works out an
        // index for the changed record. Restored together, the two match again.
        const uint32_t index = chars_.CachedIndex;
        const bool indexValid = chars_.CachedIndexValid;
        const bool hidden = record.Has(WPAT::CharStyleON) && (record.Value(WPAT::CharStyleON) & StyleBit(afsHidden));
        if (hidden) chars_.ExcludeStyle(afsHidden);
        TWPTextObj* object = InsertObject(field.OpenType, closingName, source, true, true);
        if (hidden) {
            chars_.Record = record;
            chars_.CachedIndex = index;
            chars_.CachedIndexValid = indexValid;
        }
        if (object != nullptr) {
            // Sharing the opening object's number is what ties the two into a pair.
            object->SetNumber(field.OpenNumber);
            object->CParam = field.OpenCParam;
        }
        return object;
    }
    static const char* const kTextFields[] = {"PAGE", "NEXTPAGE", "PRIORPAGE", "PARNUM", "NUMPAGES", "DATE", "TIME"};
    const bool textField = std::find(std::begin(kTextFields), std::end(kTextFields), name) != std::end(kTextFields);
    if (textField || name == "SYMBOL") {
        // The result is kept: the page shows what it works out, the writers write what was shown.
        TWPTextObj* object = InsertObject(wpobjTextObject, name, Utf8(rest), false, false);
        if (object != nullptr) object->SetParams(Utf8(field.Result));
        return object;
    }
    if (name == "SHAPE") return nullptr;
    if (name == "INCLUDEPICTURE") return IncludePicture(field);
    if (name == "PAGEREF") {
        // The target ends at the first switch: _Toc1 \h gives _Toc1. Without a backslash the whole
        // text is taken.
        std::u16string_view target = rest.substr(0, std::min(rest.find(u'\\'), rest.size()));
        return InsertObject(wpobjReference, Utf8(WithoutQuotes(Trim(target))), Utf8(field.Result), false, false);
    }
    // Past this point a field without a result makes an object for these two names and for no
    // others.
    if (!field.ResultRead) {
        if (name == "FORMCHECKBOX") return InsertObject(wpobjTextObject, "FORMCHECKBOX", Utf8(u"\u00E0"), false, false);
        if (name == "VOZADEZOBJ") return DescribedObject(field, rest);
        return nullptr;
    }
    // Any other field keeps its name, its arguments as source and its shown result as parameters.
    TWPTextObj* object = InsertObject(wpobjTextObject, name, Utf8(rest), false, false);
    if (object != nullptr) object->SetParams(Utf8(field.Result));
    return object;
}

void TWPRTFReader::HandleObjectWord(int32_t id, int32_t value)
{
    TWPRTFReaderGroup& g = Group();
    switch (id) {
    case ow::FOpen:
    case ow::FClose:
        // Tags belong to the field around them; outside a field they are dropped.
        if (g.Field > 0 && g.Field <= int32_t(fields_.size())) {
            TWPRTFField& field = fields_[size_t(g.Field - 1)];
            (id == ow::FOpen ? field.HasOpenTag : field.HasCloseTag) = true;
            (id == ow::FOpen ? field.OpenTag : field.CloseTag) = value;
        }
        return;
    case ow::IParam:
        // The flag lets a value of 0 count as given. The value waits until FieldEnd.
        hasIParam_ = true;
        iParam_ = value;
        return;
    case ow::FrameParam:
        frameParam_ = uint32_t(value);
        return;
    case ow::ModeParam:
        modeParam_ = uint32_t(value);
        return;
    case ow::ShpPos:
        // Outside a shape the word has no effect.
        if (shapeActive_) shpPos_ = value;
        return;
    case ow::ShpFlags:
        if (shapeActive_) shpFlags_ = value;
        return;
    case ow::HzOptions:
        // Options, colour and width are gathered until a line word uses them, so they must come
        // before it.
        hzOptions_ = value;
        return;
    case ow::HzColor:
        hzColor_ = value;
        return;
    case ow::HzWidth:
        hzWidth_ = value;
        return;
    case ow::HzLine:
    case ow::HzLineTwips: {
        if (g.Dest != wprdText) return;
        // The product is worked out in 64 bits: 200000000 * 20 does not fit in 32 and is then cut
        // to the largest int32_t. A plain 3 gives 60, and a negative height becomes 0.
        const int64_t height = id == ow::HzLine ? int64_t(value) * 20 : value;
        if (TWPTextObj* line = InsertObject(wpobjHorizontalLine, "", "", false, false)) {
            line->SetHeight(int32_t(std::clamp<int64_t>(height, 0, INT32_MAX)));
            line->SetWidth(std::max(hzWidth_, 0));
            line->IParam = hzColor_;
            line->CParam = hzOptions_;
        }
        // Cleared after each line, inserted or not, so the next one starts without them.
        hzOptions_ = hzColor_ = hzWidth_ = 0;
        return;
    }
    default:
        return;
    }
}

// Puts the waiting bookmarks into the current paragraph in the order they were read. It calls
// AddTextObject directly, without the pending work InsertObject does first, so the paragraph must
// already be settled.
void TWPRTFReader::FlushPendingBookmarks()
{
    std::vector<PendingBookmark> pending;
    // The member list is emptied before the loop, so no bookmark is inserted twice if more are
    // queued or flushed meanwhile.
    pending.swap(pendingBookmarks_);
    for (const PendingBookmark& b : pending) {
        CurrentAttrIndex = chars_.GetCharAttrIndex();
        TWPTextObj* object = AddTextObject(wpobjBookmark, b.Name, "", !b.Single, b.Closing);
        // A single place has no partner and so needs no shared number.
        if (object == nullptr || b.Single) continue;
        auto it = bookmarkNumbers_.find(b.Name);
        if (!b.Closing) {
            object->NewNumber();
            // If a name is started again before its end, the newer number replaces the older one.
            bookmarkNumbers_[b.Name] = object->Number;
        } else if (it != bookmarkNumbers_.end()) {
            object->SetNumber(it->second);
            // Once used, the number is forgotten, so a second end of the same name does not join
            // the finished pair.
            bookmarkNumbers_.erase(it);
        } else {
            // An end without a start still gets a number of its own.
            object->NewNumber();
        }
    }
}

void TWPRTFReader::BookmarkEnd(bool closing)
{
    // The name keeps every character, double quotes too: our writer writes them as they are.
    pendingBookmarks_.push_back({Utf8(Trim(bookmarkName_)), closing, bookmarkSingle_});
    // Reset at once, so that the mark cannot pass to the next bookmark.
    bookmarkSingle_ = false;
    // A bookmark goes to a paragraph that has its place; otherwise to the next that gets text.
    const bool placed = Group().InTable
        ? InCurrentCell()
        : par_ != nullptr && !pendingPar_ && !checkTable_ && !IsTableOrRowParagraph(par_) && par_->Parent() == nullptr;
    // In a table the place is the current cell. If there is none yet, the bookmark stays queued
    // and checkTable_ makes the next InsertObject call ApplyPending first.
    if (placed)
        FlushPendingBookmarks();
    else
        checkTable_ = true;
}

void TWPRTFReader::FootnoteEnd()
{
    if (par_ == nullptr || IsTableOrRowParagraph(par_)) return;
    // Characters still waiting must be in the paragraph first, or the mark would not be its last
    // character.
    FlushChars();
    // The reference mark before the footnote ("chftn") gives way to the object.
    std::string mark;
    const int32_t last = par_->CharCount() - 1;
    if (last >= 0 && !par_->HasObjectAt(last)) {
        const char16_t c = par_->Text()[size_t(last)];
        // A blank or control character is deleted as well but not kept as the mark, which then
        // stays empty.
        if (c > u' ') mark = Utf8(std::u16string(1, c));
        par_->DeleteChars(last, 1);
    }
    // Trailing line breaks are dropped, those inside stay. An empty text still makes a footnote
    // object.
    std::u16string text = footnoteText_;
    while (!text.empty() && text.back() == u'\n') text.pop_back();
    if (TWPTextObj* object = InsertObject(wpobjFootnote, "", Utf8(text), false, false)) object->SetParams(mark);
}

void TWPRTFReader::InsertTextFieldWord(int32_t value)
{
    // "chdate", "chdpl", "chdpa" (1-3), "chtime" (4), "chpgn" (5).
    if (Group().Dest != wprdText) return;
    // Values other than 4 and 5 all give DATE, so the three date forms are not told apart.
    InsertObject(wpobjTextObject, value == 4 ? "TIME" : value == 5 ? "PAGE" : "DATE", "", false, false);
}

}  // namespace ov
