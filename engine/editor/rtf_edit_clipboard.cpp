// The editor's clipboard: copy writes the selection in every format the options allow, cut
// deletes what was copied, paste reads the best format there. The system clipboard is reached
// only through the shared clipboard adapter.
#include <QBuffer>
#include <QImage>
#include <QMimeData>

#include <algorithm>
#include <cmath>

#include "engine/editor/edit_undo_scope.h"
#include "engine/editor/rtf_edit.h"
#include "engine/formats/text_reader.h"
#include "engine/model/data_cursor.h"
#include "engine/model/paragraph.h"
#include "engine/model/text_header.h"
#include "engine/model/text_block.h"
#include "engine/model/text_obj.h"
#include "engine/model/wp_object.h"
#include "platform/qt/clipboard_adapter.h"

namespace ov {

namespace {

// The engine's clipboard flag, set while a copy or paste runs: its loads and saves then add
// no extra options of their own.
class ClipboardScope {
public:
    // The flag's old value is kept, not assumed false, so a scope opened inside another one leaves
    // the flag set when it ends.
    explicit ClipboardScope(TWPRTFEnginePaint& engine) : engine_(engine), saved_(engine.InClipboardOperation)
    {
        engine_.InClipboardOperation = true;
    }
    // Restoring in the destructor covers early returns and exceptions alike; Paste relies on this
    // when it rethrows.
    ~ClipboardScope() { engine_.InClipboardOperation = saved_; }
    ClipboardScope(const ClipboardScope&) = delete;
    ClipboardScope& operator=(const ClipboardScope&) = delete;

private:
    TWPRTFEnginePaint& engine_;
    bool saved_;
};

// Characters after which (A: before which) a paste needs no separating space.
bool InSpaceSet(char16_t c, bool setA)
{
    // Characters 1, 2 and 3 count as separators along with tab, line ends and the no-break space
    // 0xA0, so a paste next to one of them gets no space.
    switch (c) {
    case 1:
    case 2:
    case 3:
    case 9:
    case 10:
    case 13:
    case 0xA0:
    case u' ':
    case u'(':
    case u')':
    case u':':
    case u'<':
    case u'>': return true;
    // These count only in set A, as the character that follows a paste. Pasting before "." adds no
    // space, but a pasted text that itself ends in "." still gets one before a word.
    case u'!':
    case u'.':
    case u'/':
    case u'?':
    case u'\\': return setA;
    default: return false;
    }
}

// Clipboard data is cut at its first zero byte: what follows it is no text.
std::string UpToZero(std::string bytes)
{
    const size_t zero = bytes.find('\0');
    if (zero != std::string::npos) bytes.resize(zero);
    return bytes;
}

// Load options of a pasted HTML document: text before its body and after it is no part of
// what was copied. A fragment without a body element (as most programs offer it) is read whole.
class HtmlLoadOptionsScope {
public:
    HtmlLoadOptionsScope(TWPRTFEngineBasis& engine, const std::string& format, const std::string& bytes)
        : engine_(engine), saved_(engine.LoadOptions)
    {
        // The format string carries options after its name, as in "HTML-noimages,", so only its
        // start is compared. The two bits replace the engine's load options for this one load
        // rather than being added to them.
        if (format.rfind("HTML", 0) == 0 && HasBodyElement(bytes)) engine_.LoadOptions = 256 | 512;
    }
    ~HtmlLoadOptionsScope() { engine_.LoadOptions = saved_; }
    HtmlLoadOptionsScope(const HtmlLoadOptionsScope&) = delete;
    HtmlLoadOptionsScope& operator=(const HtmlLoadOptionsScope&) = delete;

private:
    static bool HasBodyElement(const std::string& bytes)
    {
        for (size_t at = bytes.find('<'); at != std::string::npos; at = bytes.find('<', at + 1)) {
            // A match needs six bytes: "<", four letters and the character after them. With fewer
            // left no later "<" can match either, and the reads below stay inside the string.
            if (bytes.size() - at < 6) return false;
            bool body = true;
            // Setting bit 0x20 folds capitals to small letters, so "<BODY" matches as well as
            // "<body".
            for (size_t i = 0; i < 4 && body; ++i) body = (bytes[at + 1 + i] | 0x20) == "body"[i];
            // The name has to end here, otherwise a longer tag such as "<bodyguard>" would pass
            // for a body element.
            const char after = bytes[at + 5];
            if (body && (after == '>' || after == ' ' || after == '\t' || after == '\r' || after == '\n' || after == '/'))
                return true;
        }
        return false;
    }

