/*
 * Puts questions to the user through Qt's dialogs and returns the answers in the programs' own
 * types. Callers go through Dialogs(), which gives the Qt implementation unless a TDialogsOverride
 * has put another in its place. The file dialogs share their steps: the filter text becomes Qt's
 * list, PrepareFileDialog sets the filter, folder and name, and after acceptance the chosen
 * filter's index is written back to the question. They also share one remembered folder, which
 * StartFolder uses when the question names no usable one. Question objects therefore carry both
 * the request and part of the answer.
 */
#include "platform/qt/common_dialogs.h"

#include <QColorDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QGridLayout>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QInputDialog>
#include <QMarginsF>
#include <QMessageBox>
#include <QPageLayout>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStandardPaths>

#include <algorithm>
#include <filesystem>
#include <utility>

#include "platform/core/exception.h"
#include "platform/qt/printer_service.h"
#include "platform/qt/printer_setup_dialog.h"
#include "platform/qt/qt_convert.h"

namespace ov {

namespace {

// Returns a reference to the pointer itself so that TDialogsOverride can replace it; null means
// that nothing is installed.
TCommonDialogs*& Installed()
{
    static TCommonDialogs* installed = nullptr;
    return installed;
}

QString Q(const std::string& text)
{
    return QString::fromStdString(text);
}

// The description|patterns pairs of a filter text, trimmed.
std::vector<std::pair<QString, QStringList>> FilterPairs(const std::string& filter)
{
    std::vector<std::pair<QString, QStringList>> pairs;
    const QStringList parts = Q(filter).split(u'|');
    // Takes the parts two by two: "RTF|*.rtf;*.doc|All|*" gives two pairs, the first with two
    // patterns. A last description without patterns is dropped, and an empty text, which splits
    // into one empty part, gives no pairs.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns;
        for (const QString& pattern : parts[i + 1].split(u';', Qt::SkipEmptyParts)) patterns << pattern.trimmed();
        pairs.emplace_back(parts[i].trimmed(), patterns);
    }
    return pairs;
}

// The extension a pattern names ("html" of "*.html"); empty for one that matches several
// ("*", "*.*", "*.htm?").
QString PatternExtension(const QString& pattern)
{
    if (!pattern.startsWith(QStringLiteral("*."))) return {};
    const QString extension = pattern.mid(2);
    static const QRegularExpression wild(QStringLiteral("[*?\\[\\]]"));
    // An extension with a dot inside, as in "*.tar.gz", is refused too, because NameExtension
    // returns only what follows the last dot and could never equal it.
    if (extension.isEmpty() || extension.contains(wild) || extension.contains(u'.')) return {};
    return extension;
}

// The extension of a name's last part after its last dot; empty when the name has no dot.
QString NameExtension(const std::string& fileName)
{
    // The folder is removed first, so a dot in a folder's name does not count. "a.tar.gz" gives
    // "gz", and "report." gives an empty extension.
    const QString name = QFileInfo(Q(fileName)).fileName();
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot < 0 ? QString() : name.mid(dot + 1);
}

// The extension a chosen filter gives a name typed without one: its first pattern's, else the
// question's default.
QString ChosenExtension(const TFileQuestion& question, int32_t index)
{
    const auto pairs = FilterPairs(question.Filter);
    // The index counts from 1, and one out of range goes to the default. For "*.jpg;*.jpeg" the
    // result is "jpg"; for "*" the pattern names no extension and the default serves again.
    if (index >= 1 && index <= int32_t(pairs.size()) && !pairs[index - 1].second.isEmpty()) {
        const QString extension = PatternExtension(pairs[index - 1].second.front());
        if (!extension.isEmpty()) return extension;
    }
    return Q(question.DefaultExt);
}

void PrepareFileDialog(QFileDialog& dialog, const TFileQuestion& question, const QStringList& filters)
{
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    // Without QDir::CaseSensitive the list matches the patterns in either case: "*.rtf" lists
    // "A.RTF" too, as users of these formats expect.
    dialog.setFilter(dialog.filter() & ~QDir::CaseSensitive);
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        // An index outside the list is moved to its nearest end: with three filters, 0 selects the
        // first and 9 the third.
        const int index = std::clamp(question.FilterIndex, 1, int32_t(filters.size()));
        dialog.selectNameFilter(filters[index - 1]);
    }
    dialog.setDirectory(Q(StartFolder(question)));
    // Only the name is passed on. A path in FileName has had its say in StartFolder, and passing
    // it here could move the dialog away from the folder just set.
    if (!question.FileName.empty()) dialog.selectFile(QFileInfo(Q(question.FileName)).fileName());
}

