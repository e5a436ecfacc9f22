// The main window's tool bars: what each holds, and where each stands across restarts.
#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QToolBar>

#include <algorithm>
#include <tuple>
#include <vector>

#include "engine/editor/editor_action.h"
#include "engine/ui/combo_box.h"
#include "engine/ui/command_table.h"
#include "engine/ui/editor_actions.h"
#include "engine/ui/tool_button.h"
#include "engine/ui/tool_panel.h"
#include "lirna/main_form.h"
#include "lirna/tool_bar_pictures.h"
#include "lirna/wp_actions.h"
#include "lirna/zoom_box.h"
#include "suite/store.h"

namespace ov::lirna {

namespace {

// Creates the editor command actions, fills the tool bars with them and with the selection boxes,
// and turns stored coordinates into rows of bars and back. CreateEditorActions has to run first,
// because CreateToolBars takes its commands from actions_ by name and uses them without a null
// test. CreateToolBars builds the bars but does not place them; RestoreToolBars or DefaultToolBars
// adds them to the window. toolBars_ pairs each bar with its menu tick, and toolBarPlaces_ carries
// the last read or default place to SaveToolBars for bars that are hidden by then.
constexpr const char* kLayoutSection = "Lirna";
// A stored tool-bar coordinate that keeps the designed place.
constexpr int32_t kKeepDesigned = 2205;
// The control bar's rows are this many units apart, the first at 2; a stored top is rounded to
// the nearest row.
constexpr int32_t kRowHeight = 26;
constexpr int32_t kFirstRow = 2;

struct TToolBarDesign {
    const char* Name;
    int32_t Row;  // the designed top, also the row "Ustawienia domyślne" puts it on
    int32_t Left;  // the designed left
};

// The order counts: CreateToolBars fills toolBars_ in it, and DefaultToolBars walks that list
// without sorting. Bars of one row must therefore stand together, rows from the top down and bars
// from left to right.
constexpr TToolBarDesign kToolBarDesigns[] = {
    {"TBStandard", 2, 1}, {"TBFormat1", 28, 1},    {"TBFormat2", 54, 1},
    {"TBTable", 80, 1},   {"TBMailMerge", 106, 1}, {"TBAutotekst", 106, 400},
};

// An unknown name gets the first entry's place, so the result is a valid reference in any case.
const TToolBarDesign& DesignOf(const std::string& name)
{
    for (const TToolBarDesign& design : kToolBarDesigns)
        if (name == design.Name) return design;
    return kToolBarDesigns[0];
}

// A selection box's hint: the localized hint of its command row.
void GiveHint(QWidget* box, TVOZadezActionStyle row)
{
    // The texts are copied once, so the action strings must be localized before the boxes are
    // built. The status tip is what reaches the hint panel, through the main window's event().
    std::string caption, hint;
    GetActionStrings(row, caption, hint);
    box->setToolTip(QString::fromStdString(hint.empty() ? caption : hint));
    box->setStatusTip(box->toolTip());
}

// Adding half a row before the division rounds to the nearest row: 14 gives 25 / 26 = 0, 15 gives
// 26 / 26 = 1, and 40 is still row 1. Tops above the first row are held at 0.
int32_t RowOf(int32_t top)
{
    return std::max(0, (top - kFirstRow + kRowHeight / 2) / kRowHeight);
}

// The editor commands of the tool bars after the format panel.
constexpr TVOZadezActionStyle kStandardRows[] = {wpaPrint, wpaCut, wpaCopy, wpaPaste, wpaUndo, wpaRedo, wpaSearch};
// The order here is the order of the buttons on the bar. A command belongs in one list only, since
// every listing creates an action and the later one would replace the earlier in actions_.
constexpr TVOZadezActionStyle kFormat2Rows[] = {wpaBullets,   wpaNumbers,   wpaDecIndent,  wpaIncIndent,
                                                wpaStrikeout, wpaSubscript, wpaSuperscript};
constexpr TVOZadezActionStyle kTableRows[] = {wpaCreateTable, wpaInsRow,     wpaDelRow,    wpaInsCol,      wpaDelCol,
                                              wpaCombineCell, wpaSplitCells, wpaSelectRow, wpaSelectColumn};
// The editor commands that only the menus hold (main_form_menus.cpp).
// The thesaurus and the RTF code dialog are not among them: nothing here provides either.
constexpr TVOZadezActionStyle kMenuRows[] = {
    wpaSellAll,   wpaDeleteText, wpaHideSelection,  wpaFindNext,   wpaReplace,     wpaHidden,
    wpaProtected, wpaNorm,       wpaHyperlinkStyle, wpaParProtect, wpaParKeep,     wpaIsOutline,
    wpaOutlineUp, wpaOutlineDown, wpaInsertNumber,  wpaEditHyperlink};

}  // namespace

void TWPMainForm::CreateEditorActions()
{
    standardActions_ = new TCustomActionList(this);
    // Registers the action twice: in standardActions_, which the editors are given, and in
    // actions_, where menus and tool bars find it by its style name.
    auto add = [this](TVOZadezActionStyle row) {
        TVOZadezCustomAction* action = TVOZadezCustomAction::CreateCmd(this, row);
        action->setObjectName(ActionStyleName(row));
        standardActions_->Add(action);
        actions_[ActionStyleName(row)] = action;
        return action;
    };
    for (TVOZadezActionStyle row : kStandardRows) add(row);
    for (TVOZadezActionStyle row : kFormat2Rows) add(row);
    for (TVOZadezActionStyle row : kTableRows) add(row);
    for (TVOZadezActionStyle row : {wpaBold, wpaItalic, wpaUnderline, wpaLeft, wpaCenter, wpaRight, wpaJustified})
        add(row);
    for (TVOZadezActionStyle row : kMenuRows) add(row);
    // The keys people expect of the clipboard, undo, searching and the character styles. Redo
    // takes both keys word processors use; each key belongs to one action only, or Qt would
    // hand it to each of them in turn.
    const std::pair<const char*, QList<QKeySequence>> keys[] = {
        {"wpaCut", {QKeySequence("Ctrl+X")}},
        {"wpaCopy", {QKeySequence("Ctrl+C")}},
        {"wpaPaste", {QKeySequence("Ctrl+V")}},
        {"wpaSellAll", {QKeySequence("Ctrl+A")}},
        {"wpaUndo", {QKeySequence("Ctrl+Z")}},
        {"wpaRedo", {QKeySequence("Ctrl+Y"), QKeySequence("Ctrl+Shift+Z")}},
        {"wpaSearch", {QKeySequence("Ctrl+F")}},
        {"wpaFindNext", {QKeySequence("F3")}},
        {"wpaReplace", {QKeySequence("Ctrl+H")}},
        {"wpaBold", {QKeySequence("Ctrl+B")}},
        {"wpaItalic", {QKeySequence("Ctrl+I")}},
        {"wpaUnderline", {QKeySequence("Ctrl+U")}},
    };
    // A name that no list above has created would give a null action here, as operator[] adds an
    // empty entry for it.
    for (const auto& [name, sequences] : keys) actions_[name]->setShortcuts(sequences);
    for (TVOZadezBasicCustomAction* action : standardActions_->EditorActions()) {
        action->setShortcutContext(Qt::WindowShortcut);
        action->Loaded();
        // Nothing to act on until a document window is active.
        action->setEnabled(false);
    }
}

// The panel has no layout: x runs along the row and each control is set at a fixed place. The
// panel also becomes the one that SetupChild and SetActiveChild connect to an editor.
void TWPMainForm::CreateFormatPanel(QToolBar* bar)
{
    formatPanel_ = new TWPToolPanel(bar);
    formatPanel_->setObjectName("WPToolPanel1");
    formatPanel_->BevelOuter = TBevelCut::None;
    int x = 0;
    // Leaves 2 units after each control, so the three boxes end with x at 152, 324 and 378.
    auto place = [&x](QWidget* widget, int width) {
        widget->setGeometry(x, 2, width, 24);
        x += width + 2;
    };
    for (const auto& [style, name, width, row] : {std::tuple {cbsStyleNames, "CBStyle", 150, wpaParStyleSelection},
                                                  std::tuple {cbsPrinterFonts, "CBFont", 170, wpaFontSelection},
                                                  std::tuple {cbsFontSize, "CBSize", 52, wpaFontSizeSelection}}) {
        auto* box = new TWPComboBox(formatPanel_, style);
        box->setObjectName(name);
        GiveHint(box, row);
        place(box, width);
    }
    x += 6;
    struct TButton {
        TVOZadezActionStyle Row;
        const char* Picture;
    };
    for (const TButton& b :
         {TButton {wpaBold, "WPI_BOLD"}, TButton {wpaItalic, "WPI_ITALIC"}, TButton {wpaUnderline, "WPI_UNDER"},
          TButton {wpaLeft, "WPI_LEFT"}, TButton {wpaCenter, "WPI_CENTER"}, TButton {wpaRight, "WPI_RIGHT"},
          TButton {wpaJustified, "WPI_JUSTIFIED"}}) {
        // A wider gap parts the character styles from the alignment buttons: x goes from 462 to
        // 468 before the first of these.
        if (b.Row == wpaLeft) x += 6;
        auto* button = new TWPToolButton(formatPanel_);
        button->setObjectName(std::string("TB") + ActionStyleName(b.Row));
        int32_t number = 0, group = 0;
        // The button is tied to its command by group and number, not by a QAction, so both have to
        // come from the command table.
        GetActionCommand(b.Row, number, group);
        button->SetStyleGroup(group);
        button->SetStyleNumber(number);
        button->setCheckable(true);
        button->setAutoRaise(true);
        button->SetStyleName(b.Picture);
        GiveHint(button, b.Row);
        place(button, 24);
    }
    // Nothing else tells the tool bar how big the panel is, as there is no layout to ask. Here x
    // has reached 572, and 28 is the top margin of 2, the control height of 24 and 2 below.
    formatPanel_->setFixedSize(x, 28);
    bar->addWidget(formatPanel_);
    formatPanel_->AttachEditor(nullptr);
}

void TWPMainForm::CreateToolBars()
{
    for (const TToolBarDesign& design : kToolBarDesigns) {
        const std::string tickName = std::string("M") + design.Name;
        QAction* tick = actions_[tickName];
        auto* bar = new QToolBar(tick->text(), this);
        bar->setObjectName(design.Name);
        // The tool bars live in the control bar across the top, as rows of bands.
        bar->setAllowedAreas(Qt::TopToolBarArea);
        bar->setFloatable(false);
        bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
        // The tick and the bar drive each other. This does not loop, because setChecked emits
        // toggled only when the state changes.
        connect(tick, &QAction::toggled, bar, &QToolBar::setVisible);
        connect(bar, &QToolBar::visibilityChanged, tick, [this, bar, tick](bool visible) {
            // Hiding with the window is not the person's choice.
            if (isVisible()) tick->setChecked(visible || !bar->isHidden());
        });
        toolBars_.emplace_back(bar, tick);
    }
    QToolBar* standard = ToolBar("TBStandard");
    for (const char* name : {"MNew", "MOpen", "MSave"}) standard->addAction(actions_[name]);
    standard->addSeparator();
    standard->addAction(actions_["wpaPrint"]);
    standard->addSeparator();
    for (const char* name : {"wpaCut", "wpaCopy", "wpaPaste"}) standard->addAction(actions_[name]);
    standard->addSeparator();
    for (const char* name : {"wpaUndo", "wpaRedo"}) standard->addAction(actions_[name]);
    standard->addSeparator();
    standard->addAction(actions_["wpaSearch"]);
    standard->addSeparator();
    // Whether the layout program's tags go into saved files: a switch the tool bar shows.
    standard->addAction(wpActions_->AInsertPMTag);
    // The button exists only once the action has been added to the bar, so the name can't be set
    // earlier.
    standard->widgetForAction(wpActions_->AInsertPMTag)->setObjectName("tbTags");
    standard->addSeparator();
    cbScale_ = new QComboBox(standard);
    cbScale_->setObjectName("CBScale");
    cbScale_->setToolTip(QString::fromUtf8("Powiększenie"));
    cbScale_->setEditable(true);
    // A typed zoom is applied but does not become a new entry. ZoomOfEntry is given just the
    // position, so the entries below must keep their order.
    cbScale_->setInsertPolicy(QComboBox::NoInsert);
    for (const char* entry :
         {"500%", "200%", "150%", "100%", "75%", "50%", "25%", "10%", "Szerokość strony", "Cała strona"})
        cbScale_->addItem(QString::fromUtf8(entry));
    cbScale_->view()->setMinimumWidth(90);
    // A combo box selects its first entry when it is filled, which would show "500%". Clearing the
    // index first lets the box show 100% with no entry chosen.
    cbScale_->setCurrentIndex(-1);
    cbScale_->setEditText("100%");
    // Only digits can be typed; "%" stays in what the box shows itself.
    cbScale_->lineEdit()->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*%?"), cbScale_));
    // activated comes from the person's choice only, so code that sets the box to show a zoom does
    // not apply that zoom again. It also comes when the same entry is picked twice.
    connect(cbScale_, &QComboBox::activated, this, [this](int index) { ApplyZoom(ZoomOfEntry(index)); });
    connect(cbScale_->lineEdit(), &QLineEdit::returnPressed, this, [this] {
        // Text equal to an entry goes by its position, so "75%" is entry 4; "75" or "130%" matches
        // none and is read as a number.
        const int index = cbScale_->findText(cbScale_->currentText(), Qt::MatchExactly);
        ApplyZoom(index >= 0 ? ZoomOfEntry(index) : ZoomOfText(cbScale_->currentText().toStdString()));
    });
    standard->addWidget(cbScale_);
    // The standard bar shows pictures; their captions stay as hints.
    standard->setToolButtonStyle(Qt::ToolButtonIconOnly);
    // The picture belongs to the action, not to the button, so menus that hold the same action can
    // show it too.
    for (const char* name : {"MNew", "MOpen", "MSave", "wpaPrint", "wpaCut", "wpaCopy", "wpaPaste", "wpaUndo", "wpaRedo",
                             "wpaSearch"})
        actions_[name]->setIcon(StandardBarPicture(name, *style()));
    wpActions_->AInsertPMTag->setIcon(StandardBarPicture("AInsertPMTag", *style()));

    QToolBar* format1 = ToolBar("TBFormat1");
    CreateFormatPanel(format1);
    format1->addSeparator();
    // The colour boxes follow the editor through the format panel's chain.
    auto* colours = new TWPToolPanel(format1);
    colours->setObjectName("WPToolPanel2");
    colours->BevelOuter = TBevelCut::None;
    int x = 0;
    for (const auto& [style, name, row] : {std::tuple {cbsColor, "CBColor", wpaFontColorSelection},
                                           std::tuple {cbsBKColor, "CBBKColor", wpaFontBKColorSelection},
                                           std::tuple {cbsParColor, "CBParColor", wpaParColorSelection}}) {
        auto* box = new TWPComboBox(colours, style);
        box->setObjectName(name);
        GiveHint(box, row);
        box->setGeometry(x, 2, 110, 24);
        x += 112;
    }
    colours->setFixedSize(x, 28);
    format1->addWidget(colours);
    // Editors are handed formatPanel_ alone; without this link the colour panel would never be
    // given one.
    formatPanel_->SetNextToolBar(colours);
    colours->AttachEditor(nullptr);
    QToolBar* format2 = ToolBar("TBFormat2");
    QToolBar* table = ToolBar("TBTable");
    // The two lists differ in length, 7 and 9 rows, and so in array type; copying them into
    // vectors lets one loop take both.
    for (const auto& [bar, rows] : {std::pair {format2, std::vector(std::begin(kFormat2Rows), std::end(kFormat2Rows))},
                                    std::pair {table, std::vector(std::begin(kTableRows), std::end(kTableRows))}}) {
        bar->setToolButtonStyle(Qt::ToolButtonIconOnly);
        for (TVOZadezActionStyle row : rows) {
            QAction* action = actions_[ActionStyleName(row)];
            action->setIcon(ToolBarPicture(ActionStyleName(row)));
            bar->addAction(action);
        }
    }
    QToolBar* mailMerge = ToolBar("TBMailMerge");
    // CreateMailMergeCommands later appends the record navigator and its status to this bar, after
    // these three.
    for (const char* name : {"MMMLoad", "MMMSelect", "MMMShow"}) mailMerge->addAction(actions_[name]);
    CreateAutotextActions(ToolBar("TBAutotekst"));
}

void TWPMainForm::RestoreToolBars()
{
    struct TPlace {
        QToolBar* Bar;
        int32_t Row;
        int32_t Left;
    };
    std::vector<TPlace> places;
    for (auto& [bar, tick] : toolBars_) {
        const std::string name = bar->objectName().toStdString();
        const TToolBarDesign& design = DesignOf(name);
        // A missing value reads as kKeepDesigned, the same as a stored one, and each coordinate
        // falls back to the design by itself.
        int32_t top = StoreReadInteger("T" + name, kLayoutSection, kKeepDesigned, true);
        int32_t left = StoreReadInteger("L" + name, kLayoutSection, kKeepDesigned, true);
        if (top == kKeepDesigned) top = design.Row;
        if (left == kKeepDesigned) left = design.Left;
        // Keeps the top as read, not rounded to a row, for SaveToolBars to write back if the bar
        // is hidden then.
        toolBarPlaces_[bar] = {top, left};
        places.push_back({bar, RowOf(top), left});
    }
    // Bars are added from left to right, so they must be in reading order first. With equal row
    // and left the stable sort keeps the order of toolBars_.
    std::stable_sort(places.begin(), places.end(),
                     [](const TPlace& a, const TPlace& b) { return a.Row != b.Row ? a.Row < b.Row : a.Left < b.Left; });
    for (const auto& [bar, tick] : toolBars_) removeToolBar(bar);
    for (size_t i = 0; i < places.size(); ++i) {
        // One break is made however far apart the rows are: bars in rows 0 and 3 end up in
        // adjacent rows, with no empty ones between.
        if (i > 0 && places[i].Row != places[i - 1].Row) addToolBarBreak(Qt::TopToolBarArea);
        addToolBar(Qt::TopToolBarArea, places[i].Bar);
    }
    // removeToolBar has hidden the bars and addToolBar does not show them again, so visibility is
    // set last. The tick is set directly because the visibilityChanged handler skips it while the
    // window is not shown.
    for (auto& [bar, tick] : toolBars_) {
        const bool visible = StoreReadBool("V" + bar->objectName().toStdString(), kLayoutSection, true);
        bar->setVisible(visible);
        tick->setChecked(visible);
    }
}

void TWPMainForm::SaveToolBars() const
{
    // The rows the visible bars stand in, top to bottom; a bar's top is written as its row.
    std::vector<int> rowTops;
    // isHidden tells whether the bar itself was hidden; isVisible would also be false for every
    // bar once the window is closed.
    for (const auto& [bar, tick] : toolBars_)
        if (!bar->isHidden()) rowTops.push_back(bar->y());
    std::sort(rowTops.begin(), rowTops.end());
    rowTops.erase(std::unique(rowTops.begin(), rowTops.end()), rowTops.end());
    for (const auto& [bar, tick] : toolBars_) {
        const std::string name = bar->objectName().toStdString();
        int32_t top = 0, left = 0;
        if (bar->isHidden()) {
            // A hidden bar has no place of its own now: it keeps the one it was read with.
            const auto found = toolBarPlaces_.find(bar);
            top = found != toolBarPlaces_.end() ? found->second.first : DesignOf(name).Row;
            left = found != toolBarPlaces_.end() ? found->second.second : DesignOf(name).Left;
        } else {
            // The bar's y is in the list, so lower_bound finds its exact row. Bars at y 0, 0, 30
            // and 61 get rows 0, 0, 1 and 2 and are written as 2, 2, 28 and 54, which RowOf turns
            // back into the same rows.
            const auto row = std::lower_bound(rowTops.begin(), rowTops.end(), bar->y()) - rowTops.begin();
            top = kFirstRow + int32_t(row) * kRowHeight;
            left = std::max(1, bar->x());
        }
        StoreWriteBool(!bar->isHidden(), "V" + name, kLayoutSection);
        StoreWriteInteger(top, "T" + name, kLayoutSection);
        StoreWriteInteger(left, "L" + name, kLayoutSection);
    }
}

void TWPMainForm::DefaultToolBars()
{
    for (const auto& [bar, tick] : toolBars_) removeToolBar(bar);
    // No row has been placed yet, so the first bar gets no break before it. The last two bars
    // share row 106 and stay on one line.
    int32_t row = -1;
    for (auto& [bar, tick] : toolBars_) {
        const TToolBarDesign& design = DesignOf(bar->objectName().toStdString());
        if (row >= 0 && design.Row != row) addToolBarBreak(Qt::TopToolBarArea);
        row = design.Row;
        addToolBar(Qt::TopToolBarArea, bar);
        // Replaces the place read from the store, so a bar hidden after the reset is saved with
        // its default row and not the old one.
        toolBarPlaces_[bar] = {design.Row, 1};
        bar->setVisible(true);
        tick->setChecked(true);
    }
}

}  // namespace ov::lirna
