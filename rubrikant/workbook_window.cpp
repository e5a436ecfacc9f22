#include "rubrikant/workbook_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMenu>
#include <QPainter>
#include <QWheelEvent>
#include <QVBoxLayout>

#include <filesystem>

#include "grid/core/grid_state.h"
#include "grid/widget/grid_control.h"
#include "grid/widget/grid_printer.h"
#include "platform/core/unicode.h"
#include "platform/qt/common_dialogs.h"
#include "platform/qt/system_error_text.h"
#include "rubrikant/dropped_objects.h"
#include "rubrikant/file_types.h"
#include "rubrikant/ocx_translator.h"

namespace ov::rubrikant {

namespace {

constexpr const char* kWarningCaption = "Ostrzeżenie - możliwa utrata danych";

// The cells of a message: the first ones by name, then how many more.
std::string CellList(const std::vector<std::u16string>& cells)
{
    std::string list;
    for (size_t i = 0; i < cells.size() && i < kMaxCellsNamed; ++i)
        list += (i > 0 ? ", " : "") + ov::Utf16ToUtf8(cells[i]);
    if (cells.size() > kMaxCellsNamed) list += " i " + std::to_string(cells.size() - kMaxCellsNamed) + " innych";
    return list;
}

// One file under both names (a link, another spelling of the path), or both names alike.
bool SameFile(const std::string& a, const std::string& b)
{
    if (a.empty() || b.empty()) return false;
    std::error_code error;
    if (std::filesystem::equivalent(a, b, error)) return true;
    const std::filesystem::path first = std::filesystem::weakly_canonical(a, error);
    if (error) return a == b;
    const std::filesystem::path second = std::filesystem::weakly_canonical(b, error);
    if (error) return a == b;
    return first == second;
}

std::string WithoutFolder(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

TMDIChild::TMDIChild(ov::TPrinterService& printer, QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_DeleteOnClose, false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    control_ = new grid::TGridControl(book_, this);
    control_->setObjectName("Grid");
    layout->addWidget(control_);
    control_->SetErrorHandler([this](const std::string& message) {
        // The grid reports the formula engine's messages in English; the dictionary of its
        // dialogs puts them into Polish.
        ShowError(TOcxTranslator::Message(message));
    });
    printer_ = std::make_unique<grid::TGridPrinter>(book_, printer, this);
    book_.SetPrintTarget(printer_.get());
    book_.OnSelChange = [this] { GridSelChange(); };
    book_.OnTopLeftChanged = [this] { GridTopLeftChanged(); };
    modTim_.setSingleShot(true);
    modTim_.setInterval(kModTimMs);
    // The control reports the next change again.
    QObject::connect(&modTim_, &QTimer::timeout, this, [this] { book_.SetModified(false); });
    control_->Grid()->viewport()->installEventFilter(this);
    // Keys and clicks reach the grid, its cell editors and the main window's formula line: all of
    // them start a change of the person's own.
    qApp->installEventFilter(this);
    resize(640, 400);
}

TMDIChild::~TMDIChild()
{
    book_.OnModified = nullptr;
    book_.OnSelChange = nullptr;
    book_.OnTopLeftChanged = nullptr;
    book_.SetPrintTarget(nullptr);
    // The control shows the workbook: it goes first, not with the other child widgets after the
    // workbook is gone.
    delete control_;
    control_ = nullptr;
}

void TMDIChild::SetCaption(const std::string& caption)
{
    caption_ = caption;
    // The caption is the file's name without its folder: what &F prints in headers and footers.
    book_.SetPrintFileName(Utf8ToUtf16(caption_));
    setWindowTitle(QString::fromStdString(caption_ + (modifiedMark_ ? kModifiedMark : "")));
}

void TMDIChild::SetModifiedMark(bool on)
{
    if (on == modifiedMark_) return;
    modifiedMark_ = on;
    SetCaption(caption_);
}

void TMDIChild::AttachGrid()
{
    book_.OnModified = [this] { GridModified(); };
}

void TMDIChild::SetProgressText(const std::string& text)
{
    progressText_ = text;
    if (!book_.GetVisible()) control_->hide();
    update();
}

void TMDIChild::ShowGrid()
{
    control_->show();
    RefreshGrid();
    control_->repaint();
}

void TMDIChild::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(128, 128, 128));
    if (control_->isVisible() || progressText_.empty()) return;
    QFont font = painter.font();
    font.setPointSize(10);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(rect(), Qt::AlignCenter, QString::fromStdString(progressText_));
}

void TMDIChild::AfterLoad()
{
    AttachGrid();
    control_->show();
    book_.SetMousePointer(0);
    book_.SetShowEditBar(true);
    book_.SetShowSelections(1);
    book_.SetVisible(true);
    SetModifiedMark(false);
    book_.SetRepaint(true);
    // The opening ended with automatic calculation, or the manual one the file was saved in.
    book_.SetModified(false);
    before_ = CurrentState();
    RefreshGrid();
    // Keys typed after an opening go to the cells, not to the edit bar.
    control_->Grid()->setFocus();
}

void TMDIChild::RefreshGrid()
{
    control_->Refresh();
    control_->Grid()->SyncFromBook();
}

TSnapshot TMDIChild::CurrentState()
{
    return book_.TakeState();
}

TSnapshot TMDIChild::PreparedState()
{
    // An edit in progress belongs to the state recorded; a selected object keeps its text box
    // open.
    if (book_.GetSelectedObjectCount() == 0) book_.PrepareSnapshot();
    return CurrentState();
}

void TMDIChild::TakeSnapshot()
{
    if (skipSnapshot_) {
        skipSnapshot_ = false;
        return;
    }
    // Recorded as a step once CommandDone finds that the command changed something.
    commandStart_ = PreparedState();
    // The control reports no change while the command runs (Modified stays on): a command that
    // waits for a person in a dialog must not have the timer turn reports on meanwhile, or its
    // change would be recorded a second time as the control's own. CommandDone turns reports on.
    modTim_.stop();
}

void TMDIChild::CommandDone()
{
    before_ = CurrentState();
    // A command runs with Modified on, so the control does not report its change: the
    // workbook's content tells whether there was one. Each that changed it is one undo step and
    // sets the mark; one that changed nothing (a dialog left with Anuluj, a refused change)
    // leaves neither.
    if (commandStart_ && !(*commandStart_)->SameAs(**before_)) {
        history_.Push(*commandStart_);
        SetModifiedMark(true);
        if (AfterChange) AfterChange();
    }
    commandStart_.reset();
    RefreshGrid();
    // What the command changed is recorded: the control reports the next change at once, however
    // soon it follows, as a step of its own.
    modTim_.stop();
    book_.SetModified(false);
}

void TMDIChild::GridModified()
{
    if (!book_.GetRepaint()) {
        // The program is changing the workbook itself.
        book_.SetModified(false);
        return;
    }
    SetModifiedMark(true);
    if (skipSnapshot_) {
        skipSnapshot_ = false;
    } else {
        // The control reports a change once it is made: the state to undo to is the one
        // recorded before it.
        history_.Push(before_ ? std::move(*before_) : CurrentState());
        before_ = CurrentState();
        modTim_.start();
    }
    if (AfterChange) AfterChange();
}

void TMDIChild::Undo()
{
    if (!history_.CanUndo()) return;
    if (!history_.CanRedo()) {
        // The present state stays for redo; the position steps over it.
        history_.Push(PreparedState());
        history_.PopUndo();
    }
    std::optional<TSnapshot> state = history_.PopUndo();
    if (!state) return;
    skipSnapshot_ = true;
    book_.RestoreState(*state);
    // Loading reports a change only while Modified was off; either way nothing is left to skip.
    skipSnapshot_ = false;
    book_.SetModified(false);
    before_ = std::move(*state);
    RefreshGrid();
}

void TMDIChild::Redo()
{
    std::optional<TSnapshot> state = history_.PopRedo();
    if (!state) return;
    skipSnapshot_ = true;
    book_.RestoreState(*state);
    skipSnapshot_ = false;
    book_.SetModified(false);
    before_ = std::move(*state);
    RefreshGrid();
}

bool TMDIChild::HasControlObjects() const
{
    for (int32_t id = book_.GetFirstObject(); id != 0; id = book_.GetNextObject(id)) {
        switch (book_.GetObjectType(id)) {
        case grid::goChart:
        case grid::goButton:
        case grid::goCheckBox:
        case grid::goComboBox:
            return true;
        default:
            break;
        }
    }
    return false;
}

bool TMDIChild::SaveAs(const std::string& fileName, int32_t fileType)
{
    const std::string name = SavedNameForType(fileName, fileType);
    // The name given is the caller's own; one the type's extension made was named to nobody.
    if (name != fileName && !MayReplace(name)) return false;
    return WriteAs(name, fileType);
}

bool TMDIChild::MayReplace(const std::string& name)
{
    std::error_code error;
    if (!std::filesystem::exists(name, error)) return true;
    // No is the default: a hurried Enter keeps the file on disk.
    return Dialogs().MessageBox(this, name + " już istnieje.\r\nCzy chcesz go zastąpić?", "Zapisz jako",
                                TMsgIcon::Warning, TMsgButtons::YesNoDefaultNo) == TMsgResult::Yes;
}

bool TMDIChild::MayDropPassword()
{
    if (!OpenedWithPassword) return true;
    std::string text = kUnencryptedSaveMessage;
    text.replace(text.find("%s"), 2, caption_);
    // No is the default: a hurried Enter keeps the file on disk as it is.
    return Dialogs().MessageBox(this, text, kUnencryptedSaveCaption, TMsgIcon::Warning,
                                TMsgButtons::YesNoDefaultNo) == TMsgResult::Yes;
}

bool TMDIChild::MayDropObjects(const std::string& name)
{
    if (DroppedObjects.empty()) return true;
    if (droppedAsked_ && !SameFile(name, DroppedObjectsFile)) return true;
    std::string text = kDroppedObjectsSaveMessage;
    text.replace(text.find("%s"), 2, DroppedObjects);
    // No is the default: a hurried Enter keeps the objects in the file on disk.
    return Dialogs().MessageBox(this, text, kDroppedObjectsCaption, TMsgIcon::Warning, TMsgButtons::YesNoDefaultNo) ==
        TMsgResult::Yes;
}

bool TMDIChild::MaySaveFormulasAsValues()
{
    std::vector<std::u16string> cells;
    for (const auto& [row, cellsOfRow] : book_.ActiveSheet().Rows)
        for (const auto& [col, cell] : cellsOfRow)
            if (cell.Kind == grid::ECellKind::Formula) cells.push_back(book_.FormatCellRef(row, col, false));
    if (cells.empty()) return true;
    std::string text = kFormulasAsValuesQuestion;
    text.replace(text.find("%s"), 2, CellList(cells));
    // No is the default: a hurried Enter keeps the file on disk as it is.
    return Dialogs().MessageBox(this, text, kWarningCaption, TMsgIcon::Warning, TMsgButtons::YesNoDefaultNo) ==
        TMsgResult::Yes;
}

bool TMDIChild::WriteAs(const std::string& name, int32_t fileType)
{
    if (!MayDropPassword()) return false;
    if (!MayDropObjects(name)) return false;
    // Text keeps only the active sheet too, as Excel 4.0 does.
    if ((fileType == ftExcel4 || fileType == ftText) && book_.GetNumSheets() > 1) {
        if (Dialogs().MessageBox(this,
                                 "Wybrany format pliku nie obsługuje skoroszytów, które zawierają wiele arkuszy.\r\n"
                                 "Aby zapisać tylko aktywny arkusz, kliknij przycisk OK.",
                                 kWarningCaption, TMsgIcon::None, TMsgButtons::OkCancel) != TMsgResult::Ok)
            return false;
    }
    // The grid's own format and both .xls types keep every object of the sheets they write (the
    // one-sheet type's lost sheets are warned of above); only text keeps none.
    if (fileType == ftText && HasControlObjects()) {
        if (Dialogs().MessageBox(
                this,
                "Wybrany format pliku nie obsługuje zapisu obiektów. Wybierz format .vts i spróbuj ponownie "
                "zapisać dokument. Jeśli będziesz kontynuował zapis dokumentu w obecnym formacie, niektóre "
                "obiekty zostaną utracone.\r\n\r\nCzy kontynuować operację?",
                kWarningCaption, TMsgIcon::None, TMsgButtons::YesNo) != TMsgResult::Yes)
            return false;
    }
    if (fileType == ftText && !MaySaveFormulasAsValues()) return false;
    try {
        // The grid writes a new file and replaces the old one only once it is whole.
        book_.SaveFile(name, GridFileCode(fileType));
    } catch (const std::exception& e) {
        ShowSaveFailure(name, e);
        return false;
    }
    if (!book_.FormulasSavedAsValues().empty()) {
        std::string message = kFormulasSavedAsValuesMessage;
        message.replace(message.find("%s"), 2, CellList(book_.FormulasSavedAsValues()));
        Dialogs().MessageBox(this, message, kWarningCaption, TMsgIcon::Warning, TMsgButtons::Ok);
    }
    OpenedWithPassword = false;
    SaveAsksName = false;
    fileType_ = fileType;
    droppedAsked_ = true;
    // The file that held them holds them no more: nothing is left to lose.
    if (SameFile(name, DroppedObjectsFile)) DroppedObjects.clear();
    if (FileSaved) FileSaved(name);
    FileName = name;
    SetCaption(WithoutFolder(name));
    SetModifiedMark(false);
    // The next change sets the mark again, however soon it comes.
    book_.SetModified(false);
    return true;
}

bool TMDIChild::Save()
{
    std::error_code error;
    const bool exists = !FileName.empty() && std::filesystem::is_regular_file(FileName, error);
    // The name is the file's own, written last in the type the user chose then (or opened as
    // it is): Save writes that type again under it.
    if (!SaveAsksName && exists && FileName.find('/') != std::string::npos)
        return WriteAs(FileName, fileType_ != 0 ? fileType_ : FileTypeFromExt(FileName));
    return SaveAsDialog();
}

bool TMDIChild::SaveAsDialog()
{
    TFileQuestion question;
    question.Title = "Zapisz jako";
    question.Filter = kSaveFilter;
    question.FilterIndex = FileTypeFromExt(FileName);
    question.FileName = FileName;
    // The dialog asks about the name typed; the name written may have the type's extension
    // added: the question whether to replace a file is asked here, of the name written.
    question.OverwritePrompt = false;
    for (;;) {
        const std::string ext = ExtractExt(question.FileName);
        question.FileName.resize(question.FileName.size() - ext.size());
        question.DefaultExt = FileTypeExt(question.FilterIndex).substr(1);
        std::optional<std::string> chosen = Dialogs().SaveFile(this, question);
        if (!chosen) return false;
        // The dialog has settled the type by the extension typed; a name of an extension no
        // type lists keeps it, as typed, unless it names another program's format.
        const std::string name = SavedNameForType(*chosen, question.FilterIndex);
        if (MayReplace(name)) return WriteAs(name, question.FilterIndex);
        // No: the dialog again, with the name written proposed without the type's extension.
        question.FileName = name;
    }
}

void TMDIChild::ShowError(const std::string& message)
{
    Dialogs().MessageBox(this, message, kAppTitle, TMsgIcon::Error, TMsgButtons::Ok);
}

void TMDIChild::ShowSaveFailure(const std::string& name, const std::exception& failure)
{
    // The grid's own refusals are said in Polish already; what the file classes gave is
    // technical text, worded for the user (a full disk: "Brak miejsca na dysku.").
    const auto* grid = dynamic_cast<const grid::EGridError*>(&failure);
    const std::string technical = grid ? grid->Details() : failure.what();
    if (grid && technical.empty()) {
        ShowError(failure.what());
        return;
    }
    Dialogs().MessageBox(this, "Nie można zapisać pliku \"" + name + "\".\n" + UserFailureReason(technical), kAppTitle,
                         TMsgIcon::Error, TMsgButtons::Ok, technical);
}

void TMDIChild::GridSelChange()
{
    if (!book_.GetRepaint()) return;
    if (SelectionChanged) SelectionChanged();
    if (!control_->Grid()->hasFocus()) return;
    FindRow = book_.GetRow();
    FindCol = std::min(std::max(book_.GetRowLastCol(FindRow), book_.GetMinCol()), book_.GetCol());
}

void TMDIChild::GridTopLeftChanged()
{
    const int32_t zoom = book_.GetViewScale();
    if (zoom == lastZoom_) return;
    lastZoom_ = zoom;
    if (ZoomChanged) ZoomChanged(zoom);
}

void TMDIChild::CreateContextMenu(const std::function<QAction*(const char*)>& action)
{
    pm_ = new QMenu(this);
    pm_->setObjectName("pm");
    auto add = [&](QMenu* menu, const char* name) {
        if (QAction* a = action(name)) menu->addAction(a);
    };
    pmObject_ = pm_->addMenu("Obiekt");
    pmObject_->setObjectName("pmObject");
    add(pmObject_, "aobjName");
    add(pmObject_, "aobjProp");
    grid::TGridWidget* grid = control_->Grid();
    QAction* remove = pmObject_->addAction("Usuń", grid, [grid] { grid->DeleteSelection(); });
    remove->setObjectName("pmDelete");
    QAction* edit = pm_->addAction("Edytuj tekst komórki", grid, [grid] { grid->EditSelection(); });
    edit->setObjectName("pmEditCell");
    pm_->addSeparator();
    add(pm_, "insertFormula");
    add(pm_, "SelectAll");
    pm_->addSeparator();
    for (const char* name : {"EditCut1", "EditCopy1", "EditPaste1", "editClearDlg"}) add(pm_, name);
    pm_->addSeparator();
    add(pm_, "editDeleteRow");
    add(pm_, "editDeleteCol");
    grid->ContextMenu = [this](const QPoint& at) {
        PreparePopup();
        pm_->popup(at);
    };
}

void TMDIChild::PreparePopup()
{
    pmObject_->menuAction()->setVisible(book_.GetSelectedObjectCount() > 0);
}

bool TMDIChild::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        // The timer groups the changes of one action (a border drag reports many); the next key
        // or click is another action, and its change a step of its own however soon it comes.
        // A command stops the timer while it runs, so a key in its dialog changes nothing here.
        if (modTim_.isActive()) {
            modTim_.stop();
            book_.SetModified(false);
        }
        return QWidget::eventFilter(watched, event);
    default:
        break;
    }
    if (event->type() != QEvent::Wheel || watched != control_->Grid()->viewport())
        return QWidget::eventFilter(watched, event);
    const int32_t delta = static_cast<QWheelEvent*>(event)->angleDelta().y();
    // A sideways turn scrolls the columns as the grid does.
    if (delta == 0) return QWidget::eventFilter(watched, event);
    // Fine-stepping wheels send parts of a notch: they add up to one.
    wheelRest_ += delta;
    const int32_t notches = wheelRest_ / 120;
    wheelRest_ -= notches * 120;
    // The active cell moves within the sheet and is scrolled into view.
    grid::TGridWidget* grid = control_->Grid();
    if (notches != 0 && !(grid->IsEditing() && !grid->CommitEdit())) grid->StepActive(-notches * 5, 0);
    return true;
}