    TWPRTFEngineBasis& engine_;
    uint16_t saved_;
};

// Hands a picture to the reader of the coming load, after the document's own handler.
class SparePictureScope {
public:
    SparePictureScope(TWPRTFDataCollection& doc, std::shared_ptr<IWPEmbeddedObject> picture)
        : doc_(doc), saved_(doc.BeforeLoadEvent)
    {
        // Without a picture the document's handler stays as it is, and the destructor just assigns
        // the same handler back.
        if (!picture) return;
        // The lambda owns a share of the picture and its own copy of the earlier handler, because
        // by then the document's field holds this lambda instead.
        doc_.BeforeLoadEvent = [picture, saved = saved_](TStream& stream, TWPCustomTextReader& reader,
                                                         bool onlyBody, bool& handled) {
            if (saved) saved(stream, reader, onlyBody, handled);
            // Set after the earlier handler has run, so this picture replaces any spare picture
            // that handler gave the reader.
            reader.SparePicture = picture;
        };
    }
    ~SparePictureScope() { doc_.BeforeLoadEvent = saved_; }
    SparePictureScope(const SparePictureScope&) = delete;
    SparePictureScope& operator=(const SparePictureScope&) = delete;

private:
    TWPRTFDataCollection& doc_;
    decltype(TWPRTFDataCollection::BeforeLoadEvent) saved_;
};

// Returns an empty array when the image can't be encoded; both callers test for that.
QByteArray PngBytes(const QImage& image)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG")) return {};
    return png;
}

// The first image object of a block read for a paste.
TWPTextObj* FirstImage(TWPRTFDataBlock* block)
{
    // A null block gives no paragraphs and so a null result. The walk follows NextInTree, so it
    // isn't limited to the top level of the block.
    for (TParagraph* par = block ? block->PeekFirstPar() : nullptr; par; par = par->NextInTree()) {
        for (const auto& base : par->TextObjects()) {
            auto* obj = dynamic_cast<TWPTextObj*>(base.get());
            if (obj && obj->ObjType == wpobjImage) return obj;
        }
    }
    return nullptr;
}

// A picture as an RTF fragment of one PNG of the given size in twips: the RTF reader then
// makes the image object as for any pasted picture.
std::string PictureRtf(const QImage& image, int32_t widthTw, int32_t heightTw)
{
    const QByteArray png = PngBytes(image);
    if (png.isEmpty()) return {};
    static const char kHex[] = "0123456789abcdef";
    // The space at the end closes the last control word. Without it the first hex digits of the
    // picture would be read as part of the pichgoal number.
    std::string rtf = "{\\rtf1\\ansi {\\pict\\pngblip\\picw" + std::to_string(image.width()) + "\\pich" +
        std::to_string(image.height()) + "\\picwgoal" + std::to_string(widthTw) + "\\pichgoal" +
        std::to_string(heightTw) + " ";
    rtf.reserve(rtf.size() + size_t(png.size()) * 2 + 4);
    for (char byte : png) {
        // Each byte becomes two digits, high half first: 0x89 is written as "89". The cast keeps
        // bytes above 127 from being shifted as negative numbers.
        rtf += kHex[(uint8_t(byte) >> 4) & 15];
        rtf += kHex[uint8_t(byte) & 15];
    }
    rtf += "}}";
    return rtf;
}

}  // namespace

