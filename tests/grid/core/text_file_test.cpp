// Text files: the shown values saved as tab-separated text and read back, and texts as other
// programs write them (tab-, semicolon- or comma-separated, UTF-8 or Windows-1250, larger than a
// sheet) read as far as a sheet holds them.
#include "grid/core/text_file.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "grid/core/vts_file.h"
#include "platform/core/unicode.h"
#include "tests/platform/core/temp_folder.h"

namespace ov::grid {
namespace {

std::string Data(const std::string& name)
{
    return ov::test::ReadWholeFile(std::string(OV_TEST_DATA) + "/grid/" + name);
}

TEST(TextFile, SavesShownValuesAndReadsThemBackAsTyped)
{
    ov::test::TempFolder folder("grid");
    TGridWorkbook book;
    book.SetEntry(u"1 234,5");
    book.SetActiveCell(1, 3);
    book.SetEntry(u"15%");
    book.SetActiveCell(2, 2);
    book.SetText(u"a\tb \"c\"");
    book.SetActiveCell(3, 1);
    book.SetEntry(u"=A1");
    book.SetActiveCell(4, 1);
    book.SetText(u"=A1");
    book.SaveFile(folder / "a.txt", kFileText);
    // A formula is saved as the value it shows, in its own (general) format.
    EXPECT_EQ(ov::test::ReadWholeFile(folder / "a.txt"),
              "1\xC2\xA0"
              "234,5\t\t15%\r\n\t\"a\tb \"\"c\"\"\"\r\n1234,5\r\n=A1\r\n");
    TGridWorkbook back;
    int16_t type = 0;
    back.LoadFile(folder / "a.txt", type);
    EXPECT_EQ(type, kFileText);
    EXPECT_DOUBLE_EQ(back.GetCellNumber(1, 1), 1234.5);
    EXPECT_DOUBLE_EQ(back.GetCellNumber(1, 3), 0.15);
    EXPECT_EQ(back.GetCellText(2, 2), u"a\tb \"c\"");
    EXPECT_DOUBLE_EQ(back.GetCellNumber(3, 1), 1234.5);
    EXPECT_EQ(back.GetCellFormula(4, 1), u"=A1");
    EXPECT_EQ(back.ActiveSheet().Find(4, 1)->Kind, ECellKind::Text);  // opening a file runs nothing
    // What the grid writes it reads back as it was: a save under the name writes the same.
    EXPECT_TRUE(back.LastTextReading().WrittenBackAsRead());
}

// UTF-16 with its byte-order mark, little- or big-endian.
std::string Utf16Bytes(std::u16string_view text, bool littleEndian)
{
    std::string bytes = littleEndian ? "\xFF\xFE" : "\xFE\xFF";
    for (char16_t unit : text) {
        const char low = char(unit & 0xFF), high = char(unit >> 8);
        bytes += littleEndian ? low : high;
        bytes += littleEndian ? high : low;
    }
    return bytes;
}

// Texts as other programs write them, each read as a file of its name (a ".csv" at the separator
// that splits its lines alike, any other at tabs) under the Polish settings: the cells it gives
// (an empty kind: no cell), how it was read and what did not fit; where a save as text writes it
// back as it was read, what that save writes.
TEST(TextFile, TextsOfOtherProgramsAreReadAsFarAsASheetHoldsThem)
{
    struct TExpected {
        int32_t Row, Col;
        ECellKind Kind;
        std::u16string Text;  // of a text
        double Number;  // of a number
    };
    struct TCase {
        const char* Name;
        std::string Bytes;
        std::vector<TExpected> Cells;
        TTextReading Reading;
    };
    std::string tall;
    for (int32_t row = 1; row <= kMaxRows; ++row) tall += "a\n";
    const std::string wide = std::string(kMaxCols, '\t') + "x\r\n" + std::string(kMaxCols - 1, '\t') + "y\tz";
    const auto text = [](int32_t row, int32_t col, std::u16string value) {
        return TExpected {row, col, ECellKind::Text, std::move(value), 0};
    };
    const auto number = [](int32_t row, int32_t col, double value) {
        return TExpected {row, col, ECellKind::Number, u"", value};
    };
    const auto none = [](int32_t row, int32_t col) { return TExpected {row, col, ECellKind::Empty, u"", 0}; };
    const auto read = [](char16_t separator, int64_t shownOtherwise = 0) {
        TTextReading reading;
        reading.Separator = separator;
        reading.FieldsShownOtherwise = shownOtherwise;
        return reading;
    };
    const auto left = [](int64_t rows, int64_t fields, int64_t cut) {
        TTextReading reading;
        reading.RowsLeftOut = rows;
        reading.FieldsLeftOut = fields;
        reading.FieldsCut = cut;
        return reading;
    };
    TTextReading windows;
    windows.Windows1250 = true;
    TTextReading unicode;
    unicode.Utf16 = true;
    TTextReading openQuoted;
    openQuoted.FieldsOpenQuoted = 1;
    const std::u16string unicodeText = u"Nazwa;Kwota\r\nŁódź;12,5\r\n";
    const TCase cases[] = {
        // A field that only starts with a quote is text as written; one whose quote it does not
        // close itself would be written in quotes.
        {"rower.txt", "\"Mały\" rower\t5\r\n\"otwarty\tb\r\n\"a\"b", {text(1, 1, u"\"Mały\" rower"), number(1, 2, 5),
         text(2, 1, u"\"otwarty"), text(2, 2, u"b"), text(3, 1, u"\"a\"b")}, openQuoted},
        {"rower-zamkniety.txt", "\"Mały\" rower\t5\r\n\"a\"b\t\"c\"\"d\" e",
         {text(1, 1, u"\"Mały\" rower"), text(2, 1, u"\"a\"b"), text(2, 2, u"\"c\"\"d\" e")}, {}},
        // Wholly quoted: tabs, line breaks and doubled quotes inside.
        {"cytaty.txt", "\"a\tb \"\"c\"\"\"\t1\r\n\"x\ny\"\tz\n", {text(1, 1, u"a\tb \"c\""), number(1, 2, 1),
         text(2, 1, u"x\ny"), text(2, 2, u"z")}, {}},
        // 257 fields: the last is left out; 256 fit.
        {"szeroki.txt", wide, {text(2, kMaxCols, u"y")}, left(0, 2, 0)},
        // 65,536 lines fit; two more with fields are left out, the empty one between them is none.
        {"dlugi.txt", tall + "b\n\nc\td\n", {text(kMaxRows, 1, u"a")}, left(2, 0, 0)},
        {"komorka.txt", std::string(kMaxCellText + 10, 'x'), {text(1, 1, std::u16string(kMaxCellText, u'x'))},
         left(0, 0, 1)},
        // As Polish banks write statements: ";", quoted texts, decimal commas.
        {"wyciag.csv", Data("wyciag.csv"), {text(1, 1, u"Data"), text(1, 4, u"Saldo"), text(2, 2, u"Czynsz; grudzień"),
         number(2, 3, -1234.56), text(3, 2, u"Zakup \"Mały\" rower"), number(3, 4, 2265.45),
         text(4, 2, u"Wpłata: zwrot, nadpłata"), number(4, 3, 12.5)}, read(u';')},
        // The same under a title line and an empty one, the closing balance below: none of them
        // has a ";", the table's lines split alike at it.
        {"wyciag-tytul.csv", Data("wyciag-tytul.csv"), {text(1, 1, u"Wyciąg z rachunku nr 12/2026"), none(1, 2),
         text(3, 1, u"Data"), text(3, 4, u"Saldo"), text(4, 2, u"Czynsz; grudzień"), number(4, 3, -1234.56),
         number(4, 4, 2765.44), number(6, 3, 12.5), text(7, 1, u"Saldo końcowe: 2277,95"), none(7, 2)}, read(u';')},
        // Quoted fields with the comma in them; "1 299,99" reads as a number shown grouped.
        {"przecinki.csv", "Nazwa,Cena\r\n\"Rower, górski\",\"1 299,99\"\r\n", {text(2, 1, u"Rower, górski"),
         number(2, 2, 1299.99)}, read(u',', 1)},
        // Empty lines at the top do not decide the separator.
        {"odstep.csv", "\r\n\nKwota;Opis\n12,5;a,b\n", {text(3, 1, u"Kwota"), number(4, 1, 12.5), text(4, 2, u"a,b")},
         read(u';')},
        // One column of amounts: their commas are decimal ones, not a separator.
        {"kwoty.csv", "Kwota\r\n12,5\r\n7,30\r\n-1234,56\r\n", {text(1, 1, u"Kwota"), number(2, 1, 12.5),
         none(2, 2), number(3, 1, 7.3), number(4, 1, -1234.56), none(4, 2)}, read(0)},
        // No separator splits the lines alike: one column.
        {"lista.csv", "Ala, Ola\r\nJan\r\nPiotr; Paweł\r\nEwa\r\n", {text(1, 1, u"Ala, Ola"), none(1, 2),
         text(3, 1, u"Piotr; Paweł"), none(3, 2), text(4, 1, u"Ewa")}, read(0)},
        // Whole numbers at ",": the header splits as its rows do, the comma is a separator.
        {"lata.csv", "rok,kwota\r\n2024,1500\r\n2025,1700\r\n2026,1650\r\n", {text(1, 1, u"rok"),
         text(1, 2, u"kwota"), number(2, 1, 2024), number(2, 2, 1500), number(4, 1, 2026), number(4, 2, 1650),
         none(4, 3)}, read(u',')},
        {"ilosc.csv", "id,ilosc\n1,5\n2,7\n3,10\n", {text(1, 2, u"ilosc"), number(2, 1, 1), number(2, 2, 5),
         number(3, 2, 7), number(4, 1, 3), number(4, 2, 10)}, read(u',')},
        // A bank's history: every field quoted, a header of 11 fields, rows of 9 to 12.
        {"historia.csv", std::string("\"Data operacji\",\"Data waluty\",\"Typ transakcji\",\"Kwota\",\"Waluta\","
         "\"Saldo po transakcji\",\"Rachunek kontrahenta\",\"Kontrahent\",\"Adres\",\"Tytuł\",\"Szczegóły\"\r\n"
         "\"2026-12-01\",\"2026-12-01\",\"Płatność kartą\",\"-45,99\",\"PLN\",\"1954,01\",\"Tytuł: 000498849 "
         "74230786336250833225187\",\"Lokalizacja: Biedronka 123, Kraków\",\"Numer karty: 425125******1234\"\r\n"
         "\"2026-12-02\",\"2026-12-02\",\"Przelew przychodzący\",\"2500,00\",\"PLN\",\"4454,01\","
         "\"61109010140000071219812874\",\"Nadawca: Jan Kowalski\",\"ul. Długa 5, 80-001 Gdańsk\",\"Tytuł: zwrot, "
         "grudzień\"\r\n"
         "\"2026-12-03\",\"2026-12-03\",\"Przelew wychodzący\",\"-1200,00\",\"PLN\",\"3254,01\","
         "\"12105000997603123456789123\",\"Odbiorca: Spółdzielnia Mieszkaniowa\",\"ul. Krótka 1\",\"Tytuł: czynsz; "
         "grudzień\",\"Referencje: 123\",\"Kategoria: Mieszkanie\"\r\n"
         "\"2026-12-04\",\"2026-12-04\",\"Opłata\",\"-9,00\",\"PLN\",\"3245,01\",\"\",\"Opłata za prowadzenie "
         "rachunku\",\"\",\"\",\"\"\r\n"),
         {text(1, 1, u"Data operacji"), text(1, 11, u"Szczegóły"), none(1, 12), number(2, 4, -45.99),
         text(2, 5, u"PLN"), text(2, 9, u"Numer karty: 425125******1234"), none(2, 10), number(3, 4, 2500),
         text(3, 7, u"61109010140000071219812874"), text(3, 10, u"Tytuł: zwrot, grudzień"), none(3, 11),
         text(4, 10, u"Tytuł: czynsz; grudzień"), text(4, 12, u"Kategoria: Mieszkanie"), number(5, 4, -9),
         text(5, 8, u"Opłata za prowadzenie rachunku"), none(5, 12)}, read(u',')},
        // A statement at ";" under a title, closed by four summary lines: none of them splits it.
        {"wyciag-sumy.csv", "Wyciąg z rachunku nr 12/2026\r\n\r\nData;Opis;Kwota;Saldo\r\n"
         "01.12.2026;\"Czynsz; grudzień\";-1234,56;2765,44\r\n05.12.2026;Zakup roweru;-499,99;2265,45\r\n"
         "10.12.2026;Wpłata: zwrot, nadpłata;12,50;2277,95\r\n\r\nSaldo początkowe: 4000,00\r\n"
         "Suma obciążeń: -1734,55\r\nSuma uznań: 12,50\r\nSaldo końcowe: 2277,95\r\n",
         {text(4, 2, u"Czynsz; grudzień"), number(4, 3, -1234.56), number(4, 4, 2765.44), none(4, 5),
         text(6, 2, u"Wpłata: zwrot, nadpłata"), number(6, 3, 12.5), text(8, 1, u"Saldo początkowe: 4000,00"),
         none(8, 2), text(11, 1, u"Saldo końcowe: 2277,95"), none(11, 2)}, read(u';')},
        // Operations of 3, 4 and 5 fields, some with the sender or the title in a field of its own.
        {"operacje.csv", "Data;Opis;Kwota\n01.12.2026;Przelew wychodzący;-120,00\n"
         "02.12.2026;Przelew przychodzący;Nadawca: Jan Kowalski;1500,00\n"
         "03.12.2026;Przelew wychodzący;Tytuł: czynsz;Odbiorca: Anna Nowak;-800,50\n"
         "04.12.2026;Przelew przychodzący;Nadawca: Firma Sp. z o.o.;2300,00\n"
         "05.12.2026;Przelew wychodzący;Tytuł: prąd, grudzień;Odbiorca: Tauron;-210,35\n",
         {number(2, 3, -120), none(2, 4), text(3, 3, u"Nadawca: Jan Kowalski"), number(3, 4, 1500),
         text(4, 3, u"Tytuł: czynsz"), number(4, 5, -800.5), text(6, 3, u"Tytuł: prąd, grudzień"),
         number(6, 5, -210.35)}, read(u';')},
        // One column of amounts with their currency's code.
        {"kwoty-pln.csv", "Kwota PLN\n12,50 PLN\n7,30 PLN\n", {text(1, 1, u"Kwota PLN"), text(2, 1, u"12,50 PLN"),
         none(2, 2), text(3, 1, u"7,30 PLN"), none(3, 2)}, read(0)},
        // Not UTF-8: Windows-1250.
        {"wyciag-1250.txt", Data("wyciag-1250.txt"), {text(2, 2, u"Czynsz; grudzień"), number(3, 3, -499.99),
         text(4, 2, u"Wpłata: zwrot, nadpłata")}, windows},
        // A Windows "Unicode text": UTF-16 with its byte-order mark, little- and big-endian.
        {"wyciag-utf16.txt", Data("wyciag-utf16.txt"), {text(1, 1, u"Data"), text(2, 2, u"Czynsz; grudzień"),
         number(3, 3, -499.99), text(4, 2, u"Wpłata: zwrot, nadpłata"), number(4, 4, 2277.95)}, unicode},
        {"wyciag-utf16be.txt", Data("wyciag-utf16be.txt"), {text(1, 1, u"Data"), text(2, 2, u"Czynsz; grudzień"),
         number(3, 3, -499.99), text(4, 2, u"Wpłata: zwrot, nadpłata"), number(4, 4, 2277.95)}, unicode},
        {"unicode.csv", Utf16Bytes(unicodeText, true), {text(2, 1, u"Łódź"), number(2, 2, 12.5)},
         [&] { TTextReading r = unicode; r.Separator = u';'; return r; }()},
        {"unicode-be.csv", Utf16Bytes(unicodeText, false), {text(2, 1, u"Łódź"), number(2, 2, 12.5)},
         [&] { TTextReading r = unicode; r.Separator = u';'; return r; }()},
        // Text at tabs keeps its semicolons.
        {"srednik.txt", "a;b\t1,5", {text(1, 1, u"a;b"), number(1, 2, 1.5)}, {}},
        // What a number cannot hold as written is text: an account number of 26 digits, a code
        // with its leading zeros; a number with its decimals written out shows them.
        {"konta.txt", "61109010140000071219812874\t00123\t0,50\t-7,30\t0,00001\t1234567890,5\r\n",
         {text(1, 1, u"61109010140000071219812874"), text(1, 2, u"00123"), number(1, 3, 0.5), number(1, 4, -7.3),
         number(1, 5, 0.00001), number(1, 6, 1234567890.5)}, {}},
        // Fields a number or a value shows otherwise: a save as text would change them.
        {"inne.txt", "+5\t1.2.2026\tprawda\t'abc\t1,5E3\r\n", {number(1, 1, 5), text(1, 4, u"abc"),
         number(1, 5, 1500)}, read(u'\t', 5)},
    };
    ov::test::TempFolder folder("grid");
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        ov::test::WriteWholeFile(folder / c.Name, c.Bytes);
        TGridWorkbook book;
        int16_t type = 0;
        try {
            book.LoadFile(folder / c.Name, type);
        } catch (const EGridError& e) {
            ADD_FAILURE() << e.what();
            continue;
        }
        EXPECT_EQ(type, kFileText);
        for (const TExpected& cell : c.Cells) {
            SCOPED_TRACE(std::to_string(cell.Row) + "," + std::to_string(cell.Col));
            const auto* found = book.ActiveSheet().Find(cell.Row, cell.Col);
            if (cell.Kind == ECellKind::Empty) {
                EXPECT_EQ(found, nullptr);
                continue;
            }
            if (found == nullptr) {
                ADD_FAILURE() << "no cell";
                continue;
            }
            EXPECT_EQ(found->Kind, cell.Kind);
            if (cell.Kind == ECellKind::Text)
                EXPECT_EQ(ov::Utf16ToUtf8(found->Text), ov::Utf16ToUtf8(cell.Text));
            else
                EXPECT_DOUBLE_EQ(found->Number, cell.Number);
        }
        const TTextReading& reading = book.LastTextReading();
        EXPECT_EQ(int(reading.Separator), int(c.Reading.Separator));
        EXPECT_EQ(reading.Windows1250, c.Reading.Windows1250);
        EXPECT_EQ(reading.RowsLeftOut, c.Reading.RowsLeftOut);
        EXPECT_EQ(reading.FieldsLeftOut, c.Reading.FieldsLeftOut);
        EXPECT_EQ(reading.FieldsCut, c.Reading.FieldsCut);
        EXPECT_EQ(reading.Utf16, c.Reading.Utf16);
        EXPECT_EQ(reading.FieldsShownOtherwise, c.Reading.FieldsShownOtherwise);
        EXPECT_EQ(reading.FieldsOpenQuoted, c.Reading.FieldsOpenQuoted);
        // A text written back as read is written back byte for byte.
        if (reading.WrittenBackAsRead()) {
            book.SaveFile(folder / "zapis.txt", kFileText);
            EXPECT_EQ(ov::test::ReadWholeFile(folder / "zapis.txt"), c.Bytes);
        }
    }
}

// A text written back as read, saved as text, is the bytes it was read from but for the fields the
// user changed: its byte-order mark, each line's break, a last line without one, quotes, empty
// fields and lines of tabs as they were; a changed field written anew, lines added ending as the
// text's first; below the last row only the empty lines left untouched. A text that cannot be
// written so is no such text.
TEST(TextFile, ATextIsWrittenBackAsReadButForTheFieldsChanged)
{
    struct TEdit {
        int32_t Row, Col;
        std::u16string Entry;  // typed; empty: the cell cleared
    };
    struct TCase {
        const char* Name;
        std::string Bytes;
        std::vector<TEdit> Edits;
        std::string Saved;  // empty: the bytes read
        bool Mark = false;  // read after a UTF-8 byte-order mark
    };
    const std::string bom = "\xEF\xBB\xBF";
    const std::string list = "\"Nazwa\";\"Kwota\"\n\"Chleb\";\"4,50\"\n\"Mleko\";\"3,20\"\n\"Jajka\";\"12,00\"\n";
    const std::string statement = bom +
        "Data\tOpis\tKwota\t\n01.12.2026\t\"Czynsz\tgrudzie\xC5\x84\"\t-1234,56\t\n\t\t\t\n"
        "05.12.2026\tZakup \"Ma\xC5\x82y\" rower\t-499,99\t";
    const TCase cases[] = {
        // A ";" list with its fields in quotes, read at tabs: each line one field as written.
        {"lista.txt", list, {}, ""},
        {"lista-dopisana.txt", list, {{5, 1, u"Masło"}}, list + "Mas\xC5\x82o\n"},
        // A field changed as typed, read back as typed.
        {"lista-zmieniona.txt", list, {{2, 1, u"\"Chleb\";\"4,90\""}},
         "\"Nazwa\";\"Kwota\"\n\"Chleb\";\"4,90\"\n\"Mleko\";\"3,20\"\n\"Jajka\";\"12,00\"\n"},
        // LF, a mark, trailing empty fields, a line of tabs, a quoted field and a last line
        // without a break, unchanged and with one field changed.
        {"wyciag.txt", statement, {}, "", true},
        {"wyciag-kwota.txt", statement, {{4, 3, u"-500"}},
         bom + "Data\tOpis\tKwota\t\n01.12.2026\t\"Czynsz\tgrudzie\xC5\x84\"\t-1234,56\t\n\t\t\t\n"
               "05.12.2026\tZakup \"Ma\xC5\x82y\" rower\t-500\t", true},
        // Fields changed: written anew, in quotes only where they would read otherwise.
        {"wyciag-opis.txt", statement, {{2, 2, u"\"stary\""}, {4, 2, u"Zakup \"Duży\" rower"}},
         bom + "Data\tOpis\tKwota\t\n01.12.2026\t\"\"\"stary\"\"\"\t-1234,56\t\n\t\t\t\n"
               "05.12.2026\tZakup \"Du\xC5\xBCy\" rower\t-499,99\t", true},
        // Rows below the text end as its first line; the text still ends without a break.
        {"dopisane.txt", "a\tb\nc", {{4, 2, u"x"}}, "a\tb\nc\n\n\tx"},
        {"dopisane-crlf.txt", "a\r\nb\nc\r", {{5, 1, u"x"}}, "a\r\nb\nc\r\r\nx\r\n"},
        // A cell right of a line's fields; a line's fields of cells cleared stay, empty.
        {"prawo.txt", "a\tb\n\"c\"\n", {{2, 3, u"7,5"}, {1, 2, u""}}, "a\t\n\"c\"\t\t7,5\n"},
        // The last lines cleared go with the empty lines below them; empty lines below the last
        // row that the user left stay.
        {"skrocone.txt", "a\nb\n\t\n", {{2, 1, u""}}, "a\n"},
        {"puste.txt", "a\nb\n\n\t\n", {{1, 1, u"c"}}, "c\nb\n\n\t\n"},
        {"samo.txt", "\n\n", {}, ""},
        {"znak.txt", bom, {}, "", true},
        {"pusty.txt", "", {{1, 1, u"x"}}, "x\r\n"},
        // A text that starts with the character a mark is made of keeps it behind a mark: else
        // the reading would take it for one.
        {"dwa-znaki.txt", bom + bom, {}, "", true},
        {"znak-w-polu.txt", "a", {{1, 1, u"\uFEFFb"}}, bom + bom + "b"},
        {"pusty-znak.txt", "", {{1, 1, u"\uFEFFx"}}, bom + bom + "x\r\n"},
    };
    ov::test::TempFolder folder("grid");
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        ov::test::WriteWholeFile(folder / c.Name, c.Bytes);
        TGridWorkbook book;
        int16_t type = 0;
        book.LoadFile(folder / c.Name, type);
        EXPECT_TRUE(book.LastTextReading().WrittenBackAsRead());
        EXPECT_EQ(book.LastTextReading().Utf8Mark, c.Mark);
        for (const TEdit& edit : c.Edits) {
            book.SetActiveCell(edit.Row, edit.Col);
            book.SetEntry(edit.Entry);
        }
        book.SaveFile(folder / c.Name, kFileText);
        EXPECT_EQ(ov::test::ReadWholeFile(folder / c.Name), c.Saved.empty() ? c.Bytes : c.Saved);
        // A second save writes the same.
        book.SaveFile(folder / c.Name, kFileText);
        EXPECT_EQ(ov::test::ReadWholeFile(folder / c.Name), c.Saved.empty() ? c.Bytes : c.Saved);
    }
}

