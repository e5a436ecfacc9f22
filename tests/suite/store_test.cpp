// Tests of the settings store: values and blocks by section and key, defaults, the file form.
#include "suite/store.h"

#include "platform/core/exception.h"
#include "platform/core/ini_file.h"
#include "test_support.h"
#include "tests/support/test_files.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace ov {
namespace {

using test::ScopedEnv;
using test::TempFolder;

using test::ReadFile;

class StoreTest : public testing::Test {
protected:
    void SetUp() override
    {
        saved_ = SettingsFileName;
        SettingsFileName = folder_ / "lirna.ini";
    }
    void TearDown() override { SettingsFileName = saved_; }

    TempFolder folder_ {"store"};
    std::string saved_;
};

TEST_F(StoreTest, ValuesReadBackBySectionAndKeyWithPolishText)
{
    StoreWriteString("Zażółć gęślą jaźń", "Ostatni", "main");
    StoreWriteString("inna wartość", "Ostatni", "Rubrikant");
    StoreWriteInteger(-1234, "Szerokość", "main");
    StoreWriteBool(true, "Pasek", "main");
    StoreWriteBool(false, "Linijka", "main");

    EXPECT_EQ(StoreReadString("Ostatni", "main", ""), "Zażółć gęślą jaźń");
    EXPECT_EQ(StoreReadString("ostatni", "MAIN", ""), "Zażółć gęślą jaźń");
    EXPECT_EQ(StoreReadString("Ostatni", "Rubrikant", ""), "inna wartość");
    EXPECT_EQ(StoreReadInteger("Szerokość", "main", 0, false), -1234);
    EXPECT_TRUE(StoreReadBool("Pasek", "main", false));
    EXPECT_FALSE(StoreReadBool("Linijka", "main", true));
    // Written through at once: another reader of the file sees it.
    EXPECT_EQ(TIniFile(SettingsFileName).ReadString("main", "Ostatni", ""), "Zażółć gęślą jaźń");
}

TEST_F(StoreTest, MissingFileOrKeyGivesTheDefault)
{
    EXPECT_EQ(StoreReadString("Brak", "main", "domyślny"), "domyślny");
    EXPECT_EQ(StoreReadInteger("Brak", "main", 2205, false), 2205);
    EXPECT_TRUE(StoreReadBool("Brak", "main", true));
    EXPECT_FALSE(std::filesystem::exists(SettingsFileName));
    StoreWriteInteger(7, "Jest", "main");
    EXPECT_EQ(StoreReadInteger("Brak", "main", -3, false), -3);
    EXPECT_EQ(StoreReadString("Jest", "inna", "x"), "x");
}

TEST_F(StoreTest, NonNegativeReadTurnsANegativeValueIntoZero)
{
    StoreWriteInteger(-5, "Odstęp", "main");
    StoreWriteInteger(5, "Dodatni", "main");
    EXPECT_EQ(StoreReadInteger("Odstęp", "main", 9, true), 0);
    EXPECT_EQ(StoreReadInteger("Odstęp", "main", 9, false), -5);
    EXPECT_EQ(StoreReadInteger("Dodatni", "main", 9, true), 5);
    EXPECT_EQ(StoreReadInteger("Brak", "main", 9, true), 9);
}

TEST_F(StoreTest, BlockIsStoredAsHexWithChecksumAndReadsBack)
{
    const uint8_t bytes[] = {0x01, 0xAB, 0xFF, 0x00, 0x7F};
    StoreWriteStruct(bytes, sizeof bytes, "Notatka_1", "AUTOTEKST");
    // 0x01 + 0xAB + 0xFF + 0x00 + 0x7F = 0x22A: the checksum byte is 0x2A.
    EXPECT_EQ(TIniFile(SettingsFileName).ReadString("AUTOTEKST", "Notatka_1", ""), "01ABFF007F2A");
    const auto block = StoreReadStruct(sizeof bytes, "Notatka_1", "AUTOTEKST");
    ASSERT_TRUE(block.has_value());
    EXPECT_EQ(*block, std::vector<uint8_t>(std::begin(bytes), std::end(bytes)));
}

TEST_F(StoreTest, DamagedOrMissizedBlockReadsAsAbsent)
{
    const std::string text = "Zażółć";
    StoreWriteStruct(text.data(), static_cast<int32_t>(text.size()), "Tytuł", "AUTOTEKST");
    ASSERT_TRUE(StoreReadStruct(static_cast<int32_t>(text.size()), "Tytuł", "AUTOTEKST"));
    EXPECT_FALSE(StoreReadStruct(static_cast<int32_t>(text.size()) - 1, "Tytuł", "AUTOTEKST"));
    EXPECT_FALSE(StoreReadStruct(static_cast<int32_t>(text.size()) + 1, "Tytuł", "AUTOTEKST"));
    EXPECT_FALSE(StoreReadStruct(4, "Brak", "AUTOTEKST"));
    EXPECT_FALSE(StoreReadStruct(-1, "Tytuł", "AUTOTEKST"));

    const struct {
        const char* stored;
        const char* why;
    } damaged[] = {
        {"5A617A00", "wrong checksum"},
        {"5A617A", "odd number of digits"},
        {"5G617AE3", "not a hexadecimal digit"},
        {"", "empty"},
    };
    for (const auto& d : damaged) {
        StoreWriteString(d.stored, "Uszkodzony", "AUTOTEKST");
        EXPECT_FALSE(StoreReadStruct(3, "Uszkodzony", "AUTOTEKST")) << d.why;
    }
    StoreWriteString("5A617A35", "Dobry", "AUTOTEKST");  // "Zaz", 0x5A+0x61+0x7A = 0x135
    EXPECT_EQ(StoreReadStruct(3, "Dobry", "AUTOTEKST"), (std::vector<uint8_t> {'Z', 'a', 'z'}));
}

TEST_F(StoreTest, FailedBlockWriteIsReportedAndLeavesTheFileWhole)
{
    StoreWriteString("zostaje", "Klucz", "main");
    const std::string before = ReadFile(SettingsFileName);
    SettingsFileName = folder_ / "brak/lirna.ini";
    const uint8_t bytes[] = {1, 2, 3};
    EXPECT_THROW(StoreWriteStruct(bytes, sizeof bytes, "Blok", "main"), Exception);
    SettingsFileName = folder_ / "lirna.ini";
    EXPECT_EQ(ReadFile(SettingsFileName), before);
}

TEST_F(StoreTest, BeforeThePathIsSetTheStoreStaysInThePerUserFolder)
{
    ScopedEnv config("XDG_CONFIG_HOME", folder_.Path().c_str());
    SettingsFileName = "Talvo.sto";
    const std::string expected = folder_ / "Talvo Software/Orvella/Talvo.sto";
    EXPECT_EQ(SettingsFilePath(), expected);
    // Nothing is made anywhere else; without the folder the write fails loudly.
    EXPECT_THROW(StoreWriteString("x", "Klucz", "main"), Exception);
    std::filesystem::create_directories(folder_ / "Talvo Software/Orvella");
    StoreWriteString("x", "Klucz", "main");
    EXPECT_TRUE(std::filesystem::exists(expected));
    EXPECT_EQ(StoreReadString("Klucz", "main", ""), "x");
}

}  // namespace
}  // namespace ov
