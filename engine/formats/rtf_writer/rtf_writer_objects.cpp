// TWPRTFWriter: the objects of a paragraph - merge fields and tables of contents, hyperlinks,
// bookmarks, the engine's fields, page references, footnotes, images, horizontal lines and
// every other object as a field that carries its description. Paired objects become groups
// that open at the first and close at the second; a group still open at the end of a cell, a
// block or the document is closed there, so the output stays balanced.
#include <algorithm>
#include <cstdlib>
#include <string>

#include "engine/formats/rtf_writer/rtf_writer.h"
#include "engine/model/data_collection.h"
#include "engine/model/paragraph.h"
#include "engine/model/rtf_props.h"
#include "engine/model/text_block.h"
#include "engine/model/text_obj.h"
#include "engine/model/wp_object.h"
#include "platform/core/memory_stream.h"
#include "platform/core/string_list.h"
#include "platform/core/unicode.h"

namespace ov {

namespace {

bool IsOpening(const TWPTextObj& o)
{
    return (o.Mode & wpobjmode::OpeningTag) != 0;
}

bool IsClosing(const TWPTextObj& o)
{
    return (o.Mode & wpobjmode::ClosingTag) != 0;
}

// A field argument our reader reads back as the same text: in double quotes when it holds a
// blank; a double quote inside it cannot be quoted, so such an argument without blanks goes
// without quotes, and with blanks its double quotes become "%22" (the same address for a link).
void AppendArgument(std::string& out, const std::string& text)
{
    const bool blank = text.empty() || text.find_first_of(" \t\r\n") != std::string::npos;
    if (!blank) {
        AppendRTFTextUtf8(out, text);
        return;
    }
    std::string quoted;
    for (char c : text) {
        if (c == '"')
            quoted += "%22";
        else
            quoted.push_back(c);
    }
    out += '"';
    AppendRTFTextUtf8(out, quoted);
    out += '"';
}

bool AllDigits(const std::string& text)
{
    for (const char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

}  // namespace

std::string TWPRTFWriter::ShownFieldResult(const TWPTextObj& o) const
{
    // A header's or footer's page number is one object for every page, and the layout leaves
    // it with the last page's number; a reader that shows results without updating them should
    // show the number of the first page the block is on instead. A number written in another
    // form (letters, roman) and a last page's block keep what the layout gave them.
    const TWPRTFDataBlock* block = CurrentBlock();
    const bool pageArea = block != nullptr && (block->Kind() == wpIsHeader || block->Kind() == wpIsFooter);
    if (!pageArea || o.Name() != "PAGE" || !AllDigits(o.Params()) || block->Range == wpraOnLastPage)
        return o.Params();
    const bool fromSecond = block->Range == wpraOnEvenPages || block->Range == wpraNotOnFirstPage ||
        block->Range == wpraNotOnFirstAndLastPages;
    return std::to_string(std::max(DataCollection()->Layout.FirstPageNumber, 0) + (fromSecond ? 1 : 0));
}

void TWPRTFWriter::EnterFieldScope()
{
    fieldFloors_.push_back(fieldFloor_);
    fieldFloor_ = openFields_.size();
}

void TWPRTFWriter::LeaveFieldScope()
{
    CloseFieldGroups(fieldFloor_);
    if (!fieldFloors_.empty()) {
        fieldFloor_ = fieldFloors_.back();
        fieldFloors_.pop_back();
    } else {
        fieldFloor_ = 0;
    }
}

void TWPRTFWriter::CloseFieldGroups(size_t keep)
{
    if (openFields_.size() <= keep) return;
    while (openFields_.size() > keep) {
        Raw("}}}");
        openFields_.pop_back();
    }
    AfterGroup();
}

void TWPRTFWriter::AfterGroup()
{
    // The formatting inside the closed group is gone: the next character states its look.
    delimiterPending_ = false;
    resetPending_ = true;
    plainWritten_ = false;
    needPard_ = true;
    previous_ = TWPCharAttrRecord();
    ResetCurrentAttr();
}

bool TWPRTFWriter::CloseField(uint8_t kind)
{
    for (size_t i = openFields_.size(); i-- > fieldFloor_;) {
        if (openFields_[i] != kind) continue;
        // Groups opened after this one close with it.
        CloseFieldGroups(i);
        return true;
    }
    return false;
}

bool TWPRTFWriter::WriteTextObject(TWPTextObjBase& base, TParagraph& /*par*/, int32_t /*position*/)
{
    auto* o = dynamic_cast<TWPTextObj*>(&base);
    if (o == nullptr) return true;
    std::string out;
    switch (o->ObjType) {
    case wpobjMergeField:
        if (IsClosing(*o)) {
            CloseField(wpobjMergeField);
            return true;
        }
        if (!IsOpening(*o)) return true;
        out = (o->Mode & 0x100) ? "{\\formfield" : "{\\field";
        if (o->Name() == "__TOC__") {
            out += "{\\*\\fldinst{TOC";
            // The instruction as it was read, switches included.
            if (!o->Source().empty()) {
                out += ' ';
                AppendRTFTextUtf8(out, o->Source());
            }
            out += "}}";
        } else {
            out += "{\\*\\fldinst{MERGEFIELD ";
            AppendArgument(out, o->Name());
            if (!o->Source().empty()) {
                out += ' ';
                AppendRTFTextUtf8(out, o->Source());
            }
            out += "}}";
        }
        // A form field's maximum length goes before the result, where the reader takes it.
        if (const TStringList* extra = o->Extra()) {
            const std::string maxLength = extra->Values("MaxLength");
            if (!maxLength.empty() && std::atoi(maxLength.c_str()) > 0)
                out += "\\ffmaxlen" + std::to_string(std::atoi(maxLength.c_str()));
        }
        if (!o->Params().empty()) {
            out += "{\\*\\wpfldparam{";
            AppendRTFTextUtf8(out, o->Params());
            out += "}}";
        }
        out += "{\\fldrslt{";
        Raw(out);
        delimiterPending_ = false;
        openFields_.push_back(wpobjMergeField);
        return true;
    case wpobjHyperlink: {
        // A link without a target (a typed address emptied) is no link: its text is written
        // alone, and its closing marker closes nothing.
        if (IsClosing(*o)) {
            const TWPTextObj* opening = o->GetOpeningPartner();
            if (!opening || !opening->GetSource().empty()) CloseField(wpobjHyperlink);
            return true;
        }
        if (!IsOpening(*o)) return true;
        const std::string target = o->GetSource();
        if (target.empty()) return true;
        out = "{\\field{\\*\\fldinst{HYPERLINK ";
        if (o->CParam >= 1097 && o->CParam <= 1122) {
            out += "\\\\";
            out += char('a' + (o->CParam - 1097));
            out += ' ';
        }
        AppendArgument(out, target);
        out += "}}";
        if (!o->Source().empty()) {
            out += "{\\*\\fldtitle{";
            AppendRTFTextUtf8(out, o->Source());
            out += "}}";
        }
        out += "{\\fldrslt{";
        Raw(out);
        delimiterPending_ = false;
        openFields_.push_back(wpobjHyperlink);
        return true;
    }
    case wpobjBookmark:
        out = IsOpening(*o) ? "{\\*\\bkmkstart " : IsClosing(*o) ? "{\\*\\bkmkend " : "{\\*\\bkmksingle ";
        AppendRTFTextUtf8(out, o->Name());
        out += '}';
        Raw(out);
        delimiterPending_ = false;
        return true;
    case wpobjTextObject:
        if (o->Name() == "UNICODEC") {
            // The dashes are kept with the codes 2013 and 2014 that the reader gives them.
            // The dashes keep the codes 2013 and 2014 that the reader gives their words.
            const int32_t code = o->CParam;
            if (code == 2013 || code == 2014 || code == 0x2022) {
                Word(code == 2013 ? "\\endash" : code == 2014 ? "\\emdash" : "\\bullet");
                return true;
            }
            if (code > 0 && code <= 0xFFFF) return WriteChar(char16_t(code));
            return true;
        }
        out = "{\\field{\\*\\fldinst{";
        AppendRTFTextUtf8(out, o->Name());
        if (!o->Source().empty()) {
            out += ' ';
            AppendRTFTextUtf8(out, o->Source());
        }
        out += "}}{\\fldrslt{";
        AppendRTFTextUtf8(out, ShownFieldResult(*o));
        out += "}}}";
        Raw(out);
        delimiterPending_ = false;
        return true;
    case wpobjReference: {
        out = "{\\field{\\*\\fldinst{PAGEREF ";
        const std::string name = o->GetSafeName();
        AppendRTFTextUtf8(out, name);
        if (name.find("\\h") == std::string::npos) out += " \\\\h";
        out += "}}{\\fldrslt{";
        AppendRTFTextUtf8(out, o->Source());
        out += "}}}";
        Raw(out);
        delimiterPending_ = false;
        return true;
    }
    case wpobjFootnote: {
        out = "{\\super ";
        const std::u16string mark = Utf8ToUtf16(o->Params());
        if (mark.empty())
            out += ' ';
        else if (mark == u"#")
            out = "{\\super\\chftn";  // the automatic number, which the reader reads as "#"
        else
            AppendRTFText(out, mark.substr(0, (mark[0] >= 0xD800 && mark[0] < 0xDC00 && mark.size() > 1) ? 2 : 1));
        // The footnote follows the raised mark, outside its group: the object keeps the look
        // of the text around it.
        out += "}{\\*\\footnote ";
        // The footnote's paragraphs are its lines.
        const std::string& text = o->Source();
        size_t start = 0;
        for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
            AppendRTFTextUtf8(out, std::string_view(text).substr(start, end - start));
            out += "\\par ";
        }
        AppendRTFTextUtf8(out, std::string_view(text).substr(start));
        out += '}';
        Raw(out);
        delimiterPending_ = false;
        return true;
    }
    case wpobjImage:
        WriteImage(*o);
        return true;
    case wpobjHorizontalLine:
        if (o->IParam != 0) Control("\\wphzlinc", o->IParam);
        if (o->CParam != 0) Control("\\wphzlino", o->CParam);
        if (o->Width() != 0) Control("\\wphzlinw", o->Width());
        Control("\\wphzlinetw", o->Height());
        return true;
    default:
        break;
    }
    // Every other object: a field of the engine that carries the object's description.
    const bool span = o->ObjType == wpobjSPANStyle;
    if (IsClosing(*o)) {
        if (span) AfterGroup();
        if (span && NoSpanStyles) return true;
        Control("{\\field{\\wpfclose", o->Number);
        Raw("\\*\\fldinst{VOZADEZOBJ}}}");
        delimiterPending_ = false;
        return true;
    }
    if (span && NoSpanStyles) return true;
    Raw("{\\field{");
    if (IsOpening(*o)) Control("\\wpfopen", o->Number);
    std::string description;
    o->SaveToString(false, description);
    out = "\\*\\fldinst{VOZADEZOBJ ";
    // The description holds characters up to 255 as bytes and the others as entities: the
    // bytes above 127 become entities too, so that the text is ASCII whatever reads it.
    std::string ascii;
    for (const char c : description)
        if (uint8_t(c) < 128)
            ascii.push_back(c);
        else
            ascii += "&#" + std::to_string(uint8_t(c)) + ";";
    AppendRTFTextUtf8(out, ascii);
    out += "}}}";
    Raw(out);
    delimiterPending_ = false;
    return true;
}

void TWPRTFWriter::WriteMissingLinkedPicture(const TWPTextObj& o)
{
    // A linked picture whose file was not found when it was read goes back as the field it came
    // from, with its size and the text shown in its place, so that it is found again once the
    // file is there and other programs show that text meanwhile.
    std::string out = "{\\field{\\*\\fldinst{INCLUDEPICTURE \"";
    AppendRTFTextUtf8(out, o.Source());
    out += '"';
    if (o.Width() > 0) out += " \\\\w " + std::to_string(o.Width());
    if (o.Height() > 0) out += " \\\\h " + std::to_string(o.Height());
    out += "}}{\\fldrslt{";
    AppendRTFTextUtf8(out, o.Params());
    out += "}}}";
    Raw(out);
    delimiterPending_ = false;
}

void TWPRTFWriter::WriteImage(TWPTextObj& o)
{
    bool dontSave = NoImages;
    DataCollection()->FireWriteTextObject(this, o, dontSave);
    if (dontSave) return;
    auto* object = dynamic_cast<TWPObject*>(o.GetEmbeddedObject().get());
    if (object == nullptr) {
        if (!o.Source().empty()) WriteMissingLinkedPicture(o);
        return;
    }
    // The document says in which forms its objects are kept: the engine's own block (which
    // only this engine reads back), the RTF picture other programs show, or both.
    const TWPObjectWriteRTFModeGlobal mode = DataCollection()->WriteObjectMode;
    if (mode == wobDontSaveImages) return;
    const bool rtfMode = mode == wobRTF || mode == wobRTFNoBinary;
    const bool picture = object->IsPicture();
    const bool native = !rtfMode || !picture;
    const bool rtfPicture = picture && (rtfMode || mode == wobStandardAndRTF);
    std::string names;
    if (!o.Name().empty()) {
        names += "{\\*\\wppicname{";
        AppendRTFTextUtf8(names, o.Name());
        names += "}}";
    }
    if (!o.Source().empty()) {
        names += "{\\*\\wppicsource{";
        AppendRTFTextUtf8(names, o.Source());
        names += "}}";
    }
    const bool binary = !NoBinary && (SaveOptions & kBinaryData) && mode != wobStandardNoBinary &&
        mode != wobRTFNoBinary;
    if (native) {
        std::string block = "{\\*\\vozadez";
        if (o.Mode & (wpobjmode::RelativeToPar | wpobjmode::RelativeToPage))
            // The reader counts "relx" from the left margin the header names.
            block += "\\ppar\\relx" + std::to_string(int64_t(o.RelX()) - pageLeftMargin_) + "\\rely" +
                std::to_string(o.RelY()) + "\\picwrap" + std::to_string(o.Wrap());
        block += "\\wpomode" + std::to_string(ModeToStored(o.Mode)) + "\\wpoframe" + std::to_string(o.Frame());
        Raw(block + names + "{");
        object->SetSizeTW(o.Width(), o.Height());
        std::string bytes;
        object->SaveToObjectStream(bytes, true);
        TMemoryStream stream;
        stream.WriteBuffer(bytes.data(), int64_t(bytes.size()));
        if (binary) {
            Control("\\bin", int32_t(bytes.size()));
            Raw(" ");
            WriteBinaryData(stream, false, 0);
        } else {
            WriteHexData(stream, 0);
        }
        Raw("}}");
        delimiterPending_ = false;
    }
    if (rtfPicture) {
        Raw(names);
        object->WriteRTF(*this, &o, binary, SaveOptions);
        delimiterPending_ = false;
    }
    DataCollection()->FireAfterImageSaving(this, o);
}

}  // namespace ov
