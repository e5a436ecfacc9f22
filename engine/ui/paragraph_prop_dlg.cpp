// The paragraph dialog: loading the selection's values, the sample, and Apply.
#include "engine/ui/paragraph_prop_dlg.h"

#include <algorithm>

#include "engine/editor/rtf_edit.h"
#include "engine/editor/value_edit.h"
#include "engine/model/attr_table.h"
#include "engine/model/engine_tables.h"
#include "engine/model/paragraph.h"
#include "engine/model/vcl_strings.h"
#include "engine/ui/dialog_execute.h"
#include "engine/ui/dialog_undo.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace ov {

namespace {

// The values are the rows of the SpacingType list in the order Load adds them, so the enum and
// that addItems call must change together. Row 0 is the blank entry, which asks for the line
// spacing to be removed; index -1, no row at all, means the selected paragraphs differ.
enum SpacingKind { skEmpty = 0, skMultiple = 1, skAtLeast = 2, skExactly = 3 };
// The value of the line-spacing field for one line while its unit is euMultiple. The LineHeight
// attribute is a percentage, so 150 percent shows as 150 * 240 / 100 = 360, and 360 is written
// back as 150.
constexpr int32_t kOneLine = 240;

// The field must be able to be undefined: Load leaves it empty where the selected paragraphs
// disagree, and WriteTo takes that state as "leave the attribute alone".
TWPValueEdit* NewValueEdit(QWidget* parent, const char* name)
{
    auto* edit = new TWPValueEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->AllowUndefined = true;
    return edit;
}

// The five lengths in the order of their fields.
constexpr int32_t kLengthIds[] = {WPAT::IndentFirst, WPAT::IndentLeft, WPAT::IndentRight, WPAT::SpaceBefore,
                                  WPAT::SpaceAfter};

}  // namespace