// Inserts the picture by writing it as RTF and loading that at the caret, replacing a selection.
// False means that nothing could be encoded or that the load failed.
bool TWPCustomRtfEdit::PastePicture(const QImage& image, bool fitTextArea)
{
    if (image.isNull() || image.width() <= 0 || image.height() <= 0) return false;
    // The picture at the screen's size, made smaller to fit the text area of the page.
    const double dpi = memo_->ScreenResolution > 0 ? memo_->ScreenResolution : 96;
    // There are 1440 twips to an inch, so at 96 dpi an image 960 pixels wide becomes 14400 twips.
    double w = image.width() * 1440.0 / dpi, h = image.height() * 1440.0 / dpi;
    const TTextHeader& header = RTFData()->Header();
    const double textW = header.PageWidth() - header.LeftMargin() - header.RightMargin();
    const double textH = header.PageHeight() - header.TopMargin() - header.BottomMargin();
    if (fitTextArea && textW > 0 && textH > 0 && (w > textW || h > textH)) {
        // The smaller ratio keeps the proportions and fits both sides. A picture of 14400 by 7200
        // in an area of 9000 by 13000 gets the factor 0.625 and ends as 9000 by 4500.
        const double factor = std::min(textW / w, textH / h);
        w *= factor;
        h *= factor;
    }
    const std::string rtf = PictureRtf(image, int32_t(std::lround(w)), int32_t(std::lround(h)));
    // Leaving here, before the selection is deleted, keeps the document unchanged when the
    // encoding fails.
    if (rtf.empty()) return false;
    TMemoryStream stream;
    stream.Write(rtf.data(), int64_t(rtf.size()));
    stream.Seek(0, soBeginning);
    if (HasSelection()) DeleteSelection(false);
    TWPRTFEngineBasis::TWPLoadCallback callback;
    if (BeforePasteImage) {
        // Runs during the load with the block just read. The handler may keep the picture, swap it
        // for another, or clear the pointer to cancel the insertion.
        callback = [this](TStream&, TWPCustomTextReader&, bool, TWPRTFDataBlock*& block) {
            TWPTextObj* obj = FirstImage(block);
            if (!obj) return;
            std::shared_ptr<IWPEmbeddedObject> picture = obj->GetEmbeddedObject();
            BeforePasteImage(*this, *RTFData(), picture);
            if (picture)
                obj->SetEmbeddedObject(std::move(picture));
            else
                block = nullptr;  // nothing goes in
        };
    }
    return LoadAtCursor(stream, true, "RTF-clipboardoperation,", callback);
}

// Builds an image object straight from PNG data, for use as the spare picture of an HTML paste.
// Null is a normal result and means that the paste goes on without one.
std::shared_ptr<IWPEmbeddedObject> TWPCustomRtfEdit::PictureObject(const QImage& image)
{
    IWPObjectRegistry* registry = RTFData()->ObjectRegistry();
    if (!registry || image.isNull()) return nullptr;
    auto picture = std::dynamic_pointer_cast<TWPObject>(registry->CreateObject("png", RTFData()));
    const QByteArray png = PngBytes(image);
    // The cast gives null when the registry creates nothing or an object of another class, so one
    // test covers both cases and the failed encoding.
    if (!picture || png.isEmpty()) return nullptr;
    picture->FormatName = "png";
    if (!picture->LoadGraphicFromStream(std::string_view(png.constData(), size_t(png.size())))) return nullptr;
    picture->SetSizeTW(picture->GraphicWidthTW(), picture->GraphicHeightTW());
    return picture;
}

// The block is passed on by reference, so the handler can exchange it or set it to null. The
// paragraph it gets is null when there is no block.
void TWPCustomRtfEdit::DoBeforePasteText(TStream& stream, TWPCustomTextReader& reader, bool onlyBody,
                                         TWPRTFDataBlock*& block)
{
    if (!BeforePasteText) return;
    TParagraph* par = block ? block->GetFirstPar() : nullptr;
    BeforePasteText(*this, *RTFData(), par, stream, reader, onlyBody, block);
}

// Shared by Copy and Cut; inCut serves only to tell the handler which of them is running. The
// result says whether at least one format was offered, and Cut depends on it before deleting.
bool TWPCustomRtfEdit::PlaceOnClipboard(bool allText, bool inCut)
{
    const uint32_t o = ClipboardOptions;
    ClipboardScope scope(*memo_);
    bool placed = false;
    if (allText || TextCursor().HasSelection(true)) {
        std::string options;
        if (o & OptionBit(wpcoDontPasteGraphics)) options += "-noimages,";
        if (o & OptionBit(wpcoDontCopyProtectedAttribute)) options += "-noafsProtected,";
        if (o & OptionBit(wpcoAlwaysCopyImagesEmbedded)) options += "-alwaysembed,";
        auto save = [&](const char* name) { return SaveToString(name + options, !allText); };
        TClipboardOffer offer;
        // HTML is written only on request, while the other formats are written unless an option
        // turns them off.
        if (!(o & OptionBit(wpcoDontCopyVOZADEZ))) offer.Set(TClipFormat::Vozadez, save("VOZADEZ"));
        if (!(o & OptionBit(wpcoDontCopyRTF))) offer.Set(TClipFormat::Rtf, save("RTF"));
        if (o & OptionBit(wpcoAlsoCopyHTML)) offer.Set(TClipFormat::Html, save("HTML"));
        if (!(o & OptionBit(wpcoDontCopyANSI))) offer.Set(TClipFormat::Text, save("ANSI"), 1252);
        if (!(o & OptionBit(wpcoDontCopyUNICODE))) offer.Set(TClipFormat::UnicodeText, save("UNICODE"));
        // With every format turned off the offer is empty, and the clipboard keeps what it had.
        placed = !offer.IsEmpty();
        if (placed) SetClipboard(offer);
    }
    // The handler and the notification run even if nothing was placed.
    if (AfterCopyToClipboard) AfterCopyToClipboard(*this, inCut);
    ChangeNotification(5, 0);
    return placed;
}

