/*
 * Edits the tab stops of the selection or the cursor, together with the document's default tab
 * stop. FormActivate copies the stops into entries_, and row n of the list stands for entries_[n],
 * so the two must grow and shrink together. Inserting, deleting and the group boxes change only
 * entries_ and deleteList_; the document is untouched until OkClick, which applies deletions first
 * and then adds the entries. The position field and the list selection drive each other, with
 * settingFromList_ keeping the one from undoing the other. Positions are twips throughout and
 * become inches or centimetres only for display.
 */
#include "engine/ui/tab_dialog.h"

#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>

#include <cmath>

#include "engine/editor/rtf_edit.h"
#include "engine/editor/value_edit.h"
#include "engine/model/attr_interface.h"
#include "engine/model/data_cursor.h"
#include "engine/model/selected_text_attr.h"
#include "engine/model/text_header.h"
#include "engine/model/writing_mode_attr.h"
#include "engine/ui/dialog_execute.h"
#include "engine/ui/dialog_undo.h"
#include "platform/qt/qt_canvas.h"
#include "platform/qt/radio_group.h"

namespace ov {

namespace {

constexpr int kTabItemHeight = 13;
// Entries closer than this to the typed position make it a duplicate.
constexpr int32_t kMinTabDistance = 4;
// A twip is 1/1440 inch, so a centimetre is 1440 / 2.54 = 566.929 of them.
constexpr double kTwipsPerCm = 566.929;
constexpr double kTwipsPerInch = 1440.0;

// Draws each entry of the tab list through the form, on the canvas of the list's painter.
class TTabEntryDelegate : public QStyledItemDelegate {
public:
    // The form as QObject parent deletes the delegate; the list does not take ownership of it.
    explicit TTabEntryDelegate(TWPTabDialog* form) : QStyledItemDelegate(form), form_(form) { }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const auto& entries = form_->Entries();
        // A repaint may come while rows and entries differ in number, as entries are removed
        // before their rows; a row without an entry is left blank.
        if (index.row() < 0 || size_t(index.row()) >= entries.size()) return;
        const bool selected = option.state & QStyle::State_Selected;
        painter->save();
        TQtCanvas canvas(*painter);
        canvas.Brush().Color = selected ? clHighlight : clWindow;
        canvas.Pen().Color = selected ? clHighlightText : clWindowText;
        canvas.Font().Color = canvas.Pen().Color;
        const QRect r = option.rect;
        // QRect's right() and bottom() are the last pixel inside, while TRect ends one past it: a
        // row 150 wide at 0 has right() 149 and passes 150.
        form_->PaintEntry(canvas, TRect{r.left(), r.top(), r.right() + 1, r.bottom() + 1}, entries[size_t(index.row())]);
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override { return {100, kTabItemHeight}; }

private:
    TWPTabDialog* form_;
};

TWPValueEdit* LengthEdit(QWidget* parent, const char* name)
{
    auto* edit = new TWPValueEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->AvailableUnits = EditUnitBit(euInch) | EditUnitBit(euCm);
    edit->AllowNegative = false;
    return edit;
}

QPushButton* Button(QWidget* parent, const char* name, const char* caption, QRect where)
{
    auto* button = new QPushButton(QString::fromUtf8(caption), parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(where);
    // Push buttons in a dialog are auto-default otherwise, and Enter would press the focused one
    // instead of Ok, the default set in the constructor.
    button->setAutoDefault(false);
    return button;
}

}  // namespace

TWPTabDialog::TWPTabDialog(TWPCustomAttrDlg* dialog, TWPCustomRtfEdit* editor, QWidget* parent)
    : TWPDialogForm(dialog, "WPTabDialog", parent), editor_(editor)
{
    setWindowTitle(QStringLiteral("Tabs"));
    setFixedSize(472, 300);

    auto* label1 = new QLabel(QStringLiteral("Default tabstop:"), this);
    label1->setObjectName(QStringLiteral("Label1"));
    label1->setGeometry(8, 8, 150, 20);
    veTabDefault = LengthEdit(this, "veTabDefault");
    veTabDefault->setGeometry(8, 30, 150, 24);
    auto* label2 = new QLabel(QStringLiteral("Tab Stop"), this);
    label2->setObjectName(QStringLiteral("Label2"));
    label2->setGeometry(8, 60, 150, 20);
    veInsertTab = LengthEdit(this, "veInsertTab");
    veInsertTab->setGeometry(8, 82, 150, 24);

    TabList = new QListWidget(this);
    TabList->setObjectName(QStringLiteral("TabList"));
    TabList->setGeometry(8, 112, 150, 140);
    TabList->setUniformItemSizes(true);
    TabList->setItemDelegate(new TTabEntryDelegate(this));

    AlignmentGroup = new TRadioGroup(QStringLiteral(" Alignment "), this);
    AlignmentGroup->setObjectName(QStringLiteral("AlignmentGroup"));
    // The order is the data: the item index is stored as the entry's Kind, drawn by number in
    // PaintEntry and cast to TTabKind in OkClick. Moving an item would change what existing stops
    // mean.
    AlignmentGroup->SetItems({QStringLiteral("&Left"), QStringLiteral("&Right"), QStringLiteral("&Center"),
                              QStringLiteral("&Decimal"), QStringLiteral("&Bar")});
    AlignmentGroup->setGeometry(168, 8, 296, 92);
    AlignmentGroup->SetColumns(2);

    TabFillGroup = new TRadioGroup(QStringLiteral(" Fill  "), this);
    TabFillGroup->setObjectName(QStringLiteral("TabFillGroup"));
    // Here too the index is the stored value, passed to AddTabStop as the fill, so new items
    // belong at the end.
    TabFillGroup->SetItems({QStringLiteral("&1 none"), QStringLiteral("&2 ....."), QStringLiteral("&3 ..... (middle)"),
                            QStringLiteral("&4 - - - - - "), QStringLiteral("&5 ______"),
                            QStringLiteral("&6 - - - - (thick)"), QStringLiteral("&7 = = = = = = "),
                            QStringLiteral("&8 ------->")});
    TabFillGroup->SetColumns(2);
    TabFillGroup->setGeometry(168, 104, 296, 110);

    btnInsert = Button(this, "btnInsert", "&Insert", {168, 222, 88, 26});
    btnDelete = Button(this, "btnDelete", "&Delete", {260, 222, 88, 26});
    btnDeleteAll = Button(this, "btnDeleteAll", "Delete &All", {352, 222, 112, 26});
    btnOk = Button(this, "btnOk", "&Ok", {280, 264, 88, 26});
    btnCancel = Button(this, "btnCancel", "Cancel", {376, 264, 88, 26});
    btnOk->setDefault(true);
    btnDelete->setEnabled(false);
    btnDeleteAll->setEnabled(false);

    AlignmentGroup->OnClick = [this] { GroupClicked(); };
    TabFillGroup->OnClick = [this] { GroupClicked(); };
    // A row can be current without being selected, and either can change alone. SelectedRow tests
    // both, so both signals are needed.
    connect(TabList, &QListWidget::currentRowChanged, this, [this] { ListSelectionChanged(); });
    connect(TabList, &QListWidget::itemSelectionChanged, this, [this] { ListSelectionChanged(); });
    veInsertTab->OnChange = [this](TWPValueEdit&) { InsertPositionChanged(); };
    // The entries show their positions in the shared unit, which either field may change.
    for (TWPValueEdit* field : {veTabDefault, veInsertTab}) {
        // A repaint is enough: the entries keep their twips and PaintEntry formats them anew in
        // the shared unit.
        field->OnUnitChange = [this](TWPValueEdit&) { TabList->viewport()->update(); };
        AddMeasureField(field);
    }
    connect(btnInsert, &QPushButton::clicked, this, [this] { InsertClick(); });
    connect(btnDelete, &QPushButton::clicked, this, [this] { DeleteClick(); });
    connect(btnDeleteAll, &QPushButton::clicked, this, [this] { DeleteAllClick(); });
    connect(btnOk, &QPushButton::clicked, this, [this] { OkClick(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { reject(); });
}

TWPCustomRtfEdit* TWPTabDialog::Editor() const
{
    return static_cast<TWPCustomRtfEdit*>(editor_.data());
}

void TWPTabDialog::showEvent(QShowEvent* event)
{
    TWPDialogForm::showEvent(event);
    // Filled once: coming back to the form must not bring back stops the user deleted.
    if (!filled_) FormActivate();
}

// Loads the default stop and the stops into the form. Without an editor the list stays empty, but
// the buttons are still put in their proper state.
void TWPTabDialog::FormActivate()
{
    filled_ = true;
    TWPCustomRtfEdit* ed = Editor();
    if (ed) {
        veTabDefault->SetIntValue(ed->Header().DefaultTabstop());
        TWPRTFDataCursor& cursor = ed->TextCursor();
        // The two attribute objects differ in type, so the conditional needs both cast to their
        // common interface.
        TWPAbstractCharAttrInterface& attr =
            ed->HasSelection() ? static_cast<TWPAbstractCharAttrInterface&>(cursor.SelectedAttr())
                               : static_cast<TWPAbstractCharAttrInterface&>(cursor.WritingAttr());
        const int32_t count = attr.TabCount();
        for (int32_t i = 0; i < count; ++i) {
            int32_t position = 0, colour = 0, fill = 0;
            TTabKind kind = tkLeft;
            attr.GetTab(i, position, colour, fill, kind);
            // The entry's order is position, kind, fill, colour, not the order in which GetTab
            // hands them out.
            AppendEntry({position, uint8_t(kind), uint8_t(fill), colour});
        }
    }
    // Must come before the first row is selected, because it clears the selection when the value
    // does not come from the list.
    InsertPositionChanged();
    btnDeleteAll->setEnabled(!entries_.empty());
    if (!entries_.empty()) TabList->setCurrentRow(0);
    // Called directly because an empty list sends no signal; Delete is then disabled here.
    ListSelectionChanged();
}

void TWPTabDialog::AppendEntry(const TWPTabDlgPrp& entry)
{
    entries_.push_back(entry);
    // The text is never seen, since the delegate draws the entry itself; the item only supplies
    // the row.
    TabList->addItem(QString::number(entry.Position));
}

// The row the buttons and groups act on, or -1 when the current row has no entry or is merely
// current and not selected.
int TWPTabDialog::SelectedRow() const
{
    const int row = TabList->currentRow();
    if (row < 0 || size_t(row) >= entries_.size()) return -1;
    const QListWidgetItem* item = TabList->item(row);
    return item && item->isSelected() ? row : -1;
}

void TWPTabDialog::ListSelectionChanged()
{
    const int row = SelectedRow();
    if (row < 0) {
        btnDelete->setEnabled(false);
        return;
    }
    const TWPTabDlgPrp& entry = entries_[size_t(row)];
    // Setting the value can fire OnChange; without the flag InsertPositionChanged would take it
    // for typing and clear the selection that is being shown.
    settingFromList_ = true;
    veInsertTab->SetValue(entry.Position);
    settingFromList_ = false;
    AlignmentGroup->SetItemIndex(entry.Kind);
    TabFillGroup->SetItemIndex(entry.Fill);
    btnDelete->setEnabled(true);
}

// Changes the selected stop at once. With no row selected the choice just stays in the groups,
// where InsertClick picks it up for the next stop.
void TWPTabDialog::GroupClicked()
{
    const int row = SelectedRow();
    if (row < 0) return;
    TWPTabDlgPrp& entry = entries_[size_t(row)];
    // An index of -1 means nothing is chosen in that group, and the entry keeps its value.
    if (AlignmentGroup->ItemIndex() >= 0) entry.Kind = uint8_t(AlignmentGroup->ItemIndex());
    if (TabFillGroup->ItemIndex() >= 0) entry.Fill = uint8_t(TabFillGroup->ItemIndex());
    TabList->viewport()->update();
}

// Runs whenever the position field changes. A typed position drops the selection, so that later
// group clicks describe the new stop rather than alter the old one.
void TWPTabDialog::InsertPositionChanged()
{
    if (!settingFromList_) {
        TabList->setCurrentRow(-1);
        TabList->clearSelection();
        btnDelete->setEnabled(false);
    }
    if (veInsertTab->text().trimmed().isEmpty()) {
        btnInsert->setEnabled(false);
        return;
    }
    const int32_t value = veInsertTab->Value();
    bool free = value > 0;
    // With a stop at 1440, values from 1437 to 1443 are refused; 1436 and 1444 are 4 away and
    // allowed.
    for (const TWPTabDlgPrp& entry : entries_)
        if (std::abs(entry.Position - value) < kMinTabDistance) free = false;
    btnInsert->setEnabled(free);
}

void TWPTabDialog::InsertClick()
{
    if (veInsertTab->text().trimmed().isEmpty()) return;
    const int32_t value = veInsertTab->Value();
    if (value <= 0) return;
    // With no choice made in a group the new stop is a plain left stop without fill.
    const int kind = AlignmentGroup->ItemIndex();
    const int fill = TabFillGroup->ItemIndex();
    AppendEntry({value, uint8_t(kind < 0 ? 0 : kind), uint8_t(fill < 0 ? 0 : fill), 0});
    btnInsert->setEnabled(false);
    // Selecting the new row makes the following group clicks apply to it.
    for (size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].Position == value) {
            TabList->setCurrentRow(int(i));
            break;
        }
    btnDeleteAll->setEnabled(!entries_.empty());
}

void TWPTabDialog::DeleteClick()
{
    const int row = SelectedRow();
    if (row < 0) return;
    // Only noted here; the stop leaves the document in OkClick, and Cancel forgets the note.
    deleteList_.push_back(entries_[size_t(row)].Position);
    entries_.erase(entries_.begin() + row);
    // takeItem hands the item over to the caller, so it must be deleted here.
    delete TabList->takeItem(row);
    btnDeleteAll->setEnabled(!entries_.empty());
    btnInsert->setEnabled(true);
    // Signals sent during takeItem can run while the list still has one row more than entries_;
    // this call reads the settled state.
    ListSelectionChanged();
}

void TWPTabDialog::DeleteAllClick()
{
    // The positions must be noted before the entries holding them are cleared.
    for (const TWPTabDlgPrp& entry : entries_) deleteList_.push_back(entry.Position);
    entries_.clear();
    TabList->clear();
    btnDelete->setEnabled(false);
    btnDeleteAll->setEnabled(false);
    btnInsert->setEnabled(true);
}

void TWPTabDialog::OkClick()
{
    TWPCustomRtfEdit* ed = Editor();
    if (ed) {
        {
            // One step: the default stop and the paragraphs' stops come back together.
            TWPDialogChange change(*ed);
            change.BracketAttributes();
            const int32_t defaultTab = veTabDefault->Value();
            // An unchanged default stop records no page setup. When it differs, the recording
            // comes before the new value is set, so that undo has the old one.
            if (defaultTab != ed->Header().DefaultTabstop()) {
                change.RecordPageSetup();
                ed->Header().SetDefaultTabstop(defaultTab);
            }
            // Deleting comes first: a stop at 1440 that was removed and inserted again is in both
            // lists and must survive. All entries are then added, changed or not, since edits to
            // kind and fill are not tracked.
            for (int32_t position : deleteList_) ed->DeleteTabStop(position);
            for (const TWPTabDlgPrp& entry : entries_)
                ed->AddTabStop(entry.Position, TTabKind(entry.Kind), entry.Fill, entry.FillColor);
        }
        // Outside the inner block, so the change object is already destroyed when the text is
        // reformatted.
        ed->ReformatAll(true, true);
        ed->update();
    }
    entries_.clear();
    TabList->clear();
    accept();
}

// Accepting and rejecting both end here, so the entries are dropped on Cancel as well. filled_
// stays set, so showing the same form again would not reload them.
void TWPTabDialog::done(int result)
{
    entries_.clear();
    TabList->clear();
    TWPDialogForm::done(result);
}

// Draws the stop's sign and its position text. The caller sets the brush, pen and font colours
// beforehand, as the delegate does for selected and plain rows.
void TWPTabDialog::PaintEntry(TCanvas& canvas, const TRect& rect, const TWPTabDlgPrp& entry) const
{
    canvas.FillRect(rect);
    canvas.Pen().Width = 2;
    const int32_t x = rect.Left, y = rect.Top, b = rect.Bottom;
    auto line = [&](int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
        canvas.MoveTo(x1, y1);
        canvas.LineTo(x2, y2);
    };
    switch (entry.Kind) {
        // In a row 13 high with top 0, the upright runs from 4 to 11 and the foot lies at 11,
        // pointing right for a left stop and left for a right one.
        case 0: line(x + 4, y + 4, x + 4, b - 2); line(x + 4, b - 2, x + 10, b - 2); break;
        case 1: line(x + 10, y + 4, x + 10, b - 2); line(x + 4, b - 2, x + 10, b - 2); break;
        case 2:
        case 3:
            line(x + 7, y + 4, x + 7, b - 2);
            line(x + 4, b - 2, x + 10, b - 2);
            // The short stroke beside the upright is all that sets a decimal stop apart from a
            // centred one.
            if (entry.Kind == 3) line(x + 10, y + 5, x + 10, y + 6);
            break;
        case 4: line(x + 4, y + 1, x + 4, b - 1); return;
        default: return;
    }
    canvas.SetBkMode(TRANSPARENT);
    canvas.TextOut(x + 16, y, TabPositionText(entry.Position).toStdU16String());
}

// Two decimals in the user's locale, padded on the left to 8 characters so that the numbers line
// up: 1440 gives "1.00" after four spaces, then "in". Any unit other than centimetres is shown as
// inches. Near stops can look alike, as 1444 also rounds to 1.00.
QString TabPositionText(int32_t twips)
{
    const bool cm = GlobalValueUnit() == euCm;
    const QString number = QLocale().toString(twips / (cm ? kTwipsPerCm : kTwipsPerInch), 'f', 2);
    return QStringLiteral("%1 %2").arg(number, 8).arg(cm ? QStringLiteral("cm") : QStringLiteral("in"));
}

TWPTabDlg::TWPTabDlg(QObject* parent) : TWPCustomAttrDlg(parent) { }

bool TWPTabDlg::Execute()
{
    TWPDialogSteps steps;
    // Each call builds a fresh form, so entries and noted deletions never carry over from an
    // earlier run.
    steps.MakeForm = [this](TWPCustomRtfEdit* editor) { return std::make_unique<TWPTabDialog>(this, editor); };
    return ExecuteAttrDialog(*this, steps);
}

}  // namespace ov
