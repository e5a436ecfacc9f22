// Tests of the dictionary of the grid's dialogs: titles, look-ups, the "!" mark, damaged files
// and the dictionary the program ships.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>

#include "grid/core/grid_workbook.h"
#include "rubrikant/ocx_dict.h"
#include "suite/paths.h"
#include "tests/platform/core/temp_folder.h"
#include "workbook/reader/formula_encoder.h"

namespace ov::rubrikant {
namespace {

TEST(OcxDictTest, TitlesEndAtTheFirstEmptyLineAndEntriesFollow)
{
    const TOcxDict dict("Font\r\nBorder\r\n\r\n&Bold=&Pogrubienie\r\nItalic=Kursywa\r\nOK=OK!\r\nItalic=Pochylenie\r\n");
    ASSERT_EQ(dict.Titles().size(), 2u);
    std::string title;
    EXPECT_TRUE(dict.Title(0, title));
    EXPECT_EQ(title, "Font");
    EXPECT_TRUE(dict.Title(1, title));
    EXPECT_EQ(title, "Border");
    EXPECT_FALSE(dict.Title(2, title));

    struct TCase {
        const char* Text;
        const char* Expected;
    };
    const TCase cases[] = {
        {"Bold", "&Pogrubienie"},   // the source's "&" is not part of the key
        {"B&old", "&Pogrubienie"},  // the control's first "&" is dropped before the look-up
        {"ITALIC", "Kursywa"},      // letter case is not compared; the first line wins
        {"OK", "OK!"},              // the mark is the caller's to read
        {"Underline", ""},          // no line: nothing
        {"", ""},
        {"Font", ""},  // a title is no entry
    };
    for (const TCase& c : cases) EXPECT_EQ(dict.Translate(c.Text), c.Expected) << c.Text;
}

// Messages: "<what>: <detail>" translated part by part; "%s" in a source stands for what the
// message carries, put where the translation has its "%s".
TEST(OcxDictTest, MessagesAreTranslatedPartByPartWithTheirNames)
{
    const TOcxDict dict("\nError in formula=Błąd w formule\nUnknown name %s=Nieznana nazwa %s\n"
                        "Enclosing character %s missing=Brak znaku %s na końcu\nEmpty formula=Formuła jest pusta\n");
    struct TCase {
        const char* Message;
        const char* Expected;
    };
    const TCase cases[] = {
        {"Error in formula: Unknown name BRAK", "Błąd w formule: Nieznana nazwa BRAK"},
        {"error in formula: unknown name Brak", "Błąd w formule: Nieznana nazwa Brak"},
        {"Error in formula: Enclosing character ) missing", "Błąd w formule: Brak znaku ) na końcu"},
        {"Error in formula", "Błąd w formule"},
        {"Nie wklejono komórki B1: Error in formula: Unknown name BRAK",
         "Nie wklejono komórki B1: Błąd w formule: Nieznana nazwa BRAK"},  // each part on its own
        {"Empty formula", "Formuła jest pusta"},
        {"Error in formula: Something new", "Błąd w formule: Something new"},  // an unknown detail stays
        {"Unknown name ", "Unknown name "},  // a pattern stands for something, not for nothing
        {"Nie można zapisać pliku a.xls: brak miejsca", "Nie można zapisać pliku a.xls: brak miejsca"},
        {"", ""},
    };
    for (const TCase& c : cases) EXPECT_EQ(dict.TranslateMessage(c.Message), c.Expected) << c.Message;
}

// Every message the formula engine can give reaches the user in Polish through the shipped
// dictionary, in the shape the grid gives it; a formula the grid refuses says so in Polish.
TEST(OcxDictTest, TheShippedDictionaryPutsEveryFormulaErrorIntoPolish)
{
    const TOcxDict dict = TOcxDict::LoadFile(GetSettingsPath(0, "OcxDict.dat"));
    for (int32_t code = 0; code <= 18; ++code) {
        const std::string engine = xls::FormulaErrorMessage(code, u"X1", u"ABC");
        const std::string shown = "Error in formula: " + engine.substr(engine.find('\r') + 1);
        const std::string polish = dict.TranslateMessage(shown);
        EXPECT_TRUE(polish.starts_with("Błąd w formule: ")) << shown;
        const std::string detail = polish.substr(std::string("Błąd w formule: ").size());
        EXPECT_NE(detail, engine.substr(engine.find('\r') + 1)) << shown << " has no translation";
        if (engine.find("ABC") != std::string::npos) {
            EXPECT_NE(detail.find("ABC"), std::string::npos) << shown;
        }
    }
    struct TCase {
        const char16_t* Typed;
        const char* Expected;
    };
    const TCase cases[] = {
        {u"=BRAK+1", "Błąd w formule: Nieznana nazwa BRAK"},
        {u"=FOO(1)", "Błąd w formule: Nieznana nazwa funkcji FOO"},
        {u"=ROUND(A1)", "Błąd w formule: Nieprawidłowa liczba argumentów funkcji ROUND"},
    };
    for (const TCase& c : cases) {
        grid::TGridWorkbook book;
        try {
            book.SetEntry(c.Typed);
            ADD_FAILURE() << "accepted";
        } catch (const grid::EGridError& e) {
            EXPECT_EQ(dict.TranslateMessage(e.what()), c.Expected);
        }
    }
}

TEST(OcxDictTest, AtMostFifteenTitles)
{
    std::string text;
    for (int i = 0; i < 20; ++i) text += "Title " + std::to_string(i) + "\n";
    text += "Colour=Kolor\n";
    const TOcxDict dict(text);
    EXPECT_EQ(dict.Titles().size(), TOcxDict::kMaxTitles);
    EXPECT_EQ(dict.Translate("Colour"), "Kolor");
}

TEST(OcxDictTest, DamagedLinesAreDroppedOneByOne)
{
    std::string text = "\n";  // no titles
    text += "no equals sign\n";
    text += "=no source\n";
    text += std::string(1000, '\t') + "=tabs\n";
    text += "Long=" + std::string(5000, 'x') + "\n";
    text += std::string(5000, 'y') + "=Long\n";
    text += std::string("\xFF\xFE\0\x01=junk\n", 10);
    text += "Left=Lewa\n";
    text += "Right=Prawa";  // no line end
    const TOcxDict dict(text);
    EXPECT_TRUE(dict.Titles().empty());
    EXPECT_EQ(dict.Translate("Left"), "Lewa");
    EXPECT_EQ(dict.Translate("Right"), "Prawa");
    EXPECT_EQ(dict.Translate("Long"), "");
    EXPECT_EQ(dict.Translate(std::string(1000, '\t')), "");  // longer than any control's text
    EXPECT_EQ(dict.Translate("no equals sign"), "");
}

TEST(OcxDictTest, AHugeDamagedFileLoadsWhatItCanInBoundedTime)
{
    const test::TempFolder folder("ocxdict");
    const std::string path = (folder.Path() / "OcxDict.dat").string();
    {
        std::ofstream out(path, std::ios::binary);
        out << "Font\n\nColour=Kolor\n";
        const std::string junk(1 << 20, '=');
        for (int i = 0; i < 8; ++i) out << junk << std::string(1 << 20, '\t');
        out << "\nLeft=Lewa\n";
    }
    const auto start = std::chrono::steady_clock::now();
    const TOcxDict dict = TOcxDict::LoadFile(path);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_EQ(dict.Translate("Colour"), "Kolor");
    EXPECT_EQ(dict.Translate("Left"), "");  // beyond what a dictionary can be
    EXPECT_TRUE(TOcxDict::LoadFile((folder.Path() / "missing.dat").string()).Empty());
}

TEST(OcxDictTest, TheShippedDictionaryNamesTheGridsDialogs)
{
    const TOcxDict dict = TOcxDict::LoadFile(GetSettingsPath(0, "OcxDict.dat"));
    ASSERT_FALSE(dict.Empty());
    const char* titles[] = {"Recalculation", "Colour Palette", "Column Width", "Row Height", "Define Name",
                            "Page Setup", "Border", "Font", "Number Format", "Patterns", "Object Name",
                            "Object Options"};
    ASSERT_EQ(dict.Titles().size(), std::size(titles));
    for (size_t i = 0; i < std::size(titles); ++i) {
        EXPECT_EQ(dict.Titles()[i], titles[i]);
        EXPECT_NE(dict.Translate(titles[i]), "") << titles[i];
    }
}

}  // namespace
}  // namespace ov::rubrikant
