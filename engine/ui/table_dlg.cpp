// The insert-table dialog: the form's fields, and the table they make.
#include "engine/ui/table_dlg.h"

#include "engine/editor/editor_options.h"
#include "engine/editor/rtf_edit.h"
#include "engine/editor/value_edit.h"
#include "engine/model/attr_table.h"
#include "engine/model/cursor_engine.h"
#include "engine/model/data_collection.h"
#include "engine/model/data_cursor.h"
#include "engine/model/paragraph.h"
#include "engine/model/vcl_strings.h"
#include "engine/ui/dialog_execute.h"
#include "engine/ui/dialog_undo.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace ov {

namespace {

// The values are the positions of the entries in CmbBxAlignment, and InsertTable compares
// currentIndex() with them. Reordering the addItems list means renumbering here.
enum AlignmentEntry { aeCenter = 0, aeLeft = 1, aeRight = 2 };

// A count or a percentage: a plain number of at most three digits kept within its bounds.
TWPValueEdit* NewNumberEdit(QWidget* parent, const char* name, TWPEditUnit unit, int32_t value)
{
    auto* edit = new TWPValueEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->SetUnitType(unit);
    edit->PlainTwips = true;
    edit->AvailableUnits = 0;
    // Three digits are enough for the largest percentage, 100, and cap a typed count at 999. The
    // lookup may find no line edit, and then no length limit is set.
    if (QLineEdit* line = edit->findChild<QLineEdit*>()) line->setMaxLength(3);
    edit->SetValue(value);
    return edit;
}

}  // namespace

