// The mail-merge data provider: record moves fill the merge fields, posts write them back.
#include "engine/editor/mm_data_provider.h"

#include <algorithm>

#include "engine/formats/object_factory.h"
#include "engine/model/engine_tables.h"
#include "engine/model/image_object.h"
#include "engine/model/mail_merge.h"
#include "engine/model/rtf_plain_text.h"
#include "platform/core/code_page.h"
#include "platform/core/memory_stream.h"
#include "platform/core/unicode.h"
#include "platform/gfx/graphic.h"

namespace ov {

namespace {

// The one-character field commands: leave the field alone; no command of its own.
constexpr uint8_t kKeepField = 0xBB;
// A field with this command still gets its text, but MergeField first replaces its whole Options
// value with kNoCommandOption.
constexpr uint8_t kNoCommand = 0xAB;
constexpr uint32_t kNoCommandOption = 0x10000;
// Turns picture pixels into twips, of which 1440 make an inch: at 96 pixels per inch one pixel is
// 15 twips.
constexpr int32_t kScreenPixelsPerInch = 96;

// Names are compared without regard to case, and an empty list contains nothing.
bool InList(const TStringList& list, const std::string& name)
{
    for (int32_t i = 0; i < list.Count(); ++i)
        if (SameTextUtf8(list[i], name)) return true;
    return false;
}

bool IsRTFText(const std::string& text)
{
    // Only a value that starts with these five characters counts as RTF; leading blanks or another
    // letter case make it plain text. A shorter value simply compares unequal.
    return text.compare(0, 5, "{\\rtf") == 0;
}

// The editor's merge callback as this provider sets it: a named type, so that a provider can
// tell its own callback from one that another provider set on the same editor since.
struct ProviderCallback {
    // Not owned. The provider's destructor takes the callback off the editor, so that the editor
    // does not keep a pointer to a provider that is gone.
    TWPMMDataProvider* provider;
    void operator()(TWPCustomRtfEdit&, const std::string& name, TWPMMInsertTextContents& c) const
    {
        provider->MergeField(name, c);
    }
};

// The same for a merge engine's callback.
struct SuperMergeCallback {
    TWPMMDataProvider* provider;
    void operator()(const std::string& name, TWPMMInsertTextContents& c) const { provider->MergeField(name, c); }
};

// Clears the editor's callback only if it is a ProviderCallback of this very provider. For a
// callback of another type target gives null, so one set by the application stays in place, as
// does that of another provider.
void UnhookEditor(TWPCustomRtfEdit* editor, const TWPMMDataProvider* provider)
{
    if (!editor) return;
    const auto* own = editor->OnMailMergeGetText.target<ProviderCallback>();
    if (own && own->provider == provider) editor->OnMailMergeGetText = nullptr;
}

}  // namespace

std::string PictureFormatOfBytes(std::string_view b)
{
    // substr shortens itself to the bytes there are, so input shorter than the signature, even
    // empty input, is just no match.
    auto starts = [&](std::string_view sig) { return b.substr(0, sig.size()) == sig; };
    if (starts("\x89PNG\r\n\x1A\n")) return "PNG";
    if (starts("\xFF\xD8\xFF")) return "JPG";
    if (starts("GIF87a") || starts("GIF89a")) return "GIF";
    if (starts("BM")) return "BMP";
    // The signatures with zero bytes carry an explicit length of 4, because a plain literal would
    // end at its first zero and match far too much.
    if (starts("\xD7\xCD\xC6\x9A") || starts(std::string_view("\x01\x00\x09\x00", 4)) ||
        starts(std::string_view("\x02\x00\x09\x00", 4)))
        return "WMF";
    // The four leading bytes are too common to decide alone, so the mark at offset 40 must be
    // there too. The size test comes first: 40 + 4 = 44 bytes are needed, and substr throws when
    // its start lies past the end.
    if (b.size() >= 44 && starts(std::string_view("\x01\x00\x00\x00", 4)) && b.substr(40, 4) == " EMF") return "EMF";
    return std::string();
}

// --- TWPAbstractSuperMerge ---

TWPAbstractSuperMerge::~TWPAbstractSuperMerge()
{
    // The references are cleared directly, since SetSuperMerge(nullptr) would erase from the list
    // while this loop walks it.
    for (TWPMMDataProvider* p : providers_) p->superMerge_ = nullptr;
}

// --- TWPMMDatalink ---

void TWPMMDatalink::DataSetChanged()
{
    if (provider_) provider_->Reload();
}

void TWPMMDatalink::UpdateData()
{
    if (provider_) provider_->SaveData();
}

// --- TWPMMDataProvider ---

TWPMMDataProvider::TWPMMDataProvider() = default;

TWPMMDataProvider::~TWPMMDataProvider()
{
    // The link forgets the provider before its source is cleared, so a notification caused by the
    // change cannot start a reload or a save in a provider that is being destroyed.
    link_.ForgetProvider();
    link_.SetDataSource(nullptr);
    UnhookEditor(editBox_.data(), this);
    SetSuperMerge(nullptr);
    SetNextDataProvider(nullptr);
    // Providers that pass their fields on to this one end their chain here instead of keeping a
    // dangling pointer.
    for (TWPMMDataProvider* p : referrers_) p->next_ = nullptr;
}

void TWPMMDataProvider::SetEditBox(TWPCustomRichText* editor)
{
    if (editor == editBox_.data()) return;
    UnhookEditor(editBox_.data(), this);
    editBox_ = editor;
    // The callback must be in place before Reload, whose merge asks for the field texts through
    // it. An editor holds one such callback, so the provider linked last is the one that answers.
    if (editor) editor->OnMailMergeGetText = ProviderCallback {this};
    Reload();
}

void TWPMMDataProvider::SetSuperMerge(TWPAbstractSuperMerge* merge)
{
    // Linking the same engine again does nothing, even when another provider has replaced the
    // callback in the meantime.
    if (merge == superMerge_) return;
    if (superMerge_) {
        // The engine keeps a callback that another provider gave it since.
        const auto* own = superMerge_->onGetText_.target<SuperMergeCallback>();
        if (own && own->provider == this) superMerge_->onGetText_ = nullptr;
        std::erase(superMerge_->providers_, this);
    }
    superMerge_ = merge;
    if (merge) {
        merge->providers_.push_back(this);
        merge->onGetText_ = SuperMergeCallback {this};
    }
}

void TWPMMDataProvider::SetDataSource(TDataSource* source)
{
    link_.SetDataSource(source);
    Reload();
}

void TWPMMDataProvider::SetNextDataProvider(TWPMMDataProvider* next)
{
    if (next == next_) return;
    // Each link is kept on both sides: next_ here, and an entry in the other provider's
    // referrers_, which its destructor uses. Change the two together.
    if (next_) std::erase(next_->referrers_, this);
    next_ = next;
    if (next_) next_->referrers_.push_back(this);
}

void TWPMMDataProvider::SetAutoLoadData(bool value)
{
    if (value == autoLoadData_) return;
    autoLoadData_ = value;
    Reload();
}

void TWPMMDataProvider::SetShowFieldNames(bool value)
{
    if (value == showFieldNames_) return;
    showFieldNames_ = value;
    Reload();
}

void TWPMMDataProvider::Reload()
{
    TDataSet* ds = link_.DataSet();
    // When any of these conditions fails the editor is not touched, so the fields keep the texts
    // of the last merge.
    if (!autoLoadData_ || !editBox_ || !ds || ds->ControlsDisabled() || !ds->Active()) return;
    TWPCustomRichText* ed = editBox_.data();
    // The view is held still during the merge and released by the guard's destructor, also when a
    // field callback throws.
    ed->LockViewPosition();
    struct Unlock {
        TWPCustomRichText* ed;
        ~Unlock() { ed->UnlockViewPosition(true); }
    } unlock {ed};
    // Fields stand in headers and footers as well as in the body.
    ed->MergeText("", true);
}

void TWPMMDataProvider::SaveData()
{
    // While field names are shown the fields hold names and not values, and a save would write
    // those names into the record.
    if (!AutoSaveData || showFieldNames_ || !editBox_ || !link_.DataSet()) return;
    // Saving uses the same walk over the fields as loading: this flag makes MergeField send each
    // field to SaveField. The guard resets it on every way out, or later reloads would write to
    // the data set.
    saving_ = true;
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset {saving_};
    editBox_->MergeTextFlagged("", true);
}

bool TWPMMDataProvider::RemembersRTF(const std::string& fieldName) const
{
    return rtfMemory_.IndexOf(ToUpperUtf8(fieldName)) >= 0;
}

void TWPMMDataProvider::Remember(const std::string& fieldName, bool rtf)
{
    // Upper-case keys let names that differ only in case share one entry. The key is added only
    // when absent, so a single Delete is enough to forget it.
    const std::string key = ToUpperUtf8(fieldName);
    const int32_t at = rtfMemory_.IndexOf(key);
    if (rtf && at < 0) rtfMemory_.Add(key);
    if (!rtf && at >= 0) rtfMemory_.Delete(at);
}

void TWPMMDataProvider::MergeField(const std::string& fieldName, TWPMMInsertTextContents& contents)
{
    // The chain is walked in a loop, and a provider met again ends it: a chain that leads back
    // to an earlier provider (A to B to A) asks each one once.
    std::vector<TWPMMDataProvider*> asked;
    for (TWPMMDataProvider* p = this; p; p = p->next_) {
        if (std::find(asked.begin(), asked.end(), p) != asked.end()) return;
        asked.push_back(p);
        if (p->saving_ && p->showFieldNames_) return;
        if (contents.FieldChar == kKeepField) return;
        if (contents.FieldChar == kNoCommand) contents.Options = kNoCommandOption;
        TDataSet* ds = p->link_.DataSet();
        // The handler receives the data set by reference and can choose another one for this
        // field; if none results, the walk ends.
        if (p->OnGetDataset) p->OnGetDataset(*p, fieldName, contents, ds);
        if (!ds) return;
        // A provider that is saving ends the walk after its own SaveField, whether or not its data
        // set has the field.
        if (p->saving_) {
            p->SaveField(fieldName, contents, *ds);
            return;
        }
        if (p->LoadField(fieldName, contents, ds)) return;
    }
}

bool TWPMMDataProvider::LoadField(const std::string& fieldName, TWPMMInsertTextContents& contents, TDataSet* ds)
{
    if (OnGetTextToInsert) {
        bool done = false;
        OnGetTextToInsert(*this, fieldName, contents, done);
        if (done) return true;
    }
    contents.CodePage = CP_UTF8;
    // The text starts out empty, so a null value or a picture that cannot be read leaves an empty
    // field and not the previous record's content.
    contents.SetAsString("");
    const bool isPicture = InList(BMPFields, fieldName);
    if (ds && ds->Active()) {
        TField* f = ds->FindField(fieldName);
        if (showFieldNames_) {
            // A field the data set does not know shows its merge name. It counts as handled too,
            // so no later provider is asked while names are shown.
            std::string text = f ? f->DisplayLabel() : fieldName;
            if (AppendSpaceToNonEmpty && !text.empty()) text += ' ';
            contents.SetAsString(text);
            return true;
        }
        if (isPicture || dynamic_cast<TGraphicField*>(f)) {
            // The result is not used: a picture field is handled even when nothing could be
            // loaded, and the chain stops here.
            LoadPicture(f, contents);
            return true;
        }
        if (!f) return false;
        // A null value is handled as empty text and returns before Remember, so what is known
        // about the field's RTF state does not change.
        if (f->IsNull()) return true;
        std::string text = f->AsString();
        if (IsRTFText(text)) {
            if (Options & wpmmConvertRTFToANSI) {
                // The plain text comes back in the RTF's 8-bit code page of 1252 characters.
                std::string plain;
                RTFToPlainText(text, plain);
                // The paragraph marks and line ends around the text are the RTF's, not the value's.
                const size_t first = plain.find_first_not_of(" \r\n");
                // For "\r\nAnna\r\n" first is 2 and the last kept character is at 5, so 5 + 1 - 2
                // = 4 characters remain: "Anna". Text of blanks and line ends alone becomes empty.
                plain = first == std::string::npos ? std::string() : plain.substr(first, plain.find_last_not_of(" \r\n") + 1 - first);
                text = Utf16ToUtf8(CodePageToUtf16(plain, 1252));
            }
            // Remembered even when the value was just reduced to plain text, so SaveField will ask
            // this field for RTF.
            Remember(fieldName, true);
        } else {
            Remember(fieldName, false);
            // Only plain text gets the space; in an RTF value it would land behind the closing
            // brace of the document.
            if (AppendSpaceToNonEmpty && !text.empty()) text += ' ';
        }
        contents.SetAsString(text);
        return true;
    }
    if (showFieldNames_) {
        contents.SetAsString(fieldName);
        return true;
    }
    return false;
}

bool TWPMMDataProvider::LoadPicture(TField* field, TWPMMInsertTextContents& contents)
{
    std::shared_ptr<TWPObject> object;
    bool created = false;
    if ((Options & wpmmPreserveObjectSize) && std::dynamic_pointer_cast<TWPOImage>(contents.InnerEmbedded)) {
        object = contents.InnerEmbedded;
    } else {
        // The class name only yields an image object to start with; the real format is set below
        // from the bytes.
        object = CreateObjectByClassName(&contents.RTFData, "BMP");
        created = true;
    }
    auto* image = dynamic_cast<TWPOImage*>(object.get());
    if (!image || !field || field->IsNull()) return false;
    // The picture's kind is told by its own bytes; bytes that are no picture leave the field
    // empty, and the merge goes on with the next field.
    const std::string bytes = field->AsString();
    const std::string format = PictureFormatOfBytes(bytes);
    if (format.empty()) return false;
    try {
        image->FormatName = format;
        if (!image->LoadGraphicFromStream(bytes)) return false;
    } catch (const Exception&) {
        return false;
    }
    const TGraphic* g = image->Graphic();
    if (!g || g->Empty()) return false;
    // Only a new object takes its size from the picture, a preserved one keeps its own. A picture
    // 200 pixels wide becomes 200 * 1440 / 96 = 3000 twips.
    if (created)
        image->SetSizeTW(MulDiv(g->Width(), 1440, kScreenPixelsPerInch), MulDiv(g->Height(), 1440, kScreenPixelsPerInch));
    image->WriteRTFMode = wobOnlyRTF;
    // The object is handed over last, after every check, so the failing paths above never insert a
    // new, empty picture.
    contents.SetObject(object);
    return true;
}

void TWPMMDataProvider::SaveField(const std::string& fieldName, TWPMMInsertTextContents& contents, TDataSet& ds)
{
    TField* f = ds.FindField(fieldName);
    const bool isPicture = InList(BMPFields, fieldName) || dynamic_cast<TGraphicField*>(f);
    const bool asRTF = !isPicture && (InList(RTFFields, fieldName) || RemembersRTF(fieldName));
    // With a handler set, the write happens here or not at all. The handler may change the text,
    // point f at another field or set ignore; for a picture it gets an empty text, and storing the
    // data is left to it.
    if (OnSaveFieldData) {
        std::string saved;
        if (!isPicture) saved = asRTF ? contents.GetAsRTF() : contents.GetFieldText();
        bool ignore = false;
        OnSaveFieldData(*this, fieldName, contents, saved, f, ignore);
        if (!ignore && !isPicture && f) f->SetAsString(saved);
        return;
    }
    // Pictures are not written back, and a name the data set does not have is skipped silently.
    if (!isPicture && f) f->SetAsString(asRTF ? contents.GetAsRTF() : contents.GetFieldText());
}

}  // namespace ov