bool TWPCustomRtfEdit::Copy(bool allText)
{
    if (!memo_->HasData()) return false;
    FlushPendingInput();
    if ((ClipboardOptions & OptionBit(wpcoDontCopyProtectedText)) && TextCursor().SelectionHasProtected()) return false;
    bool doIt = true;
    if (BeforeCopyText) BeforeCopyText(*this, doIt);
    if (!doIt) return false;
    return PlaceOnClipboard(allText, false);
}

bool TWPCustomRtfEdit::Cut()
{
    if (!memo_->HasData() || !IsWritable() || GetReadonly()) return false;
    FlushPendingInput();
    if ((ClipboardOptions & OptionBit(wpcoDontCopyProtectedText)) && TextCursor().SelectionHasProtected()) return false;
    bool doIt = true;
    if (BeforeCutText) BeforeCutText(*this, doIt);
    if (!doIt) return false;
    // The text goes only once it is safe on the clipboard.
    if (!PlaceOnClipboard(false, true)) return false;
    bool deleted = false;
    {
        // The inner block closes the undo scope before the reformat and the change event below.
        EditUndoScope undo(*RTFData(), TextCursor().GetActiveBlock(), memo_->EditOptions & OptionBit(wpActivateUndo));
        deleted = DeleteSelection(false);
    }
    DelayedReformat();
    if (deleted) DoChange();
    return deleted;
}

// The common path of all text formats: it deletes the selection, loads the bytes at the caret and
// adds a separating space if needed. Empty bytes are refused first, so they leave the selection
// alone.
bool TWPCustomRtfEdit::PasteText(const std::string& bytes, const std::string& format,
                                 std::shared_ptr<IWPEmbeddedObject> spare)
{
    if (bytes.empty()) return false;
    TWPRTFDataCursor& c = TextCursor();
    if (HasSelection()) DeleteSelection(false);
    // Fetched after the deletion, since that can move the caret to another paragraph.
    TParagraph* par = c.CaretPar();
    // A space separates the pasted text from a word that follows it.
    bool wantSpace = false;
    // Judged before the load, while the caret still stands in front of the following character. At
    // the end of a paragraph nothing follows and no space is wanted.
    if (!(ClipboardOptions & OptionBit(wpcoDontAutoAppendSpace)) && par && c.CaretPos() < par->CharCount())
        wantSpace = !InSpaceSet(par->Text()[size_t(c.CaretPos())], true);
    TMemoryStream stream;
    stream.Write(bytes.data(), int64_t(bytes.size()));
    stream.Seek(0, soBeginning);
    const bool insert = !(ClipboardOptions & OptionBit(wpcoDoNotUseInsertMode));
    bool ok = false;
    {
        // Both scopes end before the space is typed below, so the load options and the document's
        // handler are back in place by then, also after an exception.
        HtmlLoadOptionsScope loadOptions(*memo_, format, bytes);
        SparePictureScope sparePicture(*RTFData(), std::move(spare));
        ok = LoadAtCursor(stream, insert, format,
                          [this](TStream& s, TWPCustomTextReader& reader, bool onlyBody, TWPRTFDataBlock*& block) {
                              DoBeforePasteText(s, reader, onlyBody, block);
                          });
    }
    // The load may have left the caret in a different paragraph, so the pointer from before isn't
    // reused.
    par = c.CaretPar();
    // Pasting "foo" before "bar" finds "o" at the end and gives "foo bar"; if the pasted text
    // already ends in a space or a line end, nothing is added.
    if (ok && wantSpace && par && c.CaretPos() > 0 && !InSpaceSet(par->Text()[size_t(c.CaretPos() - 1)], false))
        memo_->InputString(std::u16string(u" "), false);
    return ok;
}