// The question's title; without one, what the dialog does, as the programs' own file commands
// name it, so that it is never a window without a name.
void TitleFileDialog(QFileDialog& dialog, const TFileQuestion& question)
{
    // The fallback depends on the accept mode, so callers must set that before they call this.
    const std::string title =
        !question.Title.empty() ? question.Title : dialog.acceptMode() == QFileDialog::AcceptSave ? "Zapisz jako" : "Otwórz";
    dialog.setWindowTitle(Q(title));
}

// The side of the square picture preview, in pixels.
constexpr int kPreviewSize = 160;

// The index (from 1) of the filter the dialog shows as chosen; 0 when none. The dialog gives
// the filter back as set, or, with its details hidden, as its description alone.
int32_t ShownFilterIndex(const QFileDialog& dialog, const QStringList& filters, const std::string& filter)
{
    const QString shown = dialog.selectedNameFilter();
    const auto pairs = FilterPairs(filter);
    // The list and the pairs come from the same filter text, so equal positions mean the same
    // type. With "RTF|*.rtf" the dialog may report "RTF (*.rtf)" or just "RTF", and both give 1.
    for (qsizetype i = 0; i < filters.size(); ++i)
        if (shown == filters[i] || (size_t(i) < pairs.size() && shown == pairs[size_t(i)].first)) return int32_t(i + 1);
    return 0;
}

void TakeFilterIndex(const QFileDialog& dialog, const QStringList& filters, TFileQuestion& question)
{
    // When no filter is recognised the index is 0 and the question keeps the one it had.
    if (const int32_t index = ShownFilterIndex(dialog, filters, question.Filter)) question.FilterIndex = index;
}

// The folder of the file chosen last in any file dialog of the program.
std::string& LastFolder()
{
    static std::string folder;
    return folder;
}

void RememberFolder(const std::string& fileName)
{
    // A bare file name has no parent folder and leaves the remembered one as it was.
    const std::filesystem::path folder = std::filesystem::path(fileName).parent_path();
    if (!folder.empty()) LastFolder() = folder.string();
}

bool IsFolder(const std::string& path)
{
    // With the error code, is_directory returns false for a path that cannot be examined instead
    // of throwing, so StartFolder simply tries its next candidate.
    std::error_code error;
    return !path.empty() && std::filesystem::is_directory(path, error);
}

}  // namespace

QStringList QtNameFilters(const std::string& filter)
{
    QStringList filters;
    // Qt wants the patterns in brackets with spaces between them: "Documents|*.rtf;*.doc" becomes
    // "Documents (*.rtf *.doc)". The order is kept, so position i here is FilterIndex i + 1.
    for (const auto& [description, patterns] : FilterPairs(filter))
        filters << description + " (" + patterns.join(u' ') + ")";
    return filters;
}

std::string ResolveSaveChoice(TFileQuestion& question, const std::string& fileName)
{
    // Only the last part of the path is searched for a dot. With DefaultExt "rtf" and the chosen
    // type "*.html", "letter" becomes "letter.html"; with an empty DefaultExt the name stays as
    // typed.
    if (!QFileInfo(Q(fileName)).fileName().contains(u'.')) {
        if (question.DefaultExt.empty()) return fileName;
        return fileName + "." + ChosenExtension(question, question.FilterIndex).toStdString();
    }
    const QString extension = NameExtension(fileName);
    // A name that ends in a dot, such as "report.", is taken as it is, with no type looked up for
    // it.
    if (extension.isEmpty()) return fileName;
    const auto pairs = FilterPairs(question.Filter);
    // Tells whether type i names this very extension, in either case. Patterns such as "*" yield
    // an empty extension, which never equals the one sought, so a catch-all type is not switched
    // to.
    const auto lists = [&](size_t i) {
        return std::any_of(pairs[i].second.begin(), pairs[i].second.end(), [&](const QString& pattern) {
            return PatternExtension(pattern).compare(extension, Qt::CaseInsensitive) == 0;
        });
    };
    // The chosen type stays when it takes the name ("*.*" takes any).
    const size_t chosen = size_t(question.FilterIndex - 1);
    // The range tests come first because an index of 0 would wrap round to a huge unsigned
    // position.
    if (question.FilterIndex >= 1 && chosen < pairs.size() &&
        MatchesPattern(QFileInfo(Q(fileName)).fileName().toStdString(), pairs[chosen].second.join(u';').toStdString()))
        return fileName;
    // Of two types that share an extension, the later listed is the newer format.
    for (size_t i = pairs.size(); i-- > 0;) {
        if (lists(i)) {
            question.FilterIndex = int32_t(i + 1);
            break;
        }
    }
    return fileName;
}