// Builds the controls without values; Load fills them at the first show. The signals are connected
// last, once the list rows and the sample exist, so building the form does not run UpdateSample.
// The editor may be null.
TWPParagraphProp::TWPParagraphProp(TWPCustomAttrDlg* dialog, TWPCustomRtfEdit* editor)
    : TWPDialogForm(dialog, "WPParagraphProp"), editor_(editor)
{
    setWindowTitle(QStringLiteral("Paragraph Format"));
    auto* indents = new QGroupBox(QStringLiteral("Indents"), this);
    indents->setObjectName(QStringLiteral("GroupIndent"));
    auto* spacing = new QGroupBox(QStringLiteral("Spacing"), this);
    spacing->setObjectName(QStringLiteral("GroupSpacing"));

    FirstIndent = NewValueEdit(indents, "FirstIndent");
    FirstIndent->AllowNegative = true;
    LeftIndent = NewValueEdit(indents, "LeftIndent");
    RightIndent = NewValueEdit(indents, "RightIndent");
    SpacingBefore = NewValueEdit(spacing, "SpacingBefore");
    SpacingAfter = NewValueEdit(spacing, "SpacingAfter");
    SpacingType = NewList(spacing, "SpacingType");
    SpacingBetween = NewValueEdit(spacing, "SpacingBetween");
    cbxAlignment = NewList(this, "cbxAlignment");
    cbxOutlineLevel = NewList(this, "cbxOutlineLevel");
    // Row number and level are the same number: "Body" is row 0 and stands for no level, rows 1 to
    // 9 are the levels. Load and WriteTo rely on this and convert nothing.
    cbxOutlineLevel->addItem(QStringLiteral("Body"));
    for (int level = 1; level <= 9; ++level) cbxOutlineLevel->addItem(QString::number(level));

    auto* indentGrid = new QGridLayout(indents);
    indentGrid->addWidget(NewLabel(indents, "labFirstIndent", "&First Line", FirstIndent), 0, 0);
    indentGrid->addWidget(FirstIndent, 0, 1);
    indentGrid->addWidget(NewLabel(indents, "labLeftIndent", "&Left", LeftIndent), 1, 0);
    indentGrid->addWidget(LeftIndent, 1, 1);
    indentGrid->addWidget(NewLabel(indents, "labRightIndent", "&Right", RightIndent), 2, 0);
    indentGrid->addWidget(RightIndent, 2, 1);
    auto* spacingGrid = new QGridLayout(spacing);
    spacingGrid->addWidget(NewLabel(spacing, "labBefore", "&Before", SpacingBefore), 0, 0);
    spacingGrid->addWidget(SpacingBefore, 0, 1);
    spacingGrid->addWidget(NewLabel(spacing, "labAfter", "A&fter", SpacingAfter), 1, 0);
    spacingGrid->addWidget(SpacingAfter, 1, 1);
    spacingGrid->addWidget(NewLabel(spacing, "labSpacingType", "Li&nespacing", SpacingType), 2, 0);
    spacingGrid->addWidget(SpacingType, 2, 1);
    spacingGrid->addWidget(NewLabel(spacing, "labSpacingValue", "&Value", SpacingBetween), 3, 0);
    spacingGrid->addWidget(SpacingBetween, 3, 1);

    auto* lists = new QGridLayout;
    lists->addWidget(NewLabel(this, "labAlignment", "&Alignment", cbxAlignment), 0, 0);
    lists->addWidget(cbxAlignment, 0, 1);
    lists->addWidget(NewLabel(this, "labOutlineLevel", "&Outline Level", cbxOutlineLevel), 1, 0);
    lists->addWidget(cbxOutlineLevel, 1, 1);

    PrepareSample();

    ButOK = NewButton(this, "ButOK", "OK");
    ButOK->setDefault(true);
    ButCancel = NewButton(this, "ButCancel", "Cancel");
    ButUpdate = NewButton(this, "ButUpdate", "&Apply");
    ButOpenTabs = NewButton(this, "ButOpenTabs", "&Tabstops...");
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(ButOpenTabs);
    buttons->addWidget(ButUpdate);
    buttons->addStretch();
    buttons->addWidget(ButOK);
    buttons->addWidget(ButCancel);

    auto* top = new QHBoxLayout;
    top->addWidget(indents);
    top->addWidget(spacing);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(lists);
    layout->addWidget(sample_, 1);
    layout->addLayout(buttons);

    // SpacingBetween is registered with the lengths although it can hold a line count;
    // FollowsSharedUnit keeps it out while it does.
    for (TWPValueEdit* edit : {FirstIndent, LeftIndent, RightIndent, SpacingBefore, SpacingAfter, SpacingBetween}) {
        AddMeasureField(edit);
        edit->OnChange = [this](TWPValueEdit&) { UpdateSample(); };
    }
    // The activated signal reports a choice by the user and not a setCurrentIndex call, so Load
    // can set kind and value without SpacingTypeClicked resetting the value. The
    // currentIndexChanged signal below reports both, and loading_ holds its effect back during
    // Load.
    connect(SpacingType, &QComboBox::activated, this, &TWPParagraphProp::SpacingTypeClicked);
    for (QComboBox* list : {SpacingType, cbxAlignment, cbxOutlineLevel})
        connect(list, &QComboBox::currentIndexChanged, this, [this] { UpdateSample(); });
    connect(ButOK, &QPushButton::clicked, this, [this] {
        Apply();
        accept();
    });
    connect(ButCancel, &QPushButton::clicked, this, &QDialog::reject);
    // The form stays open after this, so DocumentChanged records the apply, however the form is
    // closed later.
    connect(ButUpdate, &QPushButton::clicked, this, [this] {
        Apply();
        DocumentChanged = DocumentChanged || editor_ != nullptr;
    });
    connect(ButOpenTabs, &QPushButton::clicked, this, [this] {
        if (OnEditTabsClick) OnEditTabsClick(*this);
        update();
    });
}

bool TWPParagraphProp::FollowsSharedUnit(const TWPValueEdit& field) const
{
    // A line count is no length: the line-spacing field keeps its lines.
    return &field != SpacingBetween || field.UnitType() != euMultiple;
}