// Checks that the caret may be written to, then takes the first format that is both present and
// allowed: VOZADEZ, HTML, RTF, Unicode text, picture. The choice is final: if the chosen format
// inserts nothing, the next one isn't tried. HTML comes before RTF only when RTF is absent or the
// option prefers HTML.
bool TWPCustomRtfEdit::Paste()
{
    if (!memo_->HasData() || !IsWritable() || GetReadonly() || !CheckHasBody()) return false;
    FlushPendingInput();
    TWPRTFDataCursor& c = TextCursor();
    TParagraph* par = c.CaretPar();
    if (!par) return false;
    if ((memo_->EditOptions & OptionBit(wpNoEditOutsideTable)) && !par->IsCell()) return false;
    if (memo_->GetProtection(par, c.CaretPos(), true) != 0) return false;
    const uint32_t o = ClipboardOptions;
    std::string options;
    if (o & OptionBit(wpcoDontPasteGraphics)) options += "-noimages,";
    // This option works the other way round from its neighbours: the reader is told not to nest
    // tables unless nesting was asked for.
    if (!(o & OptionBit(wpcoPasteAsNestedTable))) options += "-dontnesttable,";
    if (o & OptionBit(wpcoDontPasteFonts)) options += "-ignorefonts,";
    if (o & OptionBit(wpcoDontPasteFontSizes)) options += "-ignorefontsize,";
    // The readers never open files that pasted text names.
    options += "-clipboardoperation,";
    ClipboardScope scope(*memo_);
    const TClipboardContent content(&ClipboardData());
    bool pasted = false;
    try {
        // The new step starts before the scope opens, so deleting the selection, inserting the
        // text and adding the space are recorded apart from earlier edits.
        RTFData()->StartNewUndoStep();
        EditUndoScope undo(*RTFData(), c.GetActiveBlock(), memo_->EditOptions & OptionBit(wpActivateUndo));
        if (!(o & OptionBit(wpcoDontPasteWPT)) && content.Has(TClipFormat::Vozadez))
            pasted = PasteText(UpToZero(content.Get(TClipFormat::Vozadez)), "VOZADEZ" + options);
        else if (content.Has(TClipFormat::Html) &&
                 (!content.Has(TClipFormat::Rtf) || (o & OptionBit(wpcoPasteHTMLWhenAvailable))))
            // A picture offered beside the markup stands in for an image whose file is not read.
            pasted = PasteText(UpToZero(content.Get(TClipFormat::Html)), "HTML" + options,
                               content.HasImage() && !(o & OptionBit(wpcoDontPasteGraphics))
                                   ? PictureObject(content.Image())
                                   : nullptr);
        else if (!(o & OptionBit(wpcoDontPasteRTF)) && content.Has(TClipFormat::Rtf))
            pasted = PasteText(content.Get(TClipFormat::Rtf), "RTF" + options);
        else if (!(o & OptionBit(wpcoDontPasteUNICODE)) && content.Has(TClipFormat::UnicodeText)) {
            std::u16string text = content.UnicodeText();
            if (const size_t zero = text.find(u'\0'); zero != std::u16string::npos) text.resize(zero);
            // The bytes FF FE mark UTF-16 with the low byte first, and the loop writes in that
            // order: the euro sign 0x20AC becomes AC 20.
            std::string bytes = "\xFF\xFE";
            for (char16_t ch : text) bytes += char(ch & 0xFF), bytes += char(ch >> 8);
            // The text is tested, not the bytes, because the two mark bytes keep the byte string
            // from ever being empty.
            if (!text.empty()) pasted = PasteText(bytes, "UNICODE");
        } else if (!(o & OptionBit(wpcoDontPasteGraphics)) && content.HasImage()) {
            // A picture that does not decode (a damaged file) inserts nothing.
            pasted = PastePicture(content.Image());
        }
    } catch (...) {
        // A load that throws may have changed the document already, so layout and screen are
        // brought up to date before the exception goes on to the caller.
        memo_->ReformatAll(false, false);
        viewport()->update();
        throw;
    }
    // Done whatever the result, because a paste can delete the selection before its load fails.
    memo_->ReformatAll(false, false);
    DelayedReformat();
    viewport()->update();
    if (pasted) DoChange();
    return pasted;
}

}  // namespace ov