std::string StartFolder(const TFileQuestion& question)
{
    // The order is the folder asked for, the file's own, the last one used, the documents folder,
    // then home. Each but home must exist, so a folder deleted since is passed over.
    if (IsFolder(question.InitialDir)) return question.InitialDir;
    const std::string own = std::filesystem::path(question.FileName).parent_path().string();
    if (IsFolder(own)) return own;
    if (IsFolder(LastFolder())) return LastFolder();
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (IsFolder(documents.toStdString())) return documents.toStdString();
    return QDir::homePath().toStdString();
}

bool MatchesPattern(const std::string& fileName, const std::string& patterns)
{
    for (const QString& pattern : Q(patterns).split(u';', Qt::SkipEmptyParts)) {
        // The converted expression is anchored and must match the whole name: "*.htm" does not
        // take "a.html". Its "*" does not cross a folder separator, so pass the name without its
        // path.
        const QRegularExpression re(QRegularExpression::wildcardToRegularExpression(pattern.trimmed()),
                                    QRegularExpression::CaseInsensitiveOption);
        if (re.match(Q(fileName)).hasMatch()) return true;
    }
    return false;
}

std::optional<std::string> TCommonDialogs::OpenFile(QWidget* parent, TFileQuestion& question)
{
    // Several files are never wanted here, and the flag stays false in the caller's question
    // afterwards. The rest is left to OpenFiles, whose empty list means cancelled.
    question.Multiple = false;
    std::vector<std::string> files = OpenFiles(parent, question);
    if (files.empty()) return std::nullopt;
    return files.front();
}

TCommonDialogs& Dialogs()
{
    static TQtCommonDialogs qt;
    // The choice is made anew at each call, so a reference kept from before an override still
    // leads to the earlier dialogs.
    return Installed() ? *Installed() : qt;
}

// Remembers what was installed before, so overrides can be nested, provided they end in reverse
// order. Only the address is kept: the dialogs must outlive this object.
TDialogsOverride::TDialogsOverride(TCommonDialogs& dialogs) : previous_(Installed())
{
    Installed() = &dialogs;
}

TDialogsOverride::~TDialogsOverride()
{
    Installed() = previous_;
}