// The sample holds three paragraphs, and samplePar_ points at the middle one, which is the one
// UpdateSample writes to. Its neighbours keep their attributes, so indents and spacing show
// against fixed text. The sample editor is a child of the form and is freed with it.
void TWPParagraphProp::PrepareSample()
{
    sample_ = new TWPCustomRtfEdit(this);
    sample_->setObjectName(QStringLiteral("RichBevel"));
    // The sample is looked at, not typed in, and must not become the editor dialogs work on.
    sample_->setFocusPolicy(Qt::NoFocus);
    sample_->setMinimumHeight(110);
    sample_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    sample_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    sample_->Clear();
    sample_->SetLayoutMode(0);
    sample_->Header().SetLeftMargin(0);
    sample_->Header().SetRightMargin(0);
    sample_->Header().SetPageWidth(4500);
    sample_->ActiveParagraph()->SetAttr(WPAT::CharFontSize, 650);
    // The \r ends the paragraph, so ActiveParagraph then gives the new, still empty one.
    // samplePar_ must be taken before the second \r moves the cursor on.
    sample_->InputString("Aaa bbb ccc ddd eee aaa bbb ccc ddd.\r");
    samplePar_ = sample_->ActiveParagraph();
    samplePar_->SetColorAttr(WPAT::CharBGColor, 0xE5E0E0);  // RGB (224, 224, 229) as 0xBBGGRR
    std::string middle = "Aaaa";
    // The text is repeated until it fills several lines; on a single line the line spacing and the
    // justified alignment would hardly show.
    for (int i = 0; i < 11; ++i) middle += " bbb ccc ddd eee aaa";
    sample_->InputString(middle + " bbb ccc ddd.\r");
    sample_->ActiveParagraph()->DeleteAttr(WPAT::CharBGColor);
    sample_->InputString("Eee aaa bbb ccc ddd eee aaa bbb ccc.");
}

void TWPParagraphProp::showEvent(QShowEvent* event)
{
    TWPDialogForm::showEvent(event);
    // Loaded once: coming back to the form keeps what the user typed.
    if (!loaded_) {
        loaded_ = true;
        Load();
    }
}

// Each value comes from one of up to three sources. What GetParAttr reports for the editor becomes
// a defined value; failing that, and without a selection, the cursor's paragraph supplies a value
// or default to display; with a selection that gives no common value the control stays empty.
void TWPParagraphProp::Load()
{
    // Filling the lists and setting the fields raises change signals. Without this flag they would
    // push half-loaded values into the sample.
    loading_ = true;
    SpacingType->clear();
    // The row order must match SpacingKind, as the index is compared with those values.
    SpacingType->addItems({QString(), EngineText(meSpacingMultiple), EngineText(meSpacingAtLeast), EngineText(meSpacingExact)});
    cbxAlignment->clear();
    cbxAlignment->addItems(
        {QString(), EngineText(meDiaAlLeft), EngineText(meDiaAlCenter), EngineText(meDiaAlRight), EngineText(meDiaAlJustified)});
    // Stays null while there is a selection, because one paragraph's value could not speak for the
    // others.
    TParagraph* par = nullptr;
    if (editor_ && !editor_->HasSelection()) par = editor_->ActiveParagraph();

    // Same order as kLengthIds; the loop pairs the two arrays by index, here and in WriteTo.
    TWPValueEdit* lengths[] = {FirstIndent, LeftIndent, RightIndent, SpacingBefore, SpacingAfter};
    for (int i = 0; i < 5; ++i) {
        int32_t value = 0;
        if (editor_ && editor_->GetParAttr(kLengthIds[i], value)) lengths[i]->SetValue(value);
        else if (par) lengths[i]->SetValueKeepUndefined(par->GetAttrDef(kLengthIds[i], 0));
        else lengths[i]->SetUndefined(true);
    }

    // Line spacing: a height in percent shows as lines, a distance as at least or exactly.
    auto showSpacing = [this](bool hasHeight, int32_t height, bool hasBetween, int32_t between, bool defined) {
        // With neither attribute present the spacing is one line: kind multiple, value 240.
        int kind = skMultiple;
        int32_t value = kOneLine;
        if (hasHeight) value = MulDiv(height, kOneLine, 100);
        else if (hasBetween) {
            // The sign of SpaceBetween carries the kind: 300 shows as at least 300, -300 as
            // exactly 300.
            kind = between >= 0 ? skAtLeast : skExactly;
            value = between >= 0 ? between : -between;
        }
        SpacingType->setCurrentIndex(kind);
        // The unit is set before the value, since the same number means lines under euMultiple and
        // a distance otherwise. Distances take over the unit SpacingBefore uses.
        SpacingBetween->SetUnitType(kind == skMultiple ? euMultiple : SpacingBefore->UnitType());
        if (defined) SpacingBetween->SetValue(value);
        else SpacingBetween->SetValueKeepUndefined(value);
    };
    int32_t height = 0, between = 0;
    // LineHeight is asked for first and wins over SpaceBetween, here and in the branch for the
    // cursor's paragraph.
    if (editor_ && editor_->GetParAttr(WPAT::LineHeight, height)) showSpacing(true, height, false, 0, true);
    else if (editor_ && editor_->GetParAttr(WPAT::SpaceBetween, between)) showSpacing(false, 0, true, between, true);
    else if (par) {
        const bool hasHeight = par->GetAttr(WPAT::LineHeight, height);
        const bool hasBetween = !hasHeight && par->GetAttr(WPAT::SpaceBetween, between);
        showSpacing(hasHeight, height, hasBetween, between, false);
    } else {
        // Index -1 and not skEmpty: the blank row would make WriteTo delete both spacing
        // attributes.
        SpacingType->setCurrentIndex(-1);
        SpacingBetween->SetUndefined(true);
    }

    int32_t alignment = 0;
    // The attribute counts from 0 and row 0 is blank, hence the + 1: value 2 selects row 3. A
    // paragraph without the attribute shows as value 0, row 1.
    if (editor_ && editor_->GetParAttr(WPAT::Alignment, alignment)) cbxAlignment->setCurrentIndex(alignment + 1);
    else if (par) cbxAlignment->setCurrentIndex(par->GetAttrDef(WPAT::Alignment, 0) + 1);
    else cbxAlignment->setCurrentIndex(-1);

    int32_t level = 0;
    // A level outside 0 to 9 has no row and is shown as no choice, which WriteTo leaves alone.
    if (editor_ && editor_->GetParAttr(WPAT::NumberLevel, level) && level >= 0 && level <= 9)
        cbxOutlineLevel->setCurrentIndex(level);
    else cbxOutlineLevel->setCurrentIndex(-1);
    loading_ = false;
    // Taken once the controls hold their final values, as Apply compares against this list. A
    // missing alignment shown as row 1 yields the write "Alignment = 0" both now and in Apply, so
    // it is skipped there and not added to the paragraph.
    loadedWrites_ = Writes();

    sample_->SetCPPosition(0);
    UpdateSample();
}

