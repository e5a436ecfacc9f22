/*
 * Walks a folder for files that fit a set of masks, reads the text of each through a callback and
 * lists those whose text satisfies the query. Searching and opening ticked hits both run in the
 * GUI thread: SetBusy locks the inputs, StopAsked lets events through between steps, and Esc or a
 * close request sets stop_, which ends the loop. The list widget is the only record of the hits,
 * path as item text and tick as the mark for opening, so the commands read file names back from
 * it. The constructor ends by restoring the stored settings, and done() saves them.
 */
#include "lirna/file_finder.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <set>

#include "platform/core/exception.h"
#include "platform/core/string_list.h"
#include "platform/core/unicode.h"
#include "platform/qt/common_dialogs.h"
#include "platform/qt/cursor_table.h"
#include "platform/qt/desktop_opener.h"
#include "platform/sys/special_folders.h"
#include "suite/find_files.h"
#include "suite/store.h"

namespace ov::lirna {

namespace {

// Store and Restore must use the same section and key names, or the saved settings are not found
// again.
constexpr const char* kFinderSection = "FileFinder";
constexpr const char* kCaption = "Wyszukiwarka plików";
constexpr const char* kBusyCaption = "Trwa wyszukiwanie. Aby zatrzymać naciśnij klawisz ESC.";
// Extensions the editor opens itself; any other file goes to the desktop.
constexpr const char* kEditorExtensions = ".txt.ini.log.rtf.doc.htm.html.php.php3.wps.wpd.wri.htx.otx.otm";
// Milliseconds between two looks at the events while the work runs.
constexpr qint64 kEventsIntervalMs = 40;
// The list holds at most this many entries before a typed mask goes.
constexpr int kMaxFileTypes = 20;

QString Q(const std::string& text)
{
    return QString::fromStdString(text);
}

// A search's candidates: each file once, in the order first found.
std::vector<std::string> UniqueFiles(const TStringList& files)
{
    std::vector<std::string> unique;
    // The set only answers whether a path was seen; the vector keeps the order, which a set alone
    // would lose to sorting.
    std::set<std::string> seen;
    for (int32_t i = 0; i < files.Count(); ++i)
        if (seen.insert(files[i]).second) unique.push_back(files[i]);
    return unique;
}

}  // namespace

// "Dokument HTML (*.htm; *.html;  *.htx; *.otx)" gives the four masks between the brackets; a
// typed "*.txt;*.log" has no brackets and is split whole. Blank text gives no masks, and Search
// then walks nothing.
std::vector<std::string> FileTypeMasks(const std::string& fileType)
{
    auto split = [](const std::string& text) {
        std::vector<std::string> masks;
        std::string mask;
        // The added ";" ends the last mask, which would otherwise stay in the buffer. Runs of
        // separators, such as "; ", yield no empty masks.
        for (char c : text + ";") {
            if (c == ';' || c == ' ' || c == '\t') {
                if (!mask.empty()) masks.push_back(mask);
                mask.clear();
            } else {
                mask += c;
            }
        }
        return masks;
    };
    const size_t open = fileType.find('(');
    const size_t close = fileType.find(')');
    if (open != std::string::npos && close != std::string::npos && close > open) {
        std::vector<std::string> masks = split(fileType.substr(open + 1, close - open - 1));
        // Brackets with nothing between them fall through, and the whole text is split instead.
        if (!masks.empty()) return masks;
    }
    // Typed masks stand without brackets, several separated by ";".
    return split(fileType);
}

bool OpensInEditor(const std::string& fileName)
{
    const std::string extension = std::filesystem::path(fileName).extension().string();
    // The test for an empty extension matters: find("") succeeds at position 0, so a file such as
    // "README" would otherwise count as an editor file.
    return !extension.empty() && std::string_view(kEditorExtensions).find(extension) != std::string_view::npos;
}

// Errors never throw here: a missing file gives false. The regular-file test comes first because
// folders usually carry the execute bit too.
bool CouldStartProgram(const std::string& fileName)
{
    if (SameAscii(std::filesystem::path(fileName).extension().string(), ".desktop")) return true;
    std::error_code error;
    return std::filesystem::is_regular_file(fileName, error) && ::access(fileName.c_str(), X_OK) == 0;
}

// The last entry has to stay last: FileTypeChosen and Restore know it by its position, as the one
// that asks for typed masks. RememberMask relies on the number of entries, 13, to find where the
// typed masks end, and Restore looks for "Portable" in the PDF entry.
const std::vector<std::string>& FixedFileTypes()
{
    static const std::vector<std::string> types = {
        "Wszystkie dokumenty tekstowe (*.rtf; *.doc; *.wri; *.txt; *.htm; *.html; *.htx; *.pdf; *.otm; *.wpd; *.wps)",
        "Word 6.0/95 dla Windows & Macintosh (*.doc)",
        "Word 97-2003  (*.doc)",
        "Rich Text Format (*.rtf)",
        "Pliki tekstowe (*.txt)",
        "Windows Write (*.wri)",
        "Dokument HTML (*.htm; *.html;  *.htx; *.otx)",
        "Works 2000 (*.wps)",
        "WordPerfect 5.x (*.doc)",
        "WordPerfect 6.x (*.wpd; *.doc)",
        "Portable Document Format (*.pdf)",
        "Wszystkie pliki (*.*)",
        "Własne - wprowadź maski plików oddzielone średnikami",
    };
    return types;
}

// Every widget has the dialog as its parent, so Qt deletes them with it. Members are initialised
// in the order the class declares them, and since Qt's default tab order follows creation, that
// order is also the order of the Tab key.
TfFileFinder::TfFileFinder(TOpenFileCallback openFile, TGetTextCallback getText, QWidget* parent)
    : QDialog(parent),
      openFile_(std::move(openFile)),
      getText_(std::move(getText)),
      query_(new QLineEdit(this)),
      folder_(new QLineEdit(this)),
      browse_(new QToolButton(this)),
      fileTypes_(new QComboBox(this)),
      subdirs_(new QCheckBox(QString::fromUtf8("Podkatalogi"), this)),
      progress_(new QProgressBar(this)),
      results_(new QListWidget(this)),
      popup_(new QMenu(this)),
      find_(new QPushButton(QString::fromUtf8("Szukaj"), this)),
      openSelected_(new QPushButton(QString::fromUtf8("Otwórz zaznaczone"), this)),
      deselectAll_(new QPushButton(QString::fromUtf8("Odznacz wszystkie"), this))
{
    setObjectName("fFileFinder");
    setWindowTitle(QString::fromUtf8(kCaption));
    query_->setObjectName("eQuery");
    query_->setText(QString::fromUtf8("szukane słowo OR \"cała fraza\""));
    query_->setToolTip(QString::fromUtf8("Szukane słowo lub fraza\nDozwolone operatory logiczne: AND, OR, NOT"));
    folder_->setObjectName("de");
    folder_->setText(Q(HomeFolder()));
    browse_->setObjectName("deButton");
    browse_->setText("...");
    // A cancelled choice returns nothing and leaves the folder as it was.
    connect(browse_, &QToolButton::clicked, this, [this] {
        if (auto folder = Dialogs().SelectFolder(this, "Katalog", folder_->text().toStdString()))
            folder_->setText(Q(*folder));
    });
    fileTypes_->setObjectName("cbFileTypes");
    // Without this Qt would add typed text to the list itself when Return is pressed; RememberMask
    // does that instead, at the top and within a limit.
    fileTypes_->setInsertPolicy(QComboBox::NoInsert);
    fileTypes_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    fileTypes_->setMinimumContentsLength(40);
    // activated comes only from a choice by the user, so the setCurrentIndex calls in Restore,
    // RememberMask and FileTypeChosen do not come back here.
    connect(fileTypes_, qOverload<int>(&QComboBox::activated), this, [this](int index) { FileTypeChosen(index); });
    subdirs_->setObjectName("cbSubdirs");
    subdirs_->setChecked(true);
    progress_->setObjectName("pb");
    progress_->setTextVisible(false);
    results_->setObjectName("lbresults");
    results_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    results_->setContextMenuPolicy(Qt::CustomContextMenu);
    popup_->setObjectName("pmResults");
    QAction* open = popup_->addAction(QString::fromUtf8("Otwórz"));
    open->setObjectName("miOpen");
    connect(open, &QAction::triggered, this, [this] { OpenCurrent(); });
    QAction* folder = popup_->addAction(QString::fromUtf8("Przejdź do katalogu"));
    folder->setObjectName("miGoToFolder");
    connect(folder, &QAction::triggered, this, [this] { GoToFolder(); });
    QAction* remove = popup_->addAction(QString::fromUtf8("Usuń plik"));
    remove->setObjectName("miDeleteFile");
    connect(remove, &QAction::triggered, this, [this] { DeleteCurrent(); });
    // A double click or Return on a hit opens it.
    connect(results_, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
        if (!busy_ && item != nullptr) OpenOne(item->text().toStdString());
    });
    // A right click on an unselected hit selects it first, since the commands act on the selection
    // and not on the place clicked. A click on blank space keeps the selection, and with nothing
    // selected no menu appears. The point is in viewport coordinates, so the viewport maps it to
    // the screen.
    connect(results_, &QWidget::customContextMenuRequested, this, [this](const QPoint& point) {
        if (busy_) return;
        if (QListWidgetItem* item = results_->itemAt(point)) {
            if (!item->isSelected()) results_->setCurrentItem(item);
        }
        if (results_->selectedItems().isEmpty()) return;
        popup_->popup(results_->viewport()->mapToGlobal(point));
    });
    find_->setObjectName("bFind");
    openSelected_->setObjectName("bOpenSelected");
    deselectAll_->setObjectName("bDeselectAll");
    // Enter is the dialog's own (it starts the search), not a focused button's.
    for (QPushButton* button : {find_, openSelected_, deselectAll_}) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }
    openSelected_->setEnabled(false);
    deselectAll_->setEnabled(false);
    connect(find_, &QPushButton::clicked, this, [this] { Search(); });
    connect(openSelected_, &QPushButton::clicked, this, [this] { OpenSelected(); });
    connect(deselectAll_, &QPushButton::clicked, this, [this] { DeselectAll(); });

    auto* status = new QStatusBar(this);
    status->setObjectName("StatusBar");
    status->setSizeGripEnabled(false);
    for (int i = 0; i < 3; ++i) {
        panels_[i] = new QLabel(this);
        panels_[i]->setObjectName(QString("StatusPanel%1").arg(i));
        status->addWidget(panels_[i], 1);
    }
    panels_[0]->setText(QString::fromUtf8("Plików wejściowych: 0"));
    panels_[1]->setText(QString::fromUtf8("Plików znalezionych: 0"));
    panels_[2]->setText(QString::fromUtf8("Czas wyszukiwania: 0.000 sek."));

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QString::fromUtf8("Szukaj:"), this), 0, 0);
    grid->addWidget(query_, 0, 1, 1, 2);
    grid->addWidget(new QLabel(QString::fromUtf8("Katalog:"), this), 1, 0);
    grid->addWidget(folder_, 1, 1);
    grid->addWidget(browse_, 1, 2);
    grid->addWidget(new QLabel(QString::fromUtf8("Typy plików:"), this), 2, 0);
    grid->addWidget(fileTypes_, 2, 1, 1, 2);
    grid->setColumnStretch(1, 1);
    auto* searchRow = new QHBoxLayout;
    searchRow->addWidget(subdirs_);
    searchRow->addWidget(progress_, 1);
    searchRow->addWidget(find_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(openSelected_);
    buttons->addWidget(deselectAll_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(searchRow);
    layout->addWidget(results_, 1);
    layout->addLayout(buttons);
    layout->addWidget(status);
    resize(640, 460);
    // Comes last, because it fills widgets set up above and replaces the defaults for size,
    // folder, query and subfolders.
    Restore();
}

TfFileFinder::~TfFileFinder()
{
    // Qt ignores the removal of a filter that is not installed, so this also holds for a window
    // that is not busy.
    qApp->removeEventFilter(this);
}

std::vector<std::string> TfFileFinder::Results() const
{
    std::vector<std::string> files;
    for (int i = 0; i < results_->count(); ++i) files.push_back(results_->item(i)->text().toStdString());
    return files;
}

// Also called by Restore, with -1 when no entry was current. Clearing the text of the last entry
// keeps its own words from being split into masks.
void TfFileFinder::FileTypeChosen(int index)
{
    // The last entry asks for masks to be typed; any other is chosen as it stands.
    if (index < 0 || index == fileTypes_->count() - 1) {
        // The combo box has a text field only while editable, so this precedes clearEditText,
        // which does nothing otherwise.
        fileTypes_->setEditable(true);
        fileTypes_->setInsertPolicy(QComboBox::NoInsert);
        fileTypes_->setCurrentIndex(-1);
        fileTypes_->clearEditText();
        fileTypes_->setFocus();
    } else {
        fileTypes_->setEditable(false);
        fileTypes_->setCurrentIndex(index);
    }
}

// Puts newly typed masks at the top of the list, where the next search finds them as an ordinary
// entry. Text already in the list, which includes any fixed entry chosen, changes nothing.
void TfFileFinder::RememberMask()
{
    const QString text = fileTypes_->currentText().trimmed();
    if (text.isEmpty() || fileTypes_->findText(text, Qt::MatchExactly) >= 0) return;
    const int fixed = int(FixedFileTypes().size());
    // With 13 fixed entries the list grows to 21, which is 8 typed masks. At 21 the entry at 21 -
    // 13 - 1 = 7 goes, the typed mask lowest in the list, and the insertion brings the count back
    // to 21.
    if (fileTypes_->count() > kMaxFileTypes && fileTypes_->count() > fixed)
        fileTypes_->removeItem(fileTypes_->count() - fixed - 1);
    fileTypes_->insertItem(0, text);
    fileTypes_->setCurrentIndex(0);
}

// Calls must come in pairs, true then false, because the override cursor is a stack in Qt: an
// unmatched call would leave the hourglass standing. Search and OpenSelected ensure this with a
// local object whose destructor makes the second call.
void TfFileFinder::SetBusy(bool busy)
{
    busy_ = busy;
    for (QWidget* input : std::initializer_list<QWidget*> {query_, folder_, browse_, fileTypes_, subdirs_, find_,
                                                           openSelected_, deselectAll_, results_})
        input->setEnabled(!busy);
    if (busy) {
        // A stop asked for in an earlier run must not end this one.
        stop_ = false;
        started_ = QDateTime::currentMSecsSinceEpoch();
        // Zero makes the first StopAsked let events through at once, so the locked inputs are
        // shown without waiting for the interval.
        lastEvents_ = 0;
        // Esc reaches this window through the application while the work lets events through.
        qApp->installEventFilter(this);
        QApplication::setOverrideCursor(CursorShape(crHourGlass));
    } else {
        qApp->removeEventFilter(this);
        QApplication::restoreOverrideCursor();
        // The loop above has just enabled these two along with the rest; they stay enabled only
        // when there are hits to act on.
        openSelected_->setEnabled(results_->count() > 0);
        deselectAll_->setEnabled(results_->count() > 0);
    }
}

void TfFileFinder::ShowElapsed()
{
    // 1534 ms are shown as "1.534".
    const double seconds = double(QDateTime::currentMSecsSinceEpoch() - started_) / 1000.0;
    panels_[2]->setText(QString::fromUtf8("Czas wyszukiwania: %1 sek.").arg(seconds, 0, 'f', 3));
}

// The loops call this between steps, and it is here that Esc and close requests reach the window
// during the work. Handlers can therefore run in the middle of Search or OpenSelected, which is
// why both return at once when busy_ is set.
bool TfFileFinder::StopAsked()
{
    // Events are let through a few dozen times a second: often enough for Esc and the status
    // panels, rarely enough that a folder of small files is not slowed by repainting.
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    if (now - lastEvents_ >= kEventsIntervalMs) {
        lastEvents_ = now;
        QCoreApplication::processEvents();
    }
    return stop_;
}

// Works in two passes: first the candidates of every mask are gathered, then each file is read and
// matched. A stop in the first pass leaves the list empty; a stop in the second keeps the hits
// found so far.
void TfFileFinder::Search()
{
    if (busy_) return;
    // Has to run before the masks are read below, as it may change the current entry.
    RememberMask();
    progress_->setRange(0, 1);
    progress_->setValue(0);
    panels_[0]->setText(QString::fromUtf8("Plików wejściowych: 0"));
    panels_[1]->setText(QString::fromUtf8("Plików znalezionych: 0"));
    panels_[2]->setText(QString::fromUtf8("Czas wyszukiwania: 0.000 sek."));
    setWindowTitle(QString::fromUtf8(kBusyCaption));
    results_->clear();
    SetBusy(true);
    // The destructor unlocks the window on every way out: the early returns, a stop, and an
    // exception from the walk or the query.
    struct TDone {
        TfFileFinder* form;
        ~TDone()
        {
            form->SetBusy(false);
            form->setWindowTitle(QString::fromUtf8(kCaption));
        }
    } done {this};

    const std::string folder = folder_->text().toStdString();
    TStringList candidates;
    int32_t considered = 0;
    for (const std::string& mask : FileTypeMasks(fileTypes_->currentText().toStdString())) {
        // Carries the stop out of the callback, so that the masks still to come are not walked
        // either.
        bool stopped = false;
        FindFilesRecursive(
            folder, candidates, mask,
            [&] {
                considered = candidates.Count();
                panels_[0]->setText(QString::fromUtf8("Plików wejściowych: %1").arg(considered));
                ShowElapsed();
                stopped = StopAsked();
                return !stopped;
            },
            subdirs_->isChecked());
        if (stopped) return;
    }
    // All masks add to one list, so a file that fits two of them can stand there twice. The panel
    // then changes from the raw count to the count of distinct files.
    const std::vector<std::string> files = UniqueFiles(candidates);
    panels_[0]->setText(QString::fromUtf8("Plików wejściowych: %1").arg(files.size()));

    const TFinderQuery query = ParseQuery(query_->text().toStdString());
    // A query without terms ends here, before any file is read; the first panel still shows how
    // many files were considered.
    if (!query.HasTerms()) return;
    // The maximum is at least 1 because Qt shows a range of 0 to 0 as an endless busy bar.
    progress_->setRange(0, std::max<int>(1, int(files.size())));
    int found = 0;
    for (size_t i = 0; i < files.size(); ++i) {
        if (StopAsked()) break;
        // Declared inside the loop, so no text is carried over from the file before.
        std::string text;
        try {
            getText_(files[i], text);
        } catch (const std::exception&) {
            // A file that cannot be read has no text to match; the search goes on.
            text.clear();
        }
        if (query.MatchesText(text)) {
            auto* item = new QListWidgetItem(Q(files[i]), results_);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            // Hits start ticked, so OpenSelected opens them all unless the user unticks some.
            item->setCheckState(Qt::Checked);
            ++found;
        }
        panels_[1]->setText(QString::fromUtf8("Plików znalezionych: %1").arg(found));
        ShowElapsed();
        progress_->setValue(int(i) + 1);
    }
}

// The order of the tests decides: a .txt file with the execute bit still opens in the editor,
// while a .pdf with that bit is refused, because only files outside the editor's extensions reach
// the second test.
void TfFileFinder::OpenOne(const std::string& fileName)
{
    if (OpensInEditor(fileName)) {
        try {
            openFile_(fileName);
        } catch (const std::exception& error) {
            // One file that cannot be opened does not end the opening of the others.
            Dialogs().MessageBox(this, error.what(), kCaption, TMsgIcon::Error);
        }
    } else if (CouldStartProgram(fileName)) {
        // A search result is a document to read, never a program to run.
        Dialogs().MessageBox(this, "Plik \"" + fileName + "\" jest programem i nie zostanie uruchomiony.", kCaption,
                             TMsgIcon::Warning);
    } else {
        DesktopOpener().OpenFile(fileName);
    }
}

// Goes by the ticks, not by the highlighted rows. Each file loses its tick once OpenOne returns,
// even when it was refused or failed with a message, so after a stop a second run goes on with the
// files still ticked.
void TfFileFinder::OpenSelected()
{
    if (busy_) return;
    progress_->setRange(0, std::max(1, results_->count()));
    progress_->setValue(0);
    SetBusy(true);
    struct TDone {
        TfFileFinder* form;
        ~TDone() { form->SetBusy(false); }
    } done {this};
    for (int i = 0; i < results_->count(); ++i) {
        if (StopAsked()) break;
        QListWidgetItem* item = results_->item(i);
        if (item->checkState() == Qt::Checked) {
            OpenOne(item->text().toStdString());
            item->setCheckState(Qt::Unchecked);
        }
        progress_->setValue(i + 1);
    }
}

// Clears the ticks only; the highlighted rows, on which the popup's commands act, stay as they
// are.
void TfFileFinder::DeselectAll()
{
    for (int i = 0; i < results_->count(); ++i) results_->item(i)->setCheckState(Qt::Unchecked);
}

void TfFileFinder::OpenCurrent()
{
    const QList<QListWidgetItem*> selected = results_->selectedItems();
    if (!selected.isEmpty()) OpenOne(selected.first()->text().toStdString());
}

void TfFileFinder::GoToFolder()
{
    const QList<QListWidgetItem*> selected = results_->selectedItems();
    if (selected.isEmpty()) return;
    // "/home/a/x.doc" hands "/home/a" to the desktop. A folder needs none of OpenOne's tests, so
    // the opener is called directly.
    DesktopOpener().OpenFile(std::filesystem::path(selected.first()->text().toStdString()).parent_path().string());
}

void TfFileFinder::DeleteCurrent()
{
    const QList<QListWidgetItem*> selected = results_->selectedItems();
    if (selected.isEmpty()) return;
    QListWidgetItem* item = selected.first();
    const std::string fileName = item->text().toStdString();
    // "No" is the default button, so a stray Return deletes nothing.
    if (Dialogs().MessageBox(this, "Czy usunąć plik: \"" + fileName + "\" ?", "Usuwanie  pliku", TMsgIcon::Warning,
                             TMsgButtons::YesNoDefaultNo) != TMsgResult::Yes)
        return;
    std::error_code error;
    // A file that is already gone is no error for this overload: the call returns false with the
    // error clear, and the hit leaves the list as if it had been deleted here.
    std::filesystem::remove(fileName, error);
    if (error) {
        Dialogs().MessageBox(this, "Nie można usunąć pliku \"" + fileName + "\": " + error.message(), kCaption,
                             TMsgIcon::Error);
        return;
    }
    // Only the deleted file leaves the list; other selected results stay.
    delete item;
    openSelected_->setEnabled(results_->count() > 0);
    deselectAll_->setEnabled(results_->count() > 0);
}

void TfFileFinder::keyPressEvent(QKeyEvent* event)
{
    // Return in the list of hits opened the hit: it starts no new search.
    if (find_->isEnabled() && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        !results_->hasFocus()) {
        Search();
        return;
    }
    // QDialog would close the window on Esc; during the work the key only means stop.
    if (event->key() == Qt::Key_Escape && !find_->isEnabled()) return;
    QDialog::keyPressEvent(event);
}

void TfFileFinder::closeEvent(QCloseEvent* event)
{
    // A window closed during the work asks it to stop first.
    if (busy_) {
        stop_ = true;
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

// Installed on the application, so it sees the key before the widget it was meant for; that
// matters because the window's own inputs are disabled during the work. Returning true keeps the
// key from going further, so it does not also close the dialog.
bool TfFileFinder::eventFilter(QObject* watched, QEvent* event)
{
    if (busy_ && event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        stop_ = true;
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TfFileFinder::Restore()
{
    std::vector<std::string> types;
    const int32_t count = StoreReadInteger("FileTypesCount", kFinderSection, 0, true);
    bool portable = false;
    // Reads at most 21 entries, the most RememberMask lets the list reach, whatever count is
    // stored.
    for (int32_t i = 0; i < count && i < kMaxFileTypes + 1; ++i) {
        types.push_back(StoreReadString("FileType" + std::to_string(i), kFinderSection, ""));
        // The PDF entry serves as the mark of a usable list: without "Portable" in any entry, the
        // stored list and its index are both dropped.
        portable = portable || types.back().find("Portable") != std::string::npos;
    }
    int32_t index = StoreReadInteger("FileTypeIndex", kFinderSection, 0, false);
    // A list stored by another version, or none, gives way to the fixed entries.
    if (!portable) {
        types = FixedFileTypes();
        index = 0;
    }
    for (const std::string& type : types) fileTypes_->addItem(Q(type));
    // An index of -1, stored when no entry was current, or one at or past the last entry leads to
    // an empty field for typing masks; other values select their entry.
    if (index >= 0 && index < fileTypes_->count() - 1) {
        fileTypes_->setCurrentIndex(index);
    } else {
        FileTypeChosen(index < 0 ? -1 : fileTypes_->count() - 1);
    }
    subdirs_->setChecked(StoreReadBool("Subdirs", kFinderSection, subdirs_->isChecked()));
    const std::string folder = StoreReadString("Folder", kFinderSection, "");
    if (!folder.empty()) folder_->setText(Q(folder));
    const std::string query = StoreReadString("Query", kFinderSection, "");
    if (!query.empty()) query_->setText(Q(query));
    const int32_t width = StoreReadInteger("Width", kFinderSection, 0, true);
    const int32_t height = StoreReadInteger("Height", kFinderSection, 0, true);
    // Zero means that no size was stored; the default size then stands and the position is left
    // alone too.
    if (width > 0 && height > 0) {
        resize(width, height);
        move(StoreReadInteger("Left", kFinderSection, x(), false), StoreReadInteger("Top", kFinderSection, y(), false));
    }
}

// Writes the whole list, fixed entries included, in the form Restore reads back: a count, then one
// numbered key for each entry. Typed masks above the fixed entries thus keep their places, and the
// index stays valid.
void TfFileFinder::Store() const
{
    StoreWriteInteger(fileTypes_->count(), "FileTypesCount", kFinderSection);
    for (int i = 0; i < fileTypes_->count(); ++i)
        StoreWriteString(fileTypes_->itemText(i).toStdString(), "FileType" + std::to_string(i), kFinderSection);
    StoreWriteInteger(fileTypes_->currentIndex(), "FileTypeIndex", kFinderSection);
    StoreWriteBool(subdirs_->isChecked(), "Subdirs", kFinderSection);
    StoreWriteString(folder_->text().toStdString(), "Folder", kFinderSection);
    StoreWriteString(query_->text().toStdString(), "Query", kFinderSection);
    StoreWriteInteger(x(), "Left", kFinderSection);
    StoreWriteInteger(y(), "Top", kFinderSection);
    StoreWriteInteger(width(), "Width", kFinderSection);
    StoreWriteInteger(height(), "Height", kFinderSection);
}

// Esc and the window's close button both arrive here through QDialog::reject, so saving needs no
// other place.
void TfFileFinder::done(int result)
{
    try {
        Store();
    } catch (const std::exception& error) {
        // The search closes even when its placement cannot be kept; the user learns why.
        Dialogs().MessageBox(this, error.what(), kCaption, TMsgIcon::Error);
    }
    QDialog::done(result);
}

void ShowFileFinder(const TOpenFileCallback& openFile, const TGetTextCallback& getText, QWidget* parent)
{
    // Checked before the window exists. An empty getText would otherwise throw inside Search,
    // where the handler for unreadable files would catch it, and every file would be treated as
    // one without text.
    if (!getText) throw Exception("FileFinder: B01.");
    if (!openFile) throw Exception("FileFinder: B02.");
    // The window lives on the stack for one modal run; what has to outlast it is what done()
    // stored.
    TfFileFinder form(openFile, getText, parent);
    form.exec();
}

}  // namespace ov::lirna