// Builds the form with its defaults: two columns, two rows, full width, left-aligned, with
// borders. It can be used without Execute, in which case the nesting box stays hidden and nesting
// is not requested.
TWPTableDialog::TWPTableDialog(TWPCustomAttrDlg* dialog, TWPCustomRtfEdit* editor)
    : TWPDialogForm(dialog, "WPTableDialog"), editor_(editor)
{
    setWindowTitle(QStringLiteral("Insert Table"));
    seColumns = NewNumberEdit(this, "seColumns", euTwips, 2);
    seRows = NewNumberEdit(this, "seRows", euTwips, 2);
    seWidth = NewNumberEdit(this, "seWidth", euPercent, 100);
    // Counts are never below one and the width never above the whole page width, as typed.
    for (TWPValueEdit* count : {seColumns, seRows})
        count->OnChange = [](TWPValueEdit& edit) {
            // Writing the value from inside its own change handler settles at once: a typed 0
            // becomes 1, and a further call would find 1 and change nothing.
            if (edit.IntValue() < 1) edit.SetIntValue(1);
        };
    // Only the upper bound is held while typing. A width of 0 stays in the field and is raised to
    // 1 when InsertTable reads it.
    seWidth->OnChange = [](TWPValueEdit& edit) {
        if (edit.IntValue() > 100) edit.SetIntValue(100);
    };
    CmbBxAlignment = new QComboBox(this);
    CmbBxAlignment->setObjectName(QStringLiteral("CmbBxAlignment"));
    CmbBxAlignment->addItems({EngineText(meDiaAlCenter), EngineText(meDiaAlLeft), EngineText(meDiaAlRight)});
    CmbBxAlignment->setCurrentIndex(aeLeft);
    CmbBxBorder = new QComboBox(this);
    CmbBxBorder->setObjectName(QStringLiteral("CmbBxBorder"));
    CmbBxBorder->addItems({EngineText(meDiaYes), EngineText(meDiaNo)});
    CmbBxBorder->setCurrentIndex(0);
    cbNestTable = new QCheckBox(QStringLiteral("Create nested Table"), this);
    cbNestTable->setObjectName(QStringLiteral("cbNestTable"));
    // Being hidden also carries meaning: InsertTable ignores the check mark of a hidden box, so
    // nesting can be asked for only after Execute has shown it.
    cbNestTable->hide();
    btnOk = new QPushButton(QStringLiteral("&Ok"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    // Without this, Cancel would become the default button on getting the focus, and Enter there
    // would cancel instead of pressing OK.
    btnCancel->setAutoDefault(false);

    auto* grid = new QGridLayout;
    grid->addWidget(NewLabel(this, "labColumns", "Number of &Columns:", seColumns), 0, 0);
    grid->addWidget(seColumns, 0, 1);
    grid->addWidget(NewLabel(this, "labRows", "Number of &Rows:", seRows), 1, 0);
    grid->addWidget(seRows, 1, 1);
    grid->addWidget(NewLabel(this, "labWidth", "&Width:", seWidth), 2, 0);
    grid->addWidget(seWidth, 2, 1);
    grid->addWidget(NewLabel(this, "labAlignment", "&Alignment", CmbBxAlignment), 3, 0);
    grid->addWidget(CmbBxAlignment, 3, 1);
    grid->addWidget(NewLabel(this, "labBorder", "&Border:", CmbBxBorder), 4, 0);
    grid->addWidget(CmbBxBorder, 4, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(cbNestTable);
    layout->addLayout(buttons);

    // The table is inserted while the form is still open, since accept() ends the dialog and the
    // fields are read before that.
    connect(btnOk, &QPushButton::clicked, this, [this] {
        InsertTable();
        accept();
    });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Turns the fields into one insertion followed by attributes on the new table. Returns null when
// there is no editor or when the editor hands back no cell; width and alignment are then skipped.
TParagraph* TWPTableDialog::InsertTable()
{
    if (!editor_) return nullptr;
    uint8_t options = 0;
    if (CmbBxBorder->currentIndex() == 0) options |= TWPCustomRtfEdit::kTableBorders;
    // isHidden() tells whether the box itself was hidden, whereas isVisible() would also be false
    // while the whole form is not on screen.
    if (!cbNestTable->isHidden() && cbNestTable->isChecked()) options |= TWPCustomRtfEdit::kTableAlwaysNew;
    // The bounds are applied again here, so the insertion does not depend on the change handlers
    // having run.
    const int32_t columns = std::max(1, seColumns->IntValue());
    const int32_t rows = std::max(1, seRows->IntValue());
    TParagraph* table = nullptr;
    {
        // One step: the table goes again with its width and place.
        TWPDialogChange change(*editor_);
        // The editor gives the new table's first cell, where the user goes on typing.
        TParagraph* cell = editor_->InsertTable(columns, rows, nullptr, nullptr, options);
        table = cell ? cell->Table() : nullptr;
        if (cell) editor_->TextCursor().MoveToParagraph(cell, 0);
        const int32_t width = std::clamp(seWidth->IntValue(), 1, 100);
        // A full-width table gets neither attribute: no room is left over, so the alignment choice
        // has no effect.
        if (table && width < 100) {
            // The width is stored in hundredths of a percent: 60 becomes 6000.
            table->SetAttr(WPAT::BoxWidth_PC, width * 100);
            // The table stays within the margins: centred, half the room left over is on its left;
            // right-aligned, all of it.
            const int64_t room = editor_->RTFData()->AvailablePageWidth();
            // With a room of 9000 and a width of 60, centring gives 9000 * 40 / 200 = 1800 and
            // right alignment 9000 * 40 / 100 = 3600. Left alignment sets no margin. The 64-bit
            // room keeps the product from overflowing.
            if (CmbBxAlignment->currentIndex() == aeCenter)
                table->SetAttr(WPAT::BoxMarginLeft, room * (100 - width) / 200);
            else if (CmbBxAlignment->currentIndex() == aeRight)
                table->SetAttr(WPAT::BoxMarginLeft, room * (100 - width) / 100);
        }
    }
    // Layout comes after the change block has closed, with all attributes set, and before the
    // repaint that shows it.
    editor_->ReformatAll(true, false);
    editor_->viewport()->update();
    return table;
}

bool TWPTableDlg::Execute()
{
    TWPCustomRtfEdit* editor = EditBox();
    if (!editor) return false;
    TWPDialogSteps steps;
    // The editor passed in is ignored in favour of the captured one, so the form inserts into the
    // component's own editor.
    steps.MakeForm = [this, editor](TWPCustomRtfEdit*) {
        auto form = std::make_unique<TWPTableDialog>(this, editor);
        // One source decides: with wpNestingAsInEditOptions set, the editor's option counts and
        // wpAllowTableInTable is not looked at.
        const bool offered = (Options & wpNestingAsInEditOptions)
                                 ? (editor->EditOptions() & OptionBit(wpAllowCreateTableInTable)) != 0
                                 : (Options & wpAllowTableInTable) != 0;
        const bool inTable = editor->InTable();
        form->cbNestTable->setVisible(offered && inTable);
        // The mark may be set even when nesting is not offered; the box is then hidden and
        // InsertTable passes it over.
        form->cbNestTable->setChecked(inTable && (Options & wpDefaultTableInTable));
        return std::unique_ptr<TWPDialogForm>(std::move(form));
    };
    return ExecuteAttrDialog(*this, steps);
}

}  // namespace ov