// Runs WriteTo against a target that records the calls instead of carrying them out. It passes
// false for sample, so reading the controls does not alter them.
TWPParagraphProp::TWrites TWPParagraphProp::Writes()
{
    TWrites writes;
    WriteTo({[&writes](int32_t id, int32_t value) { writes.emplace_back(id, value); },
             [&writes](int32_t id) { writes.emplace_back(id, std::nullopt); }},
            false);
    return writes;
}

void TWPParagraphProp::SpacingTypeClicked(int index)
{
    // The three cases keep field and kind in step: blank empties the field, multiple starts at one
    // line, and a distance starts at 0 when the field held lines. Changing between at least and
    // exactly keeps the number, as both are distances.
    if (index == skEmpty) SpacingBetween->SetUndefined(true);
    else if (index == skMultiple) {
        SpacingBetween->SetUnitType(euMultiple);
        SpacingBetween->SetValue(kOneLine);
    } else if (SpacingBetween->UnitType() == euMultiple) {
        SpacingBetween->SetUnitType(SpacingBefore->UnitType());
        SpacingBetween->SetValue(0);
    }
    UpdateSample();
}

// Turns the controls into attribute writes. A defined field is set; an undefined one is deleted if
// ChangeToUndefined says so and otherwise not touched. For line spacing, setting LineHeight
// deletes SpaceBetween and the reverse, so the two do not compete in one paragraph.
void TWPParagraphProp::WriteTo(const Target& target, bool sample)
{
    TWPValueEdit* lengths[] = {FirstIndent, LeftIndent, RightIndent, SpacingBefore, SpacingAfter};
    for (int i = 0; i < 5; ++i) {
        if (!lengths[i]->Undefined()) target.Set(kLengthIds[i], lengths[i]->Value());
        else if (lengths[i]->ChangeToUndefined()) target.Delete(kLengthIds[i]);
    }

    const int kind = SpacingType->currentIndex();
    // The blank row is excluded here because it means deletion even while the field is undefined.
    if (SpacingBetween->Undefined() && kind != skEmpty) {
        if (SpacingBetween->ChangeToUndefined()) {
            target.Delete(WPAT::LineHeight);
            target.Delete(WPAT::SpaceBetween);
        }
    } else if (kind == skEmpty) {
        target.Delete(WPAT::SpaceBetween);
        target.Delete(WPAT::LineHeight);
        // The field is emptied during a sample refresh only, so that Writes stays free of side
        // effects.
        if (sample) SpacingBetween->SetUndefined(true);
    } else if (kind == skMultiple) {
        target.Delete(WPAT::SpaceBetween);
        target.Set(WPAT::LineHeight, MulDiv(SpacingBetween->Value(), 100, kOneLine));
    } else if (kind == skAtLeast || kind == skExactly) {
        target.Delete(WPAT::LineHeight);
        const int32_t value = SpacingBetween->Value();
        target.Set(WPAT::SpaceBetween, kind == skAtLeast ? value : -value);
    }

    // Index -1 passes both tests and writes nothing; row 0 deletes the attribute, row 3 sets it to
    // 2.
    const int alignment = cbxAlignment->currentIndex();
    if (alignment == 0) target.Delete(WPAT::Alignment);
    else if (alignment > 0) target.Set(WPAT::Alignment, alignment - 1);
    const int level = cbxOutlineLevel->currentIndex();
    if (level == 0) target.Delete(WPAT::NumberLevel);
    else if (level > 0) target.Set(WPAT::NumberLevel, level);
}