TMsgResult TQtCommonDialogs::MessageBox(QWidget* parent, const std::string& text, const std::string& caption,
                                        TMsgIcon icon, TMsgButtons buttons, const std::string& details)
{
    QMessageBox box(parent);
    box.setWindowModality(Qt::ApplicationModal);
    box.setWindowTitle(Q(caption));
    box.setText(Q(text));
    // Qt's details part: hidden behind its own button, whose text comes with Qt's translation as
    // the standard buttons' do. Its text field keeps a carriage return as a character of its own.
    if (!details.empty()) box.setDetailedText(Q(details).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    switch (icon) {
    case TMsgIcon::None: break;
    case TMsgIcon::Information: box.setIcon(QMessageBox::Information); break;
    case TMsgIcon::Warning: box.setIcon(QMessageBox::Warning); break;
    case TMsgIcon::Error: box.setIcon(QMessageBox::Critical); break;
    case TMsgIcon::Question: box.setIcon(QMessageBox::Question); break;
    }
    QMessageBox::StandardButtons standard = QMessageBox::Ok;
    // The answer when the box is closed with Esc or from its title bar: Cancel where it is
    // offered, else No, else Ok. A caller who offered only Yes and No thus never gets Cancel.
    QMessageBox::StandardButton escape = QMessageBox::Ok;
    switch (buttons) {
    case TMsgButtons::Ok: break;
    case TMsgButtons::OkCancel: standard = QMessageBox::Ok | QMessageBox::Cancel, escape = QMessageBox::Cancel; break;
    case TMsgButtons::YesNo:
    case TMsgButtons::YesNoDefaultNo: standard = QMessageBox::Yes | QMessageBox::No, escape = QMessageBox::No; break;
    case TMsgButtons::YesNoCancel:
        standard = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, escape = QMessageBox::Cancel;
        break;
    }
    box.setStandardButtons(standard);
    box.setEscapeButton(escape);
    // The button that Enter presses: Ok where there is one, otherwise Yes, or No for
    // YesNoDefaultNo.
    if (buttons == TMsgButtons::Ok || buttons == TMsgButtons::OkCancel)
        box.setDefaultButton(QMessageBox::Ok);
    else
        box.setDefaultButton(buttons == TMsgButtons::YesNoDefaultNo ? QMessageBox::No : QMessageBox::Yes);
    box.exec();
    QAbstractButton* clicked = box.clickedButton();
    // With no clicked button to ask about, the escape button decides the result.
    switch (clicked ? box.standardButton(clicked) : escape) {
    case QMessageBox::Yes: return TMsgResult::Yes;
    case QMessageBox::No: return TMsgResult::No;
    case QMessageBox::Ok: return TMsgResult::Ok;
    default: return TMsgResult::Cancel;
    }
}

std::vector<std::string> TQtCommonDialogs::OpenFiles(QWidget* parent, TFileQuestion& question)
{
    const QStringList filters = QtNameFilters(question.Filter);
    QFileDialog dialog(parent);
    PrepareFileDialog(dialog, question, filters);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    TitleFileDialog(dialog, question);
    dialog.setFileMode(question.Multiple ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    // On cancel the list is empty and the chosen filter is not written back.
    if (dialog.exec() != QDialog::Accepted) return {};
    TakeFilterIndex(dialog, filters, question);
    std::vector<std::string> files;
    for (const QString& file : dialog.selectedFiles()) files.push_back(file.toStdString());
    if (!files.empty()) RememberFolder(files.front());
    return files;
}

std::optional<std::string> TQtCommonDialogs::SaveFile(QWidget* parent, TFileQuestion& question)
{
    const QStringList filters = QtNameFilters(question.Filter);
    QFileDialog dialog(parent);
    PrepareFileDialog(dialog, question, filters);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    TitleFileDialog(dialog, question);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !question.OverwritePrompt);
    // A name typed without extension gets the chosen type's before the dialog asks about
    // replacing a file, so the question names the file that will be written.
    const auto followType = [&] {
        if (!question.DefaultExt.empty())
            dialog.setDefaultSuffix(ChosenExtension(question, ShownFilterIndex(dialog, filters, question.Filter)));
    };
    // Called once by hand because the signal comes only when the filter changes, and the first one
    // needs its suffix too.
    followType();
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, followType);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    TakeFilterIndex(dialog, filters, question);
    // Must follow TakeFilterIndex: it starts from the type the user chose and may then move
    // FilterIndex to the type that fits the typed extension.
    const std::string file = ResolveSaveChoice(question, dialog.selectedFiles().front().toStdString());
    RememberFolder(file);
    return file;
}

