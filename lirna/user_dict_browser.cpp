/*
 * Edits a list of words that lives only in the list widget while the dialog is open. SetWords
 * fills it from comma text, Add, Modify and Remove change it in place, and Words turns it back
 * into comma text. EditUserDictionary runs this round trip and writes to the caller's text only
 * after OK, which is how Cancel drops the edits. UpdateButtons follows changes to the word box and
 * the selection, so the buttons offer only what fits the current state.
 */
#include "lirna/user_dict_browser.h"

#include <QCollator>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/core/string_list.h"

namespace ov::lirna {

TfUserDictBrowser::TfUserDictBrowser(QWidget* parent)
    : QDialog(parent),
      lbDict(new QListWidget(this)),
      eWord(new QLineEdit(this)),
      bAdd(new QPushButton(QString::fromUtf8("Dodaj"), this)),
      bMod(new QPushButton(QString::fromUtf8("Modyfikuj"), this)),
      bSub(new QPushButton(QString::fromUtf8("Usuń"), this)),
      bOK(new QPushButton(QString::fromUtf8("OK"), this)),
      bCancel(new QPushButton(QString::fromUtf8("Anuluj"), this))
{
    setObjectName("fUserDictBrowser");
    setWindowTitle(QString::fromUtf8("Słownik użytkownika"));
    lbDict->setObjectName("lbDict");
    lbDict->setSelectionMode(QAbstractItemView::ExtendedSelection);
    eWord->setObjectName("eWord");
    bAdd->setObjectName("bAdd");
    bMod->setObjectName("bMod");
    bSub->setObjectName("bSub");
    bOK->setObjectName("bOK");
    bCancel->setObjectName("bCancel");
    // Enter in the word box must not close the dialog: no button is the default one.
    for (QPushButton* button : {bAdd, bMod, bSub, bOK, bCancel}) button->setAutoDefault(false);

    auto* buttons = new QVBoxLayout;
    for (QPushButton* button : {bAdd, bMod, bSub}) buttons->addWidget(button);
    buttons->addStretch(1);
    buttons->addWidget(bOK);
    buttons->addWidget(bCancel);
    auto* left = new QVBoxLayout;
    left->addWidget(eWord);
    left->addWidget(lbDict, 1);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(buttons);
    resize(360, 320);
    eWord->setFocus();

    // A click copies the entry to the word box, ready to be changed. The buttons are updated
    // explicitly because setText sends no textChanged when the box already holds that text.
    connect(lbDict, &QListWidget::itemClicked, this, [this] {
        if (QListWidgetItem* item = lbDict->currentItem()) eWord->setText(item->text());
        UpdateButtons();
    });
    connect(lbDict, &QListWidget::itemSelectionChanged, this, [this] { UpdateButtons(); });
    connect(eWord, &QLineEdit::textChanged, this, [this] { UpdateButtons(); });
    connect(bAdd, &QPushButton::clicked, this, [this] { Add(); });
    connect(bMod, &QPushButton::clicked, this, [this] { Modify(); });
    connect(bSub, &QPushButton::clicked, this, [this] { Remove(); });
    connect(bOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(bCancel, &QPushButton::clicked, this, &QDialog::reject);
    UpdateButtons();
}

std::string TfUserDictBrowser::Words() const
{
    TStringList words;
    for (int i = 0; i < lbDict->count(); ++i) words.Add(lbDict->item(i)->text().toStdString());
    return words.GetCommaText();
}

void TfUserDictBrowser::SetWords(const std::string& commaText)
{
    TStringList words;
    words.SetCommaText(commaText);
    lbDict->clear();
    // Entries that are equal but for case are all kept here: InsertSorted does not look for
    // duplicates, which is left to Add and Modify.
    for (int32_t i = 0; i < words.Count(); ++i)
        if (!words[i].empty()) InsertSorted(QString::fromStdString(words[i]));
    // No entry is current until one is clicked.
    lbDict->setCurrentRow(-1);
    UpdateButtons();
}

QString TfUserDictBrowser::Word() const { return eWord->text().trimmed(); }

int TfUserDictBrowser::Find(const QString& text) const
{
    for (int i = 0; i < lbDict->count(); ++i)
        if (lbDict->item(i)->text().compare(text, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

void TfUserDictBrowser::InsertSorted(const QString& word)
{
    // In Polish alphabetical order (Ł after L, not after Z); letter case does not count in
    // it, as it does not in the dictionary.
    QCollator polish {QLocale(QLocale::Polish, QLocale::Poland)};
    polish.setCaseSensitivity(Qt::CaseInsensitive);
    // The scan needs a list that is already sorted, so words must enter it only through here. It
    // passes equal entries too: with "kot" and "lis" listed, "Kura" passes "kot", stops at "lis"
    // and goes in at row 1.
    int row = 0;
    while (row < lbDict->count() && polish.compare(lbDict->item(row)->text(), word) <= 0) ++row;
    lbDict->insertItem(row, word);
}

void TfUserDictBrowser::Add()
{
    const QString word = Word();
    if (word.isEmpty() || Find(word) >= 0) return;
    InsertSorted(word);
    lbDict->clearSelection();
    // The row is looked up again because InsertSorted does not tell where it put the word.
    lbDict->setCurrentRow(Find(word), QItemSelectionModel::ClearAndSelect);
    UpdateButtons();
}

void TfUserDictBrowser::Modify()
{
    const QString word = Word();
    if (word.isEmpty()) return;
    // Deleting an item also takes it out of the list widget. It happens before the search below so
    // that a change of case alone works: when "Kot" becomes "kot", Find no longer meets the old
    // entry.
    qDeleteAll(lbDict->selectedItems());
    // A word listed already, in any case, is not listed twice.
    if (Find(word) < 0) InsertSorted(word);
    lbDict->setCurrentRow(Find(word), QItemSelectionModel::ClearAndSelect);
    UpdateButtons();
}

void TfUserDictBrowser::Remove()
{
    qDeleteAll(lbDict->selectedItems());
    // Qt may make a neighbour current when the current entry is deleted. Clearing it leaves no
    // entry for the next Modify or Remove to act on until one is chosen.
    lbDict->setCurrentRow(-1);
    UpdateButtons();
}

void TfUserDictBrowser::UpdateButtons()
{
    // The list makes an entry current when it takes the focus; only one the person chose, and
    // so selected, counts.
    const bool hasIndex = lbDict->currentItem() != nullptr && lbDict->currentItem()->isSelected();
    const QString word = Word();
    bSub->setEnabled(hasIndex);
    // Modify puts one word in place of the selection, so it asks for exactly one selected entry,
    // while Remove takes several.
    bMod->setEnabled(hasIndex && lbDict->selectedItems().size() == 1 && !word.isEmpty());
    bAdd->setEnabled(!word.isEmpty() && Find(word) < 0);
}

bool EditUserDictionary(std::string& commaText, QWidget* parent)
{
    TfUserDictBrowser browser(parent);
    browser.SetWords(commaText);
    if (browser.exec() != QDialog::Accepted) return false;
    commaText = browser.Words();
    return true;
}

}  // namespace ov::lirna