// Writes to the sample paragraph directly, past its editor, so the new layout and the repaint have
// to be requested here.
void TWPParagraphProp::UpdateSample()
{
    if (loading_ || !samplePar_) return;
    TParagraph* par = samplePar_;
    WriteTo({[par](int32_t id, int32_t value) { par->SetAttr(id, value); },
             [par](int32_t id) { par->DeleteAttr(id); }},
            true);
    sample_->ReformatAll(true, false);
    sample_->viewport()->update();
}

void TWPParagraphProp::Apply()
{
    if (!editor_) return;
    TWPCustomRtfEdit* editor = editor_;
    // Only what the user changed is written: a value shown as the paragraphs have it stays
    // theirs (an inherited one is not made their own), and OK without a change changes nothing.
    const TWrites writes = Writes();
    {
        // One step: the paragraphs' values as they were come back together.
        TWPDialogChange change(*editor);
        // Comes before the first attribute write. The inner block ends the life of change before
        // the editor is laid out again.
        change.BracketAttributes();
        for (const auto& [id, value] : writes) {
            // The pair of id and value is compared. Going from multiple 360 to at least 300, the
            // loaded list holds SpaceBetween deleted and LineHeight 150, the new one LineHeight
            // deleted and SpaceBetween 300; neither new pair is found, so both are written.
            if (std::find(loadedWrites_.begin(), loadedWrites_.end(), std::pair(id, value)) != loadedWrites_.end())
                continue;
            if (value) editor->SetParAttr(id, *value);
            else editor->DeleteParAttr(id);
        }
    }
    // Applied before OK: the next apply writes what changes after it.
    loadedWrites_ = writes;
    editor->ReformatAll(true, false);
    editor->viewport()->update();
}

// Supplies the step that builds the form and leaves the run to ExecuteAttrDialog. The buttons are
// shown or hidden while the form is made, before it appears.
bool TWPParagraphPropDlg::Execute()
{
    TWPDialogSteps steps;
    steps.MakeForm = [this](TWPCustomRtfEdit* editor) {
        auto form = std::make_unique<TWPParagraphProp>(this, editor);
        if (OnEditTabsClick) form->OnEditTabsClick = OnEditTabsClick;
        else form->ButOpenTabs->hide();  // "Apply" takes its place at the left
        if (AutoUpdate) form->ButUpdate->hide();
        return std::unique_ptr<TWPDialogForm>(std::move(form));
    };
    return ExecuteAttrDialog(*this, steps);
}

}  // namespace ov