void TMDIChild::closeEvent(QCloseEvent* event)
{
    if (Opening) {
        event->ignore();
        return;
    }
    // A save that did not happen asks again.
    for (;;) {
        switch (AskToSave()) {
        case TSaveAnswer::Saved:
            event->accept();
            return;
        case TSaveAnswer::Drop:
            SetModifiedMark(false);
            event->accept();
            return;
        case TSaveAnswer::Cancel:
            event->ignore();
            return;
        case TSaveAnswer::NotSaved:
            break;
        }
    }
}

TMDIChild::TSaveAnswer TMDIChild::AskToSave()
{
    // What is being typed is part of the workbook asked about; a refused entry stays.
    if (!control_->Grid()->CommitEdit()) return TSaveAnswer::Cancel;
    if (!modifiedMark_) return TSaveAnswer::Saved;
    switch (Dialogs().MessageBox(this, "Czy zapisać zmiany w \"" + FileName + "\"?", kAppTitle, TMsgIcon::Question,
                                 TMsgButtons::YesNoCancel)) {
    case TMsgResult::Yes:
        // A failed save has shown why and changed nothing.
        return Save() && !modifiedMark_ ? TSaveAnswer::Saved : TSaveAnswer::NotSaved;
    case TMsgResult::No:
        return TSaveAnswer::Drop;
    default:
        return TSaveAnswer::Cancel;
    }
}

}  // namespace ov::rubrikant