std::optional<std::string> TQtCommonDialogs::OpenPicture(QWidget* parent, TFileQuestion& question)
{
    // The default filter is stored in the question, so it remains there for the caller and
    // FilterIndex refers to it.
    if (question.Filter.empty())
        question.Filter = "Obrazy|*.bmp;*.png;*.jpg;*.jpeg;*.gif;*.wmf;*.emf|Wszystkie pliki|*";
    const QStringList filters = QtNameFilters(question.Filter);
    QFileDialog dialog(parent);
    dialog.setOption(QFileDialog::DontUseNativeDialog);  // the preview goes into Qt's own layout
    PrepareFileDialog(dialog, question, filters);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    TitleFileDialog(dialog, question);
    dialog.setFileMode(QFileDialog::ExistingFile);
    // The picture under the cursor, scaled into a fixed box beside the list.
    auto* preview = new QLabel(&dialog);
    preview->setObjectName("preview");
    preview->setFixedSize(kPreviewSize, kPreviewSize);
    preview->setAlignment(Qt::AlignCenter);
    preview->setFrameShape(QFrame::StyledPanel);
    // Adds a column to the right of the existing ones. If the dialog's layout is not a grid the
    // cast gives null and the label joins no layout.
    if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout())) grid->addWidget(preview, 1, grid->columnCount(), 1, 1);
    QObject::connect(&dialog, &QFileDialog::currentChanged, preview, [preview](const QString& path) {
        const QImage image(path);
        // A folder, or a file Qt cannot read as a picture, gives a null image; clearing keeps the
        // previous picture from standing beside the wrong name.
        if (image.isNull()) {
            preview->clear();
            return;
        }
        // The picture fits a square of 152, which leaves 4 pixels on each side for the frame:
        // 800x400 becomes 152x76.
        preview->setPixmap(QPixmap::fromImage(
            image.scaled(kPreviewSize - 8, kPreviewSize - 8, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    });
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    TakeFilterIndex(dialog, filters, question);
    RememberFolder(dialog.selectedFiles().front().toStdString());
    return dialog.selectedFiles().front().toStdString();
}

bool TQtCommonDialogs::Print(QWidget* parent, TPrinterService& printer, TPrintQuestion& question)
{
    QPrinter* qt = printer.QtPrinter();
    if (qt == nullptr) throw Exception("Ta drukarka nie ma okna wydruku");
    QPrintDialog dialog(qt, parent);
    // Qt's Polish translation leaves the choice of page ranges in English.
    for (QRadioButton* choice : dialog.findChildren<QRadioButton*>())
        if (choice->text().remove(QLatin1Char('&')) == QStringLiteral("Pages")) choice->setText(QString::fromUtf8("Strony"));
    // A maximum below the minimum is raised to it: 1 and 0 give the range 1 to 1.
    dialog.setMinMax(question.MinPage, std::max(question.MinPage, question.MaxPage));
    // Going in, Selection says whether that choice is offered; coming back, whether it was picked.
    // Set it again before using the question a second time.
    dialog.setOption(QAbstractPrintDialog::PrintSelection, question.Selection);
    // FromPage 0 stands for all pages. A range that ends before it starts shrinks to one page: 3
    // to 0 becomes 3 to 3.
    if (question.FromPage > 0) {
        qt->setFromTo(question.FromPage, std::max(question.FromPage, question.ToPage));
        qt->setPrintRange(QPrinter::PageRange);
    } else {
        // All pages, with every page offered should the user pick a range.
        qt->setFromTo(question.MinPage, std::max(question.MinPage, question.MaxPage));
        qt->setPrintRange(QPrinter::AllPages);
    }
    qt->setCopyCount(std::max(1, question.Copies));
    qt->setCollateCopies(question.Collate);
    qt->setPageOrder(question.LastPageFirst ? QPrinter::LastPageFirst : QPrinter::FirstPageFirst);
    // The settings above are already on the service's printer and stay there on cancel; only the
    // question is left untouched.
    if (dialog.exec() != QDialog::Accepted) return false;
    // Uses the same convention as on the way in: pages 2 to 5 return as 2 and 5, while all pages
    // or a selection return as 0 and 0.
    question.FromPage = qt->printRange() == QPrinter::PageRange ? qt->fromPage() : 0;
    question.ToPage = qt->printRange() == QPrinter::PageRange ? qt->toPage() : 0;
    question.Copies = qt->copyCount();
    question.Selection = qt->printRange() == QPrinter::Selection;
    question.Collate = qt->collateCopies();
    question.LastPageFirst = qt->pageOrder() == QPrinter::LastPageFirst;
    return true;
}

bool TQtCommonDialogs::PageSetup(QWidget* parent, TPrinterService& printer, TPageMargins& margins)
{
    QPrinter* qt = printer.QtPrinter();
    if (qt == nullptr) throw Exception("Ta drukarka nie ma okna ustawień strony");
    // The dialog shows the document's margins on the printer's paper; the printer itself keeps
    // printing on the whole sheet.
    qt->setPageMargins(QMarginsF(margins.Left / 20.0, margins.Top / 20.0, margins.Right / 20.0, margins.Bottom / 20.0),
                       QPageLayout::Point);
    QPageSetupDialog dialog(qt, parent);
    // The result is kept rather than returned at once, since the printer's margins must be reset
    // after a cancel as well.
    const bool accepted = dialog.exec() == QDialog::Accepted;
    if (accepted) {
        // Margins are in twentieths of a point: 1134 was shown as 56.7 and comes back as 1134.
        // Rounding absorbs the small errors of the division. They must be read before the reset
        // below.
        const QMarginsF m = qt->pageLayout().margins(QPageLayout::Point);
        margins = {int32_t(std::lround(m.left() * 20)), int32_t(std::lround(m.top() * 20)),
                   int32_t(std::lround(m.right() * 20)), int32_t(std::lround(m.bottom() * 20))};
    }
    qt->setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Point);
    return accepted;
}

bool TQtCommonDialogs::PrinterSetup(QWidget* parent, TPrinterService& printer)
{
    TPrinterSetupDialog dialog(printer, parent);
    return dialog.exec() == QDialog::Accepted;
}

std::optional<TColor> TQtCommonDialogs::Color(QWidget* parent, TColor initial)
{
    const QColor chosen = QColorDialog::getColor(ToQColor(initial), parent);
    // An invalid colour is Qt's sign that the user cancelled.
    if (!chosen.isValid()) return std::nullopt;
    return FromQColor(chosen);
}

std::optional<TFont> TQtCommonDialogs::Font(QWidget* parent, const TFont& initial)
{
    QFont font(Q(initial.Name));
    // Qt accepts only point sizes above zero, so a smaller one is raised to 1.
    font.setPointSize(std::max(1, initial.Size()));
    font.setBold(initial.Style & fsBold);
    font.setItalic(initial.Style & fsItalic);
    font.setUnderline(initial.Style & fsUnderline);
    font.setStrikeOut(initial.Style & fsStrikeOut);
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, font, parent);
    if (!ok) return std::nullopt;
    // Starts from the given font so that what the dialog does not return, such as the charset, is
    // carried over; name, size and style are then replaced.
    TFont result = initial;
    result.Name = chosen.family().toStdString();
    result.SetSize(chosen.pointSize() > 0 ? chosen.pointSize() : int32_t(std::lround(chosen.pointSizeF())));
    result.Style = TFontStyles((chosen.bold() ? fsBold : 0) | (chosen.italic() ? fsItalic : 0) |
                               (chosen.underline() ? fsUnderline : 0) | (chosen.strikeOut() ? fsStrikeOut : 0));
    return result;
}

