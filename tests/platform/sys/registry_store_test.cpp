// Tests of the per-user registry store: keys, their order and values survive a reopen.
#include "platform/sys/registry_store.h"

#include "platform/core/exception.h"
#include "tests/platform/core/temp_folder.h"
#include "tests/platform/sys/scoped_env.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace ov {
namespace {

using Strings = std::vector<std::string>;

TEST(RegistryStoreTest, KeysOrderAndValuesSurviveAReopen)
{
    test::TempFolder folder("registry");
    const std::string path = folder.File("nowy/folder/registry.ini");
    {
        // The block ends this store before the next one opens the same path, so everything checked
        // below was read back from the file.
        TRegistryStore store(path);
        // Sub-keys in an order that is not alphabetical, one created through a value.
        store.WriteString("Software\\Text Converters\\Import\\Zeta", "Path", "/usr/lib/zeta.so");
        store.WriteString("Software\\Text Converters\\Import\\Zeta", "Name", "Zeta – zażółć");
        store.WriteString("Software\\Text Converters\\Import\\Zeta", "Extensions", "zet ZT");
        // The outer backslashes are not part of the key's name. Alfa gets no value, so this also
        // checks that an empty key is kept in the file.
        store.CreateKey("\\Software\\Text Converters\\Import\\Alfa\\");
        // An empty name is a value of its own, and GetValueNames lists it as an empty string.
        store.WriteString("Software\\Text Converters\\Import\\Mi", "", "domyślna");
        store.CreateKey("Software\\Classes\\.rtf");
        // Key names match without regard to case, so this lands in the key created one line above.
        // The first spelling stays: "Classes" is listed later, not "classes".
        store.WriteString("software\\classes\\.RTF", "orvella_backtype", "rtffile");
    }
    const TRegistryStore store(path);
    struct KeyCase {
        std::string key;
        Strings subKeys;
    };
    // Sub-keys come in order of creation, not of the alphabet: Zeta, Alfa, Mi. In the fourth row a
    // doubled backslash counts as one and a closing one is ignored, so it names the same key as
    // the third row.
    const KeyCase keys[] = {
        {"", {"Software"}},
        {"Software", {"Text Converters", "Classes"}},
        {"Software\\Text Converters\\Import", {"Zeta", "Alfa", "Mi"}},
        {"SOFTWARE\\\\text converters\\import\\", {"Zeta", "Alfa", "Mi"}},
        {"Software\\Text Converters\\Import\\Alfa", {}},
        {"Software\\Brak", {}},
    };
    for (const KeyCase& c : keys) EXPECT_EQ(store.GetKeyNames(c.key), c.subKeys) << c.key;
    // GetKeyNames gives an empty list both for Alfa, which has no sub-keys, and for Brak, which
    // does not exist. KeyExists is what tells the two apart.
    EXPECT_TRUE(store.KeyExists("Software\\Text Converters\\Import\\Alfa"));
    EXPECT_TRUE(store.KeyExists("software\\classes"));
    EXPECT_FALSE(store.KeyExists("Software\\Brak"));
    // The empty path lists the top keys in GetKeyNames, yet it does not count as an existing key.
    EXPECT_FALSE(store.KeyExists(""));

    struct ValueCase {
        std::string key, name;
        std::optional<std::string> value;
    };
    // The last three rows are the ways to have no value: a key without values, an unknown name in
    // a known key, and an unknown key. Each gives nullopt, not an empty string.
    const ValueCase values[] = {
        {"Software\\Text Converters\\Import\\Zeta", "Path", "/usr/lib/zeta.so"},
        {"Software\\Text Converters\\Import\\Zeta", "name", "Zeta – zażółć"},
        {"Software\\Text Converters\\Import\\Zeta", "Extensions", "zet ZT"},
        {"Software\\Text Converters\\Import\\Mi", "", "domyślna"},
        {"Software\\Classes\\.rtf", "orvella_backtype", "rtffile"},
        {"Software\\Text Converters\\Import\\Alfa", "", std::nullopt},
        {"Software\\Text Converters\\Import\\Zeta", "Brak", std::nullopt},
        {"Software\\Brak", "Path", std::nullopt},
    };
    for (const ValueCase& c : values) {
        EXPECT_EQ(store.ReadString(c.key, c.name), c.value) << c.key << " " << c.name;
        EXPECT_EQ(store.ValueExists(c.key, c.name), c.value.has_value()) << c.key << " " << c.name;
    }
    EXPECT_EQ(store.GetValueNames("Software\\Text Converters\\Import\\Zeta"), (Strings {"Path", "Name", "Extensions"}));
    EXPECT_EQ(store.GetValueNames("Software\\Text Converters\\Import\\Mi"), (Strings {""}));
}

TEST(RegistryStoreTest, DeletingAKeyTakesEverythingBelowItAndNothingBeside)
{
    test::TempFolder folder("registry");
    const std::string path = folder.File("registry.ini");
    {
        TRegistryStore store(path);
        store.WriteString("A\\B\\C", "v", "1");
        store.WriteString("A\\B", "v", "2");
        store.WriteString("A\\BB", "v", "3");  // shares the start of the name, not the key
        store.WriteString("A", "v", "4");
        // Deleting "a\b" takes A\B and A\B\C. A comparison of the path's start without the
        // separator would take A\BB as well. The result tells whether anything was deleted, so the
        // repeated call gives false.
        EXPECT_TRUE(store.DeleteKey("a\\b"));
        EXPECT_FALSE(store.DeleteKey("A\\B"));
        EXPECT_TRUE(store.DeleteValue("A", "v"));
        EXPECT_FALSE(store.DeleteValue("A", "v"));
    }
    const TRegistryStore store(path);
    EXPECT_FALSE(store.KeyExists("A\\B"));
    EXPECT_FALSE(store.KeyExists("A\\B\\C"));
    EXPECT_EQ(store.GetKeyNames("A"), (Strings {"BB"}));
    EXPECT_EQ(store.ReadString("A\\BB", "v"), "3");
    // Deleting the value of A leaves the key itself in place.
    EXPECT_TRUE(store.KeyExists("A"));
    EXPECT_FALSE(store.ValueExists("A", "v"));
}

TEST(RegistryStoreTest, NamesTheFileCannotHoldAreRefusedAndNothingChanges)
{
    test::TempFolder folder("registry");
    const std::string path = folder.File("registry.ini");
    TRegistryStore store(path);
    store.WriteString("Klucz", "v", "1");
    // The whole file text is kept, so the comparison after the refused calls would show even a
    // partial write.
    const std::string before = test::ReadWholeFile(path);
    // In ini text a "]" closes the section name early, a "=" ends the value's name, and a "[" at
    // the start of a line opens a section. Such names would read back as something else.
    EXPECT_THROW(store.CreateKey("Zły]klucz"), EWriteError);
    EXPECT_THROW(store.WriteString("Klucz", "a=b", "x"), EWriteError);
    EXPECT_THROW(store.WriteString("Klucz", "[sekcja", "x"), EWriteError);
    // Only separators are given here, which leaves no key name at all.
    EXPECT_THROW(store.CreateKey("\\\\"), EWriteError);
    EXPECT_EQ(test::ReadWholeFile(path), before);
    // A value cannot add lines of its own.
    store.WriteString("Klucz", "v", "a\n[Inna]\nb=c");
    // Written as it stands, the value's second line would open a section, and "Inna" would appear
    // as another top key. The new store reads the file while the first one is still alive, so the
    // write must have reached the disk already.
    EXPECT_EQ(TRegistryStore(path).GetKeyNames(""), (Strings {"Klucz"}));
}

TEST(RegistryStoreTest, TheDefaultFileIsInThePerUserFolder)
{
    test::TempFolder folder("registry");
    // The variable is declared after the folder, so it is restored before the folder goes.
    const test::ScopedEnv config("XDG_CONFIG_HOME", folder.Path().c_str());
    EXPECT_EQ(TRegistryStore::DefaultFileName(), folder.File("Talvo Software/Orvella/registry.ini"));
}

}  // namespace
}  // namespace ov