// The grid refuses a file by its first bytes where they show it is no text (a workbook the
// program's import reads), reads a text past them whole, and says why it refuses a text that
// holds a NUL further on.
TEST(TextFile, FilesAreRefusedByTheirHeadAndTextIsReadWhole)
{
    ov::test::TempFolder folder("grid");
    const std::string line = "Ala\tma\tkota\n";
    std::string longText;
    while (longText.size() < 10000) longText += line;
    const int32_t lines = int32_t(longText.size() / line.size());
    TGridWorkbook book;
    int16_t type = -1;

    // A NUL; control codes in bytes that are not UTF-8 (which would read as Windows-1250).
    const std::string signature("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    for (const auto& [name, bytes] : {std::pair {"compound.xls", signature + std::string(2, '\0') + longText},
                                      std::pair {"signature.xls", signature}}) {
        ov::test::WriteWholeFile(folder / name, bytes);
        try {
            book.LoadFile(folder / name, type);
            ADD_FAILURE() << name;
        } catch (const EGridTextRefused& e) {
            ADD_FAILURE() << name << ": " << e.what();
        } catch (const EGridError& e) {
            EXPECT_STREQ(e.what(), kNotOwnFile) << name;
        }
    }
    // UTF-8 with a control code is text still, as is Windows-1250 with a form feed.
    ov::test::WriteWholeFile(folder / "sterujace.txt", "a\x1B\tb\r\n");
    book.LoadFile(folder / "sterujace.txt", type);
    EXPECT_EQ(book.GetCellText(1, 1), u"a\x1B");
    ov::test::WriteWholeFile(folder / "strona.txt", "\xB3\f\tb\r\n");
    book.LoadFile(folder / "strona.txt", type);
    EXPECT_EQ(book.GetCellText(1, 1), u"ł\f");

    ov::test::WriteWholeFile(folder / "nul_late.txt", longText + "x" + std::string(1, '\0'));
    try {
        book.LoadFile(folder / "nul_late.txt", type);
        ADD_FAILURE() << "nul_late.txt";
    } catch (const EGridTextRefused& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Plik nie jest tekstem: wiersz " + std::to_string(lines + 1) + " zawiera bajt zerowy.");
    }
    EXPECT_EQ(book.GetCellText(1, 1), u"ł\f");  // a failed load changes nothing
    // UTF-16 holds NUL bytes in every character of Latin letters: only a NUL character refuses it.
    ov::test::WriteWholeFile(folder / "nul.txt", Utf16Bytes(std::u16string(u"a\r\nb\0c", 6), true));
    try {
        book.LoadFile(folder / "nul.txt", type);
        ADD_FAILURE() << "nul.txt";
    } catch (const EGridTextRefused& e) {
        EXPECT_STREQ(e.what(), "Plik nie jest tekstem: wiersz 2 zawiera znak zerowy.");
    }

    ov::test::WriteWholeFile(folder / "long.txt", longText + "koniec");
    book.LoadFile(folder / "long.txt", type);
    EXPECT_EQ(type, kFileText);
    EXPECT_EQ(book.GetCellText(lines + 1, 1), u"koniec");
    EXPECT_EQ(book.GetCellText(lines, 3), u"kota");
}

}  // namespace
}  // namespace ov::grid