std::optional<std::string> TQtCommonDialogs::InputQuery(QWidget* parent, const std::string& caption,
                                                        const std::string& prompt, const std::string& value)
{
    bool ok = false;
    const QString text = QInputDialog::getText(parent, Q(caption), Q(prompt), QLineEdit::Normal, Q(value), &ok);
    // The flag, not the text, tells a cancel from an answer left empty, which is returned as an
    // empty string.
    if (!ok) return std::nullopt;
    return text.toStdString();
}

std::optional<std::string> TQtCommonDialogs::Password(QWidget* parent, const std::string& caption,
                                                     const std::string& prompt)
{
    bool ok = false;
    // The typed characters are masked and the field starts empty. As in InputQuery, an empty
    // answer that is confirmed differs from a cancel.
    const QString text = QInputDialog::getText(parent, Q(caption), Q(prompt), QLineEdit::Password, QString(), &ok);
    if (!ok) return std::nullopt;
    return text.toStdString();
}

std::optional<std::string> TQtCommonDialogs::SelectFolder(QWidget* parent, const std::string& caption,
                                                          const std::string& initial)
{
    // A question made only to borrow StartFolder's fallbacks when the initial folder is missing.
    // The folder picked here does not become the remembered one.
    TFileQuestion start;
    start.InitialDir = initial;
    const QString folder = QFileDialog::getExistingDirectory(parent, Q(caption), Q(StartFolder(start)));
    if (folder.isEmpty()) return std::nullopt;
    return folder.toStdString();
}

}  // namespace ov
