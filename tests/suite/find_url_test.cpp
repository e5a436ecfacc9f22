// Tests of the address finder over real sentences.
#include "suite/find_url.h"

#include "platform/core/unicode.h"

#include <gtest/gtest.h>

namespace ov {
namespace {

// Every address found walking the text as the document window does: each search starts
// where the last address ended.
std::vector<std::string> AllAddresses(const std::string& sentence, size_t startPos = 0)
{
    const std::u16string text = Utf8ToUtf16(sentence);
    std::vector<std::string> found;
    size_t start = 0;
    size_t end = 0;
    for (size_t pos = startPos; FindURL(text, pos, start, end); pos = end) {
        EXPECT_LT(start, end);
        found.push_back(Utf16ToUtf8(text.substr(start, end - start)));
    }
    return found;
}

TEST(FindURLTest, FindsAddressesInSentences)
{
    const struct {
        const char* sentence;
        std::vector<std::string> addresses;
    } cases[] = {
        {"Zobacz www.talvo.pl i napisz.", {"www.talvo.pl"}},
        {"Pisz na jan.kowalski@talvo.com.pl. Dziękuję", {"jan.kowalski@talvo.com.pl"}},
        {"Kontakt: biuro@talvo.pl, sekretariat@talvo.pl. Dziękujemy!", {"biuro@talvo.pl", "sekretariat@talvo.pl"}},
        {"(zob. http://www.talvo.pl/pomoc/index.html) i dalej", {"http://www.talvo.pl/pomoc/index.html"}},
        {"Pliki: ftp://ftp.talvo.pl/pub\tkatalog", {"ftp://ftp.talvo.pl/pub"}},
        {"Serwer ssl.talvo.pl\x01", {"ssl.talvo.pl"}},
        {"Bezpiecznie: https://talvo.pl/konto ", {"https://talvo.pl/konto"}},
        {"Zajrzyj na www.żółw.pl albo napisz do łukasz@poczta.pl\nDzięki", {"www.żółw.pl", "łukasz@poczta.pl"}},
        {"Adres: Jan.Nowak@Firma.PL) koniec", {"Jan.Nowak@Firma.PL"}},
        {"ftp.talvo.pl, www.talvo.pl. Koniec", {"ftp.talvo.pl", "www.talvo.pl"}},
        {"Kropka i tabulator: www.talvo.pl.\tKoniec", {}},  // only a blank ends after a dot
        // A link's markers (codes 2 and 3 in a paragraph's text) are no part of an address.
        {"\x02jan@example.pl\x03 a b c ", {"jan@example.pl"}},
        {"Strona \x02www.example.pl\x03 a b c ", {"www.example.pl"}},
    };
    for (const auto& c : cases) EXPECT_EQ(AllAddresses(c.sentence), c.addresses) << c.sentence;
}

TEST(FindURLTest, RejectsWhatIsNoAddress)
{
    const char* const sentences[] = {
        "Strona WWW.TALVO.PL jest nowa.",  // capital prefix letters are ordinary letters
        "Adres na końcu tekstu: www.talvo.pl",  // nothing ends it
        "Serwis www.talvo nie ma kropki dalej.",
        "Z portem http://www.talvo.pl:8080/ nie.",
        "Nazwa adres@bezkropki tu.",
        "Sam znak @talvo.pl tu.",
        "Zwykłe zdanie, bez adresu. Żółć!",
        "Litera spoza Latin-1: aŀtalvo.pl tu.",  // U+0140 is a letter, not "@"
        "",
    };
    for (const char* sentence : sentences) EXPECT_EQ(AllAddresses(sentence), std::vector<std::string> {}) << sentence;
}

TEST(FindURLTest, PositionsAreZeroBasedAndStartWhereAsked)
{
    const std::u16string text = u"xxwww.talvo.pl a@b.pl ";
    size_t start = 99;
    size_t end = 99;
    ASSERT_TRUE(FindURL(text, 2, start, end));
    EXPECT_EQ(start, 2u);
    EXPECT_EQ(end, 14u);
    ASSERT_TRUE(FindURL(text, end, start, end));
    EXPECT_EQ(text.substr(start, end - start), u"a@b.pl");
    EXPECT_FALSE(FindURL(text, text.size(), start, end));
    EXPECT_FALSE(FindURL(text, text.size() + 5, start, end));
}

}  // namespace
}  // namespace ov
