/*
 * Keeps named blocks of formatted text in one section of the settings file, two keys to an entry:
 * the title holds the block, and the prefixed title holds its byte length. AddAutotext runs the
 * naming dialog and writes both keys; InsertAutotext reads the length first, then the block, and
 * loads it into the editor. Both the proposed title and the typed one go through AutotextTitle,
 * which keeps titles apart from length keys.
 */
#include "lirna/autotext.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>

#include "engine/editor/rtf_edit.h"
#include "platform/core/exception.h"
#include "platform/core/ini_file.h"
#include "platform/core/memory_stream.h"
#include "platform/core/unicode.h"
#include "platform/qt/common_dialogs.h"
#include "suite/store.h"

namespace ov::lirna {

namespace {

// What a missing key reads as: no stored block is ever this text.
constexpr const char* kMissing = "&*";
constexpr size_t kProposedLength = 15;

// Compares without regard to ASCII case by raising only the name's letters, so the prefix constant
// must stay in capitals. "Len_a" matches; "LEN", being shorter than the prefix, does not.
bool StartsWithLengthPrefix(const std::string& name)
{
    const std::string_view prefix = kAutotextLengthPrefix;
    if (name.size() < prefix.size()) return false;
    return std::equal(prefix.begin(), prefix.end(), name.begin(),
                      [](char p, char c) { return p == (c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c); });
}

}  // namespace

// Works byte by byte on UTF-8: bytes from 0x80 up are left alone, so Polish letters survive. "a=b
// c" becomes "a_b_c" and "len_x" becomes "_len_x". A second pass changes nothing, which
// TitleEdited relies on as it cleans the whole text again after each edit.
std::string AutotextTitle(const std::string& text)
{
    std::string title = text;
    // The cast matters where char is signed: without it the bytes of non-ASCII letters would be
    // negative and count as control characters.
    for (char& c : title)
        if (static_cast<unsigned char>(c) <= ' ' || c == '=' || c == 0x7F) c = '_';
    if (!title.empty() && (title.front() == ';' || title.front() == '[')) title.front() = '_';
    if (StartsWithLengthPrefix(title)) title.insert(0, 1, '_');
    return title;
}

std::string ProposedAutotextTitle(const std::u16string& selection)
{
    // Characters, not code units: a letter outside the basic plane is never cut in two.
    size_t end = 0;
    // Each turn takes one character, two units for a surrogate pair: 14 letters followed by an
    // emoji end at unit 16. A lone surrogate counts as one character.
    for (size_t count = 0; end < selection.size() && count < kProposedLength; ++count) {
        const char16_t unit = selection[end++];
        if (unit >= 0xD800 && unit <= 0xDBFF && end < selection.size() && selection[end] >= 0xDC00 &&
            selection[end] <= 0xDFFF)
            ++end;
    }
    // The cut comes before the cleaning, so a title that gets a leading "_" can be 16 characters
    // long.
    return AutotextTitle(Utf16ToUtf8(std::u16string_view(selection).substr(0, end)));
}

TFAutotekstNew::TFAutotekstNew(const std::string& title, QWidget* parent)
    : QDialog(parent), eTitle_(new QLineEdit(this)), ok_(new QPushButton(QString::fromUtf8("OK"), this))
{
    setObjectName("FAutotekstNew");
    setWindowTitle(QString::fromUtf8("Nowa pozycja autotekstu"));
    auto* label = new QLabel(QString::fromUtf8("Zaznaczony fragment zostanie dopisany do bazy autotekstu.\n\n\n"
                                               "Podaj nazwę elementu autotekstu:"),
                             this);
    label->setObjectName("LText");
    eTitle_->setObjectName("ETitle");
    ok_->setObjectName("BOK");
    ok_->setDefault(true);
    auto* cancel = new QPushButton(QString::fromUtf8("Anuluj"), this);
    cancel->setObjectName("BCancel");
    // textEdited is sent for the user's edits only, not for setText, so the correction made in
    // TitleEdited does not call it again.
    connect(eTitle_, &QLineEdit::textEdited, this, [this] { TitleEdited(); });
    connect(ok_, &QPushButton::clicked, this, [this] { OKClicked(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok_);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(eTitle_);
    layout->addLayout(buttons);
    eTitle_->setText(QString::fromStdString(AutotextTitle(title)));
    // The setText above sends no textEdited, so the button's first state has to be set here.
    ok_->setEnabled(!eTitle_->text().isEmpty());
    resize(380, sizeHint().height());
}

std::string TFAutotekstNew::Title() const { return eTitle_->text().toStdString(); }

void TFAutotekstNew::TitleEdited()
{
    // What is typed is shown as it will be stored; the caret goes to the end.
    const QString title = QString::fromStdString(AutotextTitle(Title()));
    if (title != eTitle_->text()) {
        eTitle_->setText(title);
        eTitle_->end(false);
    }
    ok_->setEnabled(!title.isEmpty());
}

void TFAutotekstNew::OKClicked()
{
    const std::string title = Title();
    if (title.empty()) return;
    // Any value other than the marker means the title is taken. Refusing the replacement returns
    // without accept, which keeps the dialog open.
    if (StoreReadString(title, kAutotextSection, kMissing) != kMissing &&
        Dialogs().MessageBox(this,
                             "W bazie autotekstu istnieje już wpis o podanym tytule. Czy zastąpić poprzedni wpis nowym ?",
                             "Autotekst", TMsgIcon::Question, TMsgButtons::YesNoDefaultNo) != TMsgResult::Yes)
        return;
    accept();
}

bool AddAutotext(QWidget* parent, const std::string& title, std::span<const uint8_t> block)
{
    // The store takes lengths as int32_t; checking before the dialog spares the user naming a
    // block that cannot be kept.
    if (block.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max()))
        throw Exception("Zaznaczony fragment jest zbyt duży dla bazy autotekstu.");
    TFAutotekstNew dialog(title, parent);
    if (dialog.exec() != QDialog::Accepted) return false;
    const std::string stored = dialog.Title();
    const auto size = static_cast<int32_t>(block.size());
    // The block goes in before its length. If the first write throws for a new title, no length
    // key is left behind, and InsertAutotext reads the absent length as 0 and refuses the entry.
    StoreWriteStruct(block.data(), size, stored, kAutotextSection);
    StoreWriteInteger(size, kAutotextLengthPrefix + stored, kAutotextSection);
    return true;
}

bool GetAutotextTitles(std::vector<std::string>* list)
{
    if (list == nullptr) return false;
    *list = TIniFile(SettingsFilePath()).ReadSection(kAutotextSection);
    // Only real titles remain, since AutotextTitle never yields one with this prefix.
    std::erase_if(*list, StartsWithLengthPrefix);
    return true;
}

bool InsertAutotext(TWPCustomRtfEdit& editor, const std::string& title)
{
    if (editor.GetReadonly()) return false;
    // A missing length key reads as 0, so an unknown title ends at the next check without its
    // block being read.
    const int32_t size = StoreReadInteger(kAutotextLengthPrefix + title, kAutotextSection, 0, false);
    if (size < 1) return false;
    std::optional<std::vector<uint8_t>> block = StoreReadStruct(size, title, kAutotextSection);
    if (!block) return false;
    TMemoryStream stream;
    stream.SetBytes(std::move(*block));
    if (!editor.InsertFromStream(stream, "AUTO")) return false;
    // Loading leaves the modified flag alone; inserted text is a change to be saved.
    editor.SetModified(true);
    return true;
}

}  // namespace ov::lirna
