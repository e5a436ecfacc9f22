// The document window's mail merge: the data read from the first table of another document,
// the panel that lists its fields, inserting a field, and what the fields show.
#include <QLabel>
#include <QListWidget>
#include <QSplitter>

#include <algorithm>
#include <filesystem>
#include <new>
#include <optional>
#include <vector>

#include "engine/editor/converter_hooks.h"
#include "engine/editor/rich_text.h"
#include "engine/layout/engine_basis.h"
#include "engine/model/data_collection.h"
#include "engine/model/data_cursor.h"
#include "engine/model/mail_merge.h"
#include "engine/model/paragraph.h"
#include "engine/model/rtf_variables.h"
#include "engine/model/text_obj.h"
#include "lirna/document_loading.h"
#include "lirna/mail_merge_panel.h"
#include "lirna/mdi_child.h"
#include "lirna/merge_table.h"
#include "lirna/start_up.h"
#include "platform/core/code_page.h"
#include "platform/core/exception.h"
#include "platform/core/unicode.h"
#include "platform/qt/common_dialogs.h"

namespace ov::lirna {

namespace {

// While the fields show the values they take no new paragraphs, so a record's value cannot
// be split by a stray Enter.
constexpr TProtectProp kMergedDataProtection = ProtectBit(wpprotect::ppNoNewParagraphsInEditFields);

std::optional<TMergeTable> ReadDataDocument(const std::string& fileName)
{
    std::unique_ptr<TWPCustomRichText> hidden;
    try {
        hidden = std::make_unique<TWPCustomRichText>();
    } catch (const std::exception&) {
        throw std::bad_alloc();
    }
    // The converters' hook reads what the editor cannot; when it is not there or declines,
    // the editor tells the format by the file's content.
    const bool converted = OpenWithConvertersHook && OpenWithConvertersHook(*hidden, false, false, fileName);
    if (!converted && !hidden->LoadFromFile(fileName, true)) throw Exception("Nieznany format pliku.");
    return ReadFirstMergeTable(*hidden->RTFData());
}

// A header naming a column twice: the records could not tell the two apart.
class ERepeatedColumn : public Exception {
public:
    explicit ERepeatedColumn(const std::string& column) : Exception("Repeated column " + column), Column(column) { }
    std::string Column;
};

// The records of the table: a string field a column, named after its header cell.
std::unique_ptr<TMemoryTable> MakeDataSet(const TMergeTable& table)
{
    auto data = std::make_unique<TMemoryTable>();
    for (size_t c = 0; c < table.Header.size(); ++c) {
        const std::string name = table.Header[c].empty() ? "Kolumna: " + std::to_string(c + 1) : table.Header[c];
        if (data->FindField(name)) throw ERepeatedColumn(name);
        data->AddField(name, ftString);
    }
    for (const std::vector<std::string>& row : table.Records)
        data->AddRecord(std::vector<std::optional<std::string>>(row.begin(), row.end()));
    data->Open();
    return data;
}

// The opening markers of the merge fields in every text of the document, in order.
std::vector<TWPTextObj*> MergeFields(TWPRTFDataCollection& document)
{
    std::vector<TWPTextObj*> fields;
    document.ForEachParagraph([&fields](TParagraph& par) {
        if (par.TextObjects().empty()) return;
        for (int32_t i = 0; i < par.CharCount(); ++i)
            if (auto* o = dynamic_cast<TWPTextObj*>(par.ObjectAt(i));
                o && o->ObjType == wpobjMergeField && (o->Mode & wpobjmode::OpeningTag))
                fields.push_back(o);
    });
    return fields;
}

// The record (1-based) whose values the letter's fields hold, as the provider would fill them:
// a column's text, nothing for a name that is no column; fields the provider leaves alone
// (command "»") do not count. The first of several; 0 when none.
int32_t RecordTheLetterHolds(TWPRTFDataCollection& document, const TMemoryTable& data, const TMergeTable& table)
{
    struct Held {
        int32_t column;  // -1: no column of the data
        std::u16string text;
    };
    std::vector<Held> held;
    for (TWPTextObj* field : MergeFields(document)) {
        if (field->Params() == "\xBB") continue;
        const TField* column = data.FindField(field->Name());
        held.push_back({column != nullptr ? column->Index() : -1, field->GetEmbeddedText()});
    }
    for (size_t r = 0; r < table.Records.size(); ++r) {
        const std::vector<std::string>& record = table.Records[r];
        const bool holds = std::all_of(held.begin(), held.end(), [&record](const Held& h) {
            const std::string value = h.column >= 0 && size_t(h.column) < record.size() ? record[size_t(h.column)] : "";
            return Utf8ToUtf16(value) == h.text;
        });
        if (holds) return int32_t(r) + 1;
    }
    return 0;
}

}  // namespace

void TWPMDIChild::BuildMergePanel()
{
    PanelDB = new TMailMergePanel(SplitterDB);
    SplitterDB->addWidget(PanelDB);
    SplitterDB->setCollapsible(0, false);
    SplitterDB->setStretchFactor(0, 1);
    SplitterDB->setStretchFactor(1, 0);
    PanelDB->hide();
    PanelDB->OnInsertField = [this](const std::string& name) { InsertMergeField(name); };
    mmMT.SetEditBox(editor_);
    mmMT.SetDataSource(&dsMT);
    mmMT.OnGetTextToInsert = [this](TWPMMDataProvider&, const std::string&, TWPMMInsertTextContents& contents,
                                    bool& done) { KeepOwnValues(contents, done); };
    // The fields' markers are a screen aid: a printed letter shows the values alone.
    editor_->PrintParameter().PrintOptions |= OptionBit(wpAlwaysHideFieldmarkers);
    // A window starts showing the values, as "Pokaż pola" pressed does.
    editor_->SetProtectedProp(editor_->ProtectedProp() | kMergedDataProtection);
}

bool TWPMDIChild::LoadMailMergeData(const std::string& fileName, bool fillFields)
{
    const std::string shown = std::filesystem::path(fileName).filename().string();
    if (!IsExistingFile(fileName)) {
        Dialogs().MessageBox(this, "Plik bazy danych \"" + fileName + "\" nie istnieje!", kAppTitle, TMsgIcon::Error);
        return false;
    }
    std::optional<TMergeTable> table;
    std::unique_ptr<TMemoryTable> data;
    try {
        table = ReadDataDocument(fileName);
        if (!table || table->Header.empty()) {
            Dialogs().MessageBox(this, "Plik \"" + fileName + "\" nie zawiera żadnej tabeli!", kAppTitle,
                                 TMsgIcon::Error);
            return false;
        }
        // The records are made whole before the ones shown now are let go, so a failure keeps them.
        data = MakeDataSet(*table);
    } catch (const ERepeatedColumn& repeated) {
        Dialogs().MessageBox(this,
                             "Kolumna \"" + repeated.Column + "\" występuje w pliku \"" + fileName +
                                 "\" więcej niż raz!",
                             kAppTitle, TMsgIcon::Error);
        return false;
    } catch (const std::bad_alloc&) {
        Dialogs().MessageBox(this, "Nie można załadować bazy z powodu braku pamięci!", kAppTitle, TMsgIcon::Error);
        return false;
    } catch (const std::exception&) {
        // Unreadable files and uneven rows alike.
        Dialogs().MessageBox(this,
                             "Nie można otworzyć bazy danych \"" + fileName +
                                 "\". Plik uszkodzony lub zablokowany przez inny program!",
                             kAppTitle, TMsgIcon::Error);
        return false;
    }

    mmMT.SetAutoLoadData(false);
    PanelDB->LBFieldList->clear();
    PanelDB->LDBColumn->clear();
    PanelDB->LDBSource->setText(QString::fromStdString(shown));
    PanelDB->LDBSource->setToolTip(QString::fromStdString(fileName));
    data->DisableControls();
    dsMT.SetDataSet(data.get());
    tabMT = std::move(data);

    TWPRTFExtraDataCollection& variables = editor_->RTFVariables();
    std::string stored;
    variables.GetText("DBFileName", stored);
    if (stored != fileName) {
        variables.SetText("DBFileName", fileName);
        editor_->SetModified(true);
    }

    for (int32_t i = 0; i < tabMT->FieldCount(); ++i)
        PanelDB->LBFieldList->addItem(QString::fromStdString(tabMT->Field(i).FieldName()));
    ownValues_.clear();
    if (!fillFields) {
        // The navigator and the status take the record the letter holds, or none, while the
        // provider does not load; its loading comes back while the data set's controls are
        // off, which keeps it from loading then, so the fields keep the values they hold.
        tabMT->EnableControls();
        if (const int32_t held = RecordTheLetterHolds(*editor_->RTFData(), *tabMT, *table); held > 0)
            tabMT->SetRecNo(held);
        else
            tabMT->SetNoRecord();
        tabMT->Refresh();
        tabMT->DisableControls();
    }
    mmMT.SetAutoLoadData(true);
    tabMT->EnableControls();
    // The fields, the navigator and the status take the first record.
    if (fillFields) tabMT->Refresh();
    return true;
}

void TWPMDIChild::InsertMergeField(const std::string& fieldName)
{
    if (fieldName.empty()) {
        Dialogs().MessageBox(this, "Wybierz kolumnę do wstawienia.", kAppTitle, TMsgIcon::Information);
        return;
    }
    editor_->FlushPendingInput();
    TWPTextObj* field = editor_->InsertMergeField(fieldName, Utf8ToUtf16(fieldName), false);
    mmMT.Reload();
    // The value is seldom as long as the name: the caret goes back after the field, where
    // typing goes on.
    if (TWPTextObj* closing = field != nullptr ? field->GetClosingPartner() : nullptr)
        if (closing->ParentPar != nullptr)
            editor_->TextCursor().MoveToParagraph(closing->ParentPar, closing->GetCharPos() + 1);
    editor_->setFocus();
}

void TWPMDIChild::KeepOwnValues(TWPMMInsertTextContents& contents, bool& done)
{
    // Only the values of a letter that holds no record's are its own; names come from the data.
    if (!showMergedData_ || !tabMT || !tabMT->Active() || tabMT->RecordCount() == 0 || tabMT->RecNo() != 0) return;
    done = true;
    if (!contents.OpenObj) return;
    // A field without a value of its own stays as it is.
    const auto own = ownValues_.find(contents.OpenObj->Number);
    if (own == ownValues_.end()) return;
    contents.CodePage = CP_UTF8;
    contents.SetAsString(Utf16ToUtf8(own->second));
}

void TWPMDIChild::SetShowMergedData(bool on)
{
    // The values of a letter that holds no record's cannot be read again from the data: they
    // are kept while the names are shown.
    if (!on && showMergedData_ && tabMT && tabMT->Active() && tabMT->RecNo() == 0) {
        ownValues_.clear();
        for (TWPTextObj* field : MergeFields(*editor_->RTFData()))
            ownValues_[field->Number] = field->GetEmbeddedText();
    }
    showMergedData_ = on;
    const TProtectProp protection = editor_->ProtectedProp() & ~kMergedDataProtection;
    editor_->SetProtectedProp(on ? protection | kMergedDataProtection : protection);
    mmMT.SetShowFieldNames(!on);
    if (on) ownValues_.clear();
    editor_->ReformatAll(true, true);
}

}  // namespace ov::lirna
