// The separator of comma-separated values, chosen from the text: generated tables of every kind
// of value, written as other programs write them, read back in their columns with their numbers
// as written; texts of other programs open in their columns.
#include "grid/core/text_separator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "grid/core/text_fields.h"
#include "grid/core/text_file.h"
#include "platform/core/code_page.h"
#include "platform/core/unicode.h"
#include "tests/platform/core/temp_folder.h"

namespace ov::grid {
namespace {

// What a cell of a table read back holds.
struct TTableCell {
    ECellKind Kind = ECellKind::Empty;
    std::u16string Text;  // of a text; of a number, as written and shown
    double Number = 0;
    bool ShownAsWritten = false;  // a number the sheet shows as the text wrote it
};

// A field as a table's writer has it: its text and the cell it is read into.
struct TTableField {
    std::u16string Text;
    TTableCell Cell;
    bool IsText = false;  // quoted by a writer that quotes every text
};

enum class EColumnKind { Amount, Negative, Whole, Date, Words, Multiline, CodeAmount };

// Draws the tables from a fixed seed: the same ones on every machine.
class TTableDice {
public:
    explicit TTableDice(uint64_t seed) : engine_(seed) {}
    uint32_t Below(uint32_t n) { return uint32_t(engine_() % n); }
    bool Chance(uint32_t percent) { return Below(100) < percent; }
    template <class T, size_t N>
    const T& Pick(const T (&items)[N])
    {
        return items[Below(N)];
    }

private:
    std::mt19937_64 engine_;
};

// Days of a date since 30.12.1899, the number a cell holds for it.
double DateSerial(int32_t year, int32_t month, int32_t day)
{
    const auto days = [](int32_t y, int32_t m, int32_t d) {
        y -= m <= 2 ? 1 : 0;
        const int32_t era = y / 400, yoe = y - era * 400;
        const int32_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
        return era * 146097 + yoe * 365 + yoe / 4 - yoe / 100 + doy;
    };
    return double(days(year, month, day) - days(1899, 12, 30));
}

std::u16string Digits(uint64_t n, size_t width = 0)
{
    std::u16string text = ov::Utf8ToUtf16(std::to_string(n));
    if (text.size() < width) text.insert(0, width - text.size(), u'0');
    return text;
}

TTableField NumberField(std::u16string text, double number)
{
    return {text, {ECellKind::Number, text, number, true}};
}

TTableField TextField(std::u16string text)
{
    return {text, {ECellKind::Text, text, 0, false}, true};
}

// An amount of money as a Polish statement writes it: a decimal comma and two decimals.
TTableField AmountField(TTableDice& dice, bool negative)
{
    const uint64_t cents = 1 + dice.Below(dice.Chance(30) ? 1'000 : 1'000'000);
    return NumberField(std::u16string(negative ? u"-" : u"") + Digits(cents / 100) + u"," + Digits(cents % 100, 2),
                       (negative ? -1.0 : 1.0) * double(cents) / 100);
}

TTableField ValueField(TTableDice& dice, EColumnKind kind, bool isoDates)
{
    static const char16_t* const words[] = {u"Czynsz", u"Płatność kartą", u"Wpłata: zwrot, nadpłata",
        u"Przelew przychodzący", u"Opłata za prowadzenie rachunku", u"Zakup w sklepie, Łódź", u"Tytuł: faktura 12/2026",
        u"Nadawca: Jan Kowalski", u"Jabłka, gruszki i śliwki", u"Gdańsk", u"Piotr; Paweł", u"ZUS"};
    static const char16_t* const multiline[] = {u"Linia pierwsza\nlinia druga", u"Czynsz; grudzień",
        u"Zakup \"Mały\" rower", u"Uwagi:\r\nbrak", u"Suma; razem, netto", u"\"W cudzysłowie\"", u"a\tb"};
    static const char16_t* const codes[] = {u" PLN", u" EUR", u" USD"};
    switch (kind) {
    case EColumnKind::Amount:
        return AmountField(dice, false);
    case EColumnKind::Negative:
        return AmountField(dice, dice.Chance(70));
    case EColumnKind::Whole: {
        const uint64_t n = dice.Below(dice.Chance(50) ? 100 : 100'000);
        return NumberField(Digits(n), double(n));
    }
    case EColumnKind::Date: {
        const int32_t year = 2000 + int32_t(dice.Below(31)), month = 1 + int32_t(dice.Below(12)),
                      day = 1 + int32_t(dice.Below(28));
        const std::u16string text =
            isoDates ? Digits(uint64_t(year)) + u"-" + Digits(uint64_t(month), 2) + u"-" + Digits(uint64_t(day), 2)
                     : Digits(uint64_t(day), 2) + u"." + Digits(uint64_t(month), 2) + u"." + Digits(uint64_t(year));
        TTableField field = NumberField(text, DateSerial(year, month, day));
        field.Cell.ShownAsWritten = false;  // in the locale's form of dates
        return field;
    }
    case EColumnKind::Words:
        return TextField(dice.Pick(words));
    case EColumnKind::Multiline:
        return TextField(dice.Pick(multiline));
    case EColumnKind::CodeAmount:
        return TextField(AmountField(dice, dice.Chance(20)).Text + dice.Pick(codes));
    }
    return {};
}

std::u16string HeaderOf(TTableDice& dice, EColumnKind kind)
{
    static const char16_t* const amount[] = {u"Kwota", u"Saldo", u"Kwota PLN", u"Wartość brutto"};
    static const char16_t* const whole[] = {u"Nr", u"Ilość", u"rok", u"id", u"Sztuk"};
    static const char16_t* const date[] = {u"Data", u"Data operacji", u"Data waluty"};
    static const char16_t* const words[] = {u"Opis", u"Nazwa", u"Kategoria", u"Tytuł", u"Uwagi"};
    switch (kind) {
    case EColumnKind::Amount:
    case EColumnKind::Negative:
    case EColumnKind::CodeAmount:
        return dice.Pick(amount);
    case EColumnKind::Whole:
        return dice.Pick(whole);
    case EColumnKind::Date:
        return dice.Pick(date);
    default:
        return dice.Pick(words);
    }
}

// A table as a program writes it: lines of fields, each line read into the row of its number.
struct TWrittenTable {
    std::u16string Text;
    std::vector<std::vector<TTableField>> Lines;  // an empty line: no field
    char16_t Separator = u';';
};

// How writers quote: the fields holding the separator, a quote or a line break, or every text. A
// tab in a field is quoted too: the lines of a column holding "a<tab>b" unquoted are
// tab-separated as well.
std::u16string WrittenField(const TTableField& field, char16_t separator, bool quoteTexts)
{
    const bool quoted = (quoteTexts && field.IsText) ||
                        field.Text.find_first_of(std::u16string {separator, u'"', u'\r', u'\n', u'\t'}) !=
                            std::u16string::npos;
    if (!quoted) return field.Text;
    std::u16string out = u"\"";
    for (const char16_t c : field.Text) {
        if (c == u'"') out += u'"';
        out += c;
    }
    return out + u"\"";
}

// One table of columns of a kind each, with or without a header, title lines above it, summary
// lines below it and rows of other lengths, written at the separator.
TWrittenTable DrawTable(TTableDice& dice, char16_t separator)
{
    static const char16_t* const titles[] = {u"Wyciąg z rachunku nr 12/2026", u"Historia operacji",
        u"Okres: grudzień 2026", u"Właściciel: Anna Nowak", u"Zestawienie sprzedaży 2026"};
    static const char16_t* const summaries[] = {u"Saldo początkowe:", u"Suma obciążeń:", u"Suma uznań:",
        u"Saldo końcowe:", u"Razem:"};
    static const EColumnKind kinds[] = {EColumnKind::Amount, EColumnKind::Negative, EColumnKind::Whole,
        EColumnKind::Date, EColumnKind::Words, EColumnKind::Multiline, EColumnKind::CodeAmount};
    TWrittenTable table;
    table.Separator = separator;
    const size_t columns = 1 + dice.Below(dice.Chance(20) ? 12 : 5);
    std::vector<EColumnKind> columnKinds;
    for (size_t c = 0; c < columns; ++c) columnKinds.push_back(dice.Pick(kinds));
    const bool isoDates = dice.Chance(50), ragged = dice.Chance(30);
    // Without a header, two columns of whole numbers at "," are a Polish number's two halves as
    // well ("10,25"): such a text has none to tell them apart.
    bool onlyWhole = true;
    for (const EColumnKind kind : columnKinds) onlyWhole = onlyWhole && kind == EColumnKind::Whole;
    const bool header = dice.Chance(85) || (separator == u',' && onlyWhole);

    if (dice.Chance(40)) {
        for (uint32_t n = 1 + dice.Below(3); n > 0; --n) table.Lines.push_back({TextField(dice.Pick(titles))});
        if (dice.Chance(60)) table.Lines.emplace_back();
    }
    if (header) {
        std::vector<TTableField> line;
        for (const EColumnKind kind : columnKinds) line.push_back(TextField(HeaderOf(dice, kind)));
        table.Lines.push_back(line);
    }
    for (uint32_t rows = 1 + dice.Below(dice.Chance(20) ? 60 : 12); rows > 0; --rows) {
        std::vector<TTableField> line;
        for (const EColumnKind kind : columnKinds) {
            if (line.empty() || !dice.Chance(10))
                line.push_back(ValueField(dice, kind, isoDates));
            else
                line.emplace_back();
        }
        if (ragged && dice.Chance(40)) {
            if (dice.Chance(50) && line.size() > 1)
                line.resize(1 + dice.Below(uint32_t(line.size()) - 1));
            else
                line.push_back(ValueField(dice, EColumnKind::Words, isoDates));
        }
        table.Lines.push_back(line);
    }
    if (dice.Chance(40)) {
        if (dice.Chance(60)) table.Lines.emplace_back();
        const bool inOneField = dice.Chance(50);
        for (uint32_t n = 1 + dice.Below(4); n > 0; --n) {
            const TTableField amount = AmountField(dice, dice.Chance(30));
            if (inOneField)
                table.Lines.push_back({TextField(std::u16string(dice.Pick(summaries)) + u" " + amount.Text)});
            else
                table.Lines.push_back({TextField(dice.Pick(summaries)), amount});
        }
    }

    const bool quoteTexts = dice.Chance(50);
    const std::u16string lineEnd = dice.Chance(50) ? u"\r\n" : u"\n";
    for (size_t i = 0; i < table.Lines.size(); ++i) {
        const auto& line = table.Lines[i];
        for (size_t f = 0; f < line.size(); ++f) {
            if (f > 0) table.Text += separator;
            table.Text += WrittenField(line[f], separator, quoteTexts);
        }
        if (i + 1 < table.Lines.size() || dice.Chance(80)) table.Text += lineEnd;
    }
    return table;
}

std::string Printable(std::u16string_view text)
{
    std::string out;
    for (const char c : ov::Utf16ToUtf8(text)) {
        if (c == '\n')
            out += "\\n\n";
        else if (c == '\r')
            out += "\\r";
        else if (c == '\t')
            out += "\\t";
        else
            out += c;
    }
    return out;
}

// Where the cells read differ from the table written: empty when they do not.
std::string TableDifference(const TWrittenTable& table, const TGridWorkbook& book)
{
    const TGridSheet& sheet = book.SheetAt(1);
    size_t expected = 0;
    for (size_t r = 0; r < table.Lines.size(); ++r) {
        for (size_t c = 0; c < table.Lines[r].size(); ++c) {
            const TTableCell& want = table.Lines[r][c].Cell;
            const int32_t row = int32_t(r) + 1, col = int32_t(c) + 1;
            const std::string where = "row " + std::to_string(row) + ", column " + std::to_string(col) + ": ";
            const TCell* cell = sheet.Find(row, col);
            if (want.Kind == ECellKind::Empty) {
                if (cell != nullptr) return where + "a cell where the field is empty";
                continue;
            }
            ++expected;
            if (cell == nullptr) return where + "no cell for \"" + Printable(want.Text) + "\"";
            if (cell->Kind != want.Kind || (want.Kind == ECellKind::Text && cell->Text != want.Text) ||
                (want.Kind == ECellKind::Number && cell->Number != want.Number))
                return where + "\"" + Printable(book.DisplayText(sheet, row, col)) + "\" for \"" +
                       Printable(want.Text) + "\"";
            if (want.ShownAsWritten && book.DisplayText(sheet, row, col) != want.Text)
                return where + "shown \"" + Printable(book.DisplayText(sheet, row, col)) + "\" for \"" +
                       Printable(want.Text) + "\"";
        }
    }
    size_t cells = 0;
    for (const auto& [row, columns] : sheet.Rows) cells += columns.size();
    return cells == expected ? "" : std::to_string(cells) + " cells for " + std::to_string(expected) + " fields";
}

// Thousands of tables of every kind of value (amounts with decimal commas, negative ones, whole
// numbers, dates, words with commas, quoted fields holding separators and line breaks, empty
// fields), at ";", "," and a tab, with and without a header, title lines and summary lines, rows
// of other lengths, in UTF-8, UTF-8 with its byte-order mark and Windows-1250: each is read in
// its columns, its numbers as written.
TEST(TextSeparator, GeneratedTablesAreReadInTheirColumns)
{
    TTableDice dice(20261201);
    const ov::TFormatSettings settings;
    size_t failed = 0, tables = 0;
    for (int32_t round = 0; round < 1500; ++round) {
        for (const char16_t separator : {u';', u',', u'\t'}) {
            const TWrittenTable table = DrawTable(dice, separator);
            std::string bytes;
            const uint32_t encoding = dice.Below(3);
            if (encoding == 0) bytes = ov::Utf16ToUtf8(table.Text);
            if (encoding == 1) bytes = "\xEF\xBB\xBF" + ov::Utf16ToUtf8(table.Text);
            if (encoding == 2) bytes = ov::Utf16ToCodePage(table.Text, 1250);
            ++tables;
            TTextReading reading;
            TGridWorkbook book;
            std::string difference;
            try {
                book.ImportData(ReadText(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()),
                                         settings, ETextFields::Separated, reading));
                difference = TableDifference(table, book);
            } catch (const std::exception& e) {
                difference = e.what();
            }
            EXPECT_EQ(reading.Windows1250, !ov::IsValidUtf8(bytes));
            if (difference.empty()) continue;
            if (++failed <= 5)
                ADD_FAILURE() << difference << " (read at '" << Printable(std::u16string(1, reading.Separator))
                              << "', written at '" << Printable(std::u16string(1, separator)) << "'):\n"
                              << Printable(table.Text);
        }
    }
    EXPECT_EQ(failed, 0u) << "of " << tables << " tables";
}

// The texts LibreOffice wrote of the workbooks of tests/data/xls (numbers with a decimal point,
// ragged rows, quoted line breaks, columns of one digit) open at ",", but for those with no line
// of two fields, which are one column either way.
TEST(TextSeparator, TextsOfAnotherProgramOpenAtTheirComma)
{
    const ov::TFormatSettings settings;
    size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(OV_TEST_DATA) + "/xls/csv")) {
        SCOPED_TRACE(entry.path().filename().string());
        const std::u16string text = ov::Utf8ToUtf16(ov::test::ReadWholeFile(entry.path().string()));
        bool split = false;
        TTextFields fields(text, u',');
        for (TTextField field; fields.Next(field);) split = split || !field.EndsRecord;
        const char16_t separator = SeparatorOf(text, settings);
        if (split) {
            EXPECT_EQ(int(separator), int(u','));
        } else {
            EXPECT_TRUE(separator == 0 || separator == u',') << int(separator);
        }
        ++files;
    }
    EXPECT_GE(files, 80u);
}

// A statement LibreOffice and Gnumeric wrote at ";" under the Polish locale
// (tests/data/grid/make-separated-texts.sh): a title above the table and the closing balance
// below it, lines filled with separators, quoted texts holding a ";", a comma, quotes and a line
// break, dates and amounts; Gnumeric writes its minus sign (U+2212), which no typed number takes.
TEST(TextSeparator, StatementsOfSpreadsheetProgramsOpenInTheirColumns)
{
    for (const bool gnumeric : {false, true}) {
        const std::string name = gnumeric ? "wyciag-gnumeric.csv" : "wyciag-lo.csv";
        SCOPED_TRACE(name);
        TGridWorkbook book;
        int16_t type = 0;
        book.LoadFile(std::string(OV_TEST_DATA) + "/grid/" + name, type);
        EXPECT_EQ(int(book.LastTextReading().Separator), int(u';'));
        const TGridSheet& sheet = book.ActiveSheet();
        size_t cells = 0;
        for (const auto& [row, columns] : sheet.Rows) cells += columns.size();
        EXPECT_EQ(cells, 1u + 5 + 5 * 5 - 1 + 2);
        EXPECT_EQ(book.GetCellText(1, 1), u"Wyciąg z rachunku nr 12/2026");
        EXPECT_EQ(book.GetCellText(3, 5), u"Saldo");
        EXPECT_DOUBLE_EQ(book.GetCellNumber(4, 1), 1);
        EXPECT_DOUBLE_EQ(book.GetCellNumber(4, 2), DateSerial(2026, 12, 1));
        EXPECT_EQ(book.GetCellText(4, 3), u"Czynsz; grudzień");
        EXPECT_EQ(book.GetCellText(5, 3), u"Zakup \"Mały\" rower");
        EXPECT_EQ(book.GetCellText(6, 3), u"Wpłata: zwrot, nadpłata");
        EXPECT_EQ(book.GetCellText(7, 3), u"Przelew\nz drugą linią");
        EXPECT_EQ(sheet.Find(8, 3), nullptr);
        for (const auto& [row, col, amount, written] :
             {std::tuple {4, 4, -1234.56, u"1234,56"}, {4, 5, 2765.44, u""}, {6, 4, 12.5, u""}, {7, 4, 1500.0, u""},
              {8, 4, -7.3, u"7,30"}, {10, 5, 3770.65, u""}}) {
            SCOPED_TRACE(std::to_string(row) + "," + std::to_string(col));
            if (gnumeric && amount < 0) {
                EXPECT_EQ(book.GetCellText(row, col), u"\u2212" + std::u16string(written));
            } else {
                ASSERT_NE(sheet.Find(row, col), nullptr);
                EXPECT_EQ(sheet.Find(row, col)->Kind, ECellKind::Number);
                EXPECT_DOUBLE_EQ(book.GetCellNumber(row, col), amount);
            }
        }
        EXPECT_EQ(book.GetCellText(10, 1), u"Saldo końcowe:");
        EXPECT_EQ(sheet.Find(10, 2), nullptr);
    }
}

}  // namespace
}  // namespace ov::grid
