// Tests of document variables: text and binary items by name, display names, copying.
#include <gtest/gtest.h>

#include "engine/model/rtf_variables.h"
#include "platform/core/exception.h"

namespace ov {
namespace {

// Exercises a collection of named items, each holding text or binary data. Names match without
// regard to case, and a text and a binary item may carry the same name, so a lookup depends on the
// kind asked for and on the order of adding. The tests go through adding, finding and emptying
// items, then copy one item into another and tell the standard names from others.
TEST(RTFVariablesTest, TextAndBinaryItemsShareNames)
{
    TWPRTFExtraDataCollection c;
    TWPRTFExtraDataItem* bin = c.GetOrAddBinary("Dane");
    EXPECT_TRUE(bin->IsBinary());
    bin->GetData().Write("0123456789", 10);
    // The existing item is binary, so setting a text under the same name adds a second item at
    // index 1 instead of overwriting the ten bytes.
    c.SetText("DANE", "tekst");
    ASSERT_EQ(c.Count(), 2);
    TWPRTFExtraDataItem* text = c.GetItem(1);
    EXPECT_FALSE(text->IsBinary());
    std::string value;
    c.GetText("dane", value);
    EXPECT_EQ(value, "tekst");
    EXPECT_EQ(c.GetOrAdd("Dane"), bin) << "whichever comes first";
    EXPECT_EQ(c.Find("dAnE", false), text);
    EXPECT_EQ(c.GetOrAddBinary("dane"), bin);
    EXPECT_EQ(bin->GetDisplayName(), "Dane (10 Bytes)");
    EXPECT_EQ(text->GetDisplayName(), "DANE= \"tekst\"");
    EXPECT_EQ(c.GetOrAddBinary("Pusty")->GetDisplayName(), "Pusty <empty>");
    EXPECT_EQ(c.GetOrAdd("Nowy")->GetDisplayName(), "Nowy <empty>");
    EXPECT_EQ(c.Count(), 4);
}

TEST(RTFVariablesTest, SetTextNeverAddsAnEmptyItem)
{
    TWPRTFExtraDataCollection c;
    c.SetText("Autor", "");
    EXPECT_EQ(c.Count(), 0);
    c.SetText("Autor", "Zażółć");
    // Setting an empty text empties an item that exists but keeps it, together with the spelling
    // it was first given.
    c.SetText("autor", "");
    ASSERT_EQ(c.Count(), 1);
    EXPECT_EQ(c.GetItem(0)->Text, "");
    EXPECT_EQ(c.GetItem(0)->Name, "Autor");
    // Starts non-empty to prove that a missing name overwrites the result with an empty string.
    std::string value = "x";
    c.GetText("brak", value);
    EXPECT_EQ(value, "");
}

TEST(RTFVariablesTest, SetTextAppend)
{
    TWPRTFExtraDataCollection c;
    c.SetTextAppend("Uwagi", "", false);
    ASSERT_EQ(c.Count(), 1) << "appending adds the item even for an empty text";
    c.SetTextAppend("UWAGI", "jeden", true);
    c.SetTextAppend("uwagi", " dwa", true);
    EXPECT_EQ(c.GetItem(0)->Text, "jeden dwa");
    c.SetTextAppend("uwagi", "trzy", false);
    EXPECT_EQ(c.GetItem(0)->Text, "trzy");
}

TEST(RTFVariablesTest, ItemsClearAndAssign)
{
    TWPRTFExtraDataCollection c(&c);
    EXPECT_EQ(c.GetOwner(), &c);
    TWPRTFExtraDataItem* item = c.Add();
    EXPECT_EQ(item->Options, wpxSaveToRTF | wpxLoadFromRTF);
    item->Name = "Obraz";
    item->SetBinary(true);
    item->SubType = wpxNumber;
    item->Options = wpxDoNotClear;
    item->Text = "opis";
    item->GetData().Write("abc", 3);
    TWPRTFExtraDataItem copy;
    // Eight old bytes make sure that Assign replaces the data: 3 bytes must remain, not 8 or 11.
    copy.GetData().Write("old data", 8);
    copy.Assign(*item);
    EXPECT_EQ(copy.Name, "Obraz");
    EXPECT_EQ(copy.Text, "opis");
    EXPECT_TRUE(copy.IsBinary());
    EXPECT_EQ(copy.SubType, wpxNumber);
    EXPECT_EQ(copy.Options, wpxDoNotClear);
    EXPECT_EQ(copy.GetData().GetSize(), 3);
    item->SetBinary(false);
    copy.Assign(*item);
    EXPECT_EQ(copy.GetData().GetSize(), 0) << "a text item carries no data";
    item->Clear();
    EXPECT_EQ(item->Text, "");
    EXPECT_EQ(item->GetData().GetSize(), 0);
    EXPECT_THROW(c.GetItem(1), EListError);
    c.Delete(0);
    EXPECT_EQ(c.Count(), 0);
}

TEST(RTFVariablesTest, StandardNames)
{
    for (const char* n : {"Title", "subject", "AUTHOR", "Keywords", "Operator", "DocComm", "Generator", "Manager",
                          "Company", "Category", "hlinkbase"})
        EXPECT_TRUE(TWPRTFExtraDataItem::IsStandardName(n)) << n;
    // The whole name has to match: Titles begins with a standard name and is still refused.
    for (const char* n : {"", "Tytuł", "Titles", "Comments"}) EXPECT_FALSE(TWPRTFExtraDataItem::IsStandardName(n)) << n;
}

}  // namespace
}  // namespace ov
