// Tests of text objects: properties, pairs, embedded objects and the description text.
#include "engine/model/text_obj.h"

#include <gtest/gtest.h>

#include "engine/model/data_collection.h"
#include "engine/model/paragraph.h"
#include "engine/model/rtf_props.h"
#include "model_test_support.h"
#include "object_test_support.h"
#include "platform/core/exception.h"

namespace ov {
namespace {

using test::TestBlock;

using test::FakeEmbedded;
using test::FakeGraphic;
using test::FakeRegistry;

// Fixture that gives the tests one block of paragraphs, plus helpers to fill it with text and
// objects. The block owns what the helpers create, so the raw pointers they return hold only while
// the object stays in its paragraph.
class TextObjTest : public ::testing::Test {
protected:
    // Places a new object at the position of a paragraph and returns it.
    TWPTextObj* Place(TParagraph* par, int32_t position, uint8_t type, uint32_t mode = 0, int32_t number = 0)
    {
        auto object = std::make_unique<TWPTextObj>();
        object->ObjType = type;
        object->Mode = mode;
        object->Number = number;
        // The address is taken before the move, since the unique_ptr is empty once the paragraph
        // has taken ownership.
        TWPTextObj* raw = object.get();
        par->InsertTextObj(position, std::move(object), 0);
        return raw;
    }
    TParagraph* Par(std::u16string_view text)
    {
        TParagraph* par = block.Add();
        par->InsertText(0, text, 0);
        return par;
    }

    // Must stay declared before the block: members are built in this order and destroyed in
    // reverse, so the block receives the address of finished properties and is gone before they
    // are.
    TWPRTFProps props;
    TestBlock block {&props};
};

// --- description text ---

struct DescriptionCase {
    uint8_t type;
    const char* text;  // what a fully set object writes
};

// Every kind with the same values: markers (kinds 1 to 5) write no size, position or wrap.
TEST_F(TextObjTest, EveryKindDescribedAndReadBack)
{
    const DescriptionCase cases[] = {
        {wpobjCustom,
         "Type:0;Mode:2;Name:\"n\";Class:\"c\";Source:[[s]];Params:[[p]];IParam:7;Width:100;Height:50;RelX:-3;Wrap:2;"},
        {wpobjMergeField, "Type:1;Mode:2;Name:\"n\";Class:\"c\";Source:[[s]];Params:[[p]];IParam:7;"},
        {wpobjHyperlink, "Type:2;Mode:2;Name:\"n\";Class:\"c\";Source:[[s]];Params:[[p]];IParam:7;"},
        {wpobjBookmark, "Type:3;Mode:2;Name:\"n\";Class:\"c\";Source:[[s]];Params:[[p]];IParam:7;"},
        {wpobjTextProtection, "Type:4;Mode:2;Name:\"n\";Class:\"c\";Source:[[s]];Params:[[p]];IParam:7;"},
        {wpobjSPANStyle, "Type:5;Mode:2;Name:\"n\";Class:\"c\";Source:[[s]];Params:[[p]];IParam:7;"},
        {wpobjCode,
         "Type:6;Mode:2;Name:\"n\";Class:\"c\";Source:[[s]];Params:[[p]];IParam:7;Width:100;Height:50;RelX:-3;Wrap:2;"},
        {wpobjTextObject,
         "Type:7;Mode:2;Name:\"n\";Class:\"c\";Source:[[s]];Params:[[p]];IParam:7;Width:100;Height:50;RelX:-3;Wrap:2;"},
        {wpobjReference,
         "Type:8;Mode:2;Name:\"n\";Class:\"c\";Source:[[s]];Params:[[p]];IParam:7;Width:100;Height:50;RelX:-3;Wrap:2;"},
        {wpobjPageSize,
         "Type:9;Mode:2;Name:\"n\";Class:\"c\";Source:[[s]];Params:[[p]];IParam:7;Width:100;Height:50;RelX:-3;Wrap:2;"},
        {wpobjPageProps,
         "Type:10;Mode:2;Name:\"n\";Class:\"c\";Source:[[s]];Params:[[p]];IParam:7;Width:100;Height:50;RelX:-3;Wrap:"
         "2;"},
        {wpobjFootnote,
         "Type:11;Mode:2;Name:\"n\";Class:\"c\";Source:[[s]];Params:[[p]];IParam:7;Width:100;Height:50;RelX:-3;Wrap:"
         "2;"},
        {wpobjImage,
         "Type:12;Mode:2;Name:\"n\";Class:\"c\";Source:[[s]];Params:[[p]];IParam:7;Width:100;Height:50;RelX:-3;Wrap:"
         "2;"},
        {wpobjHorizontalLine,
         "Type:13;Mode:2;Name:\"n\";Class:\"c\";Source:[[s]];Params:[[p]];IParam:7;Width:100;Height:50;RelX:-3;Wrap:"
         "2;"},
    };
    // Ties the table to the number of kinds, so a new kind fails here until it gets its own row.
    ASSERT_EQ(std::size(cases), size_t(kTextObjTypeCount));
    for (const DescriptionCase& c : cases) {
        SCOPED_TRACE(TextObjTypeName(c.type));
        TWPTextObj object;
        object.ObjType = c.type;
        // The description holds the stored form of the mode, not the flag itself; OpeningTag
        // appears there as Mode:2.
        object.Mode = wpobjmode::OpeningTag;
        object.SetName("n");
        object.SetObjClass("c");
        object.SetSource("s");
        object.SetParams("p");
        object.IParam = 7;
        object.SetWidth(100);
        object.SetHeight(50);
        object.SetRelX(-3);
        object.SetWrap(2);
        // CParam, RelY and Frame are not set above, and the expected texts have no key for them.
        // The size and RelX are set on markers too, which shows that the kind decides whether they
        // are written.
        std::string text;
        object.SaveToString(false, text);
        EXPECT_EQ(text, c.text);

        TWPTextObj back;
        back.LoadFromString(text);
        EXPECT_EQ(back.ObjType, c.type);
        EXPECT_EQ(back.Mode, wpobjmode::OpeningTag);
        EXPECT_EQ(back.Name(), "n");
        EXPECT_EQ(back.ObjClass(), "c");
        EXPECT_EQ(back.Source(), "s");
        EXPECT_EQ(back.Params(), "p");
        EXPECT_EQ(back.IParam, 7);
        // Writing the read object once more also covers the values not compared one by one above:
        // width, height, RelX and wrap.
        std::string again;
        back.SaveToString(false, again);
        EXPECT_EQ(again, text);
    }
}

TEST_F(TextObjTest, ImageWritesItsSizeEvenWhenZeroAndUnicodeFieldNone)
{
    TWPTextObj image, unicodeField, otherField;
    image.ObjType = wpobjImage;
    unicodeField.ObjType = wpobjTextObject;
    // This name is the exception among text objects: its description ends after the name, while
    // the field named PAGE writes a zero size and wrap.
    unicodeField.SetName("UNICODEC");
    otherField.ObjType = wpobjTextObject;
    otherField.SetName("PAGE");
    std::string text;
    image.SaveToString(false, text);
    EXPECT_EQ(text, "Type:12;Width:0;Height:0;Wrap:0;");
    // The same string is passed again without being cleared, so SaveToString has to replace its
    // content and not append to it.
    unicodeField.SaveToString(false, text);
    EXPECT_EQ(text, "Type:7;Name:\"UNICODEC\";");
    otherField.SaveToString(false, text);
    EXPECT_EQ(text, "Type:7;Name:\"PAGE\";Width:0;Height:0;Wrap:0;");
}

TEST_F(TextObjTest, ShortFormLeavesOutTheClassAndEmbeddedObjectIsMarked)
{
    TWPTextObj object;
    object.ObjType = wpobjImage;
    object.SetObjClass("TWPOImage");
    object.CParam = -2;
    // The description tells only that an embedded object exists, as Object:1; its content is not
    // part of the text.
    object.SetEmbeddedObject(std::make_shared<FakeEmbedded>("TWPOImage", 0, true));
    std::string full, brief;
    object.SaveToString(false, full);
    object.SaveToString(true, brief);
    EXPECT_EQ(full, "Type:12;Class:\"TWPOImage\";CParam:-2;Width:0;Height:0;Wrap:0;Object:1;");
    // The short form differs from the full one just by the missing Class entry; CParam, the size
    // and the object mark remain.
    EXPECT_EQ(brief, "Type:12;CParam:-2;Width:0;Height:0;Wrap:0;Object:1;");
}

TEST_F(TextObjTest, ModeFlagsAndTheirStoredValues)
{
    // Pairs of a flag in Mode and its value in a description. The two numberings are not a common
    // shift: 8 is stored as 2, 2 as 32, and 4096 stays 4096. The same number can also mean
    // different things on the two sides: 131072 is stored as 65536, but as a stored value it
    // stands for 524288.
    const std::pair<uint32_t, uint32_t> table[] = {
        {1, 1},       {8, 2},       {16, 4},        {64, 8},        {128, 16},       {2, 32},
        {4, 64},      {256, 128},   {512, 256},     {1024, 512},    {2048, 1024},    {16384, 2048},
        {4096, 4096}, {8192, 8192}, {32768, 16384}, {65536, 32768}, {131072, 65536}, {524288, 131072},
    };
    uint32_t all = 0, allStored = 0;
    for (auto [flag, stored] : table) {
        EXPECT_EQ(ModeToStored(flag), stored) << flag;
        EXPECT_EQ(StoredToMode(stored), flag) << stored;
        all |= flag;
        allStored |= stored;
    }
    // Combined flags must convert bit by bit, giving the union of the single results.
    EXPECT_EQ(ModeToStored(all), allStored);
    // The flags that describe the object's state in this session are not written.
    EXPECT_EQ(ModeToStored(wpobjmode::SourceIsEmbeddedText | wpobjmode::Announced | wpobjmode::PaintAsCell |
                           TWPTextObjBase::kInUse),
              0u);

    TWPTextObj object;
    object.Mode = wpobjmode::Inline | wpobjmode::Announced;
    // Reading a Mode replaces the whole value: both flags set before, Inline and the session flag
    // Announced, are gone afterwards.
    object.LoadFromString("Mode:2;");
    EXPECT_EQ(object.Mode, wpobjmode::OpeningTag);
}

TEST_F(TextObjTest, UnknownTypeActsAsCustomAndIsWrittenBackAsRead)
{
    TWPTextObj object;
    // Type 42 is no known kind. ObjType falls back to wpobjCustom so the object can be used, while
    // StoredType keeps 42 so that saving does not lose what was read.
    object.LoadFromString("Type:42;Name:\"x\";Width:5;Height:6;Wrap:1;");
    EXPECT_EQ(object.ObjType, wpobjCustom);
    EXPECT_EQ(object.StoredType(), 42);
    EXPECT_STREQ(TextObjTypeName(object.StoredType()), "Custom");
    std::string text;
    object.SaveToString(false, text);
    EXPECT_EQ(text, "Type:42;Name:\"x\";Width:5;Height:6;Wrap:1;");
    // A copy keeps it; giving the object a kind replaces it.
    TWPTextObj copy;
    copy.Assign(object);
    EXPECT_EQ(copy.StoredType(), 42);
    // SetObjType has to overwrite the remembered number as well, or the copy would still be
    // written as 42.
    copy.SetObjType(wpobjBookmark);
    EXPECT_EQ(copy.StoredType(), wpobjBookmark);
}

TEST_F(TextObjTest, DescriptionKeepsEveryCharacter)
{
    // The values contain the marks the description itself is built from: quotes, double brackets,
    // semicolons and colons. A bracket at the very end, as in "a]]", would run into the closing
    // "]]" of its own entry. The text "&#65;" must come back as these five characters and not as
    // the letter A.
    const char* values[] = {
        "Zażółć gęślą jaźń",           "cudzysłów \" w środku", "[[nawiasy]] i ]]] oraz [[[",       "[", "]", "a]]",
        "euro € i emoji 😀, przecinek", "&#65; zostaje tekstem", "średnik; dwukropek: i 'apostrof'",
    };
    for (const char* value : values) {
        SCOPED_TRACE(value);
        TWPTextObj object;
        object.ObjType = wpobjHyperlink;
        object.SetName(value);
        object.SetObjClass(value);
        object.SetSource(value);
        object.SetParams(value);
        // Creates the list; without it Extra() answers null, as the style and extra test below
        // shows.
        object.SetHasExtra(true);
        object.Extra()->Add(value);
        // A second, plain entry shows that the first one ends where it should and that the two are
        // not joined.
        object.Extra()->Add("druga");
        object.IParam = 3;
        std::string text;
        object.SaveToString(false, text);
        // No zero byte may occur in the text, as it would end the description early for code that
        // treats it as a C string.
        for (char c : text) EXPECT_NE(uint8_t(c), 0);
        TWPTextObj back;
        back.LoadFromString(text);
        EXPECT_EQ(back.Name(), value);
        EXPECT_EQ(back.ObjClass(), value);
        EXPECT_EQ(back.Source(), value);
        EXPECT_EQ(back.Params(), value);
        ASSERT_NE(back.Extra(), nullptr);
        ASSERT_EQ(back.Extra()->Count(), 2);
        EXPECT_EQ(back.Extra()->Get(0), value);
        EXPECT_EQ(back.IParam, 3);  // nothing ran past its value
    }
}

TEST_F(TextObjTest, ReadingIgnoresKeyCaseAndSkipsUnknownKeys)
{
    TWPTextObj object;
    // The keys come in mixed case and in another order than SaveToString writes, with a blank
    // after the first semicolon. Colour is unknown and is passed over together with its value, so
    // the wrap entry behind it is still read. The wrap value 258 is 256 + 2, which leaves 2.
    object.LoadFromString(
        "type:11; "
        "NAME:\"fn\";object:77;Colour:red;wrap:258;relx:4;RELY:-5;frame:9;width:10;height:20;iparam:1;cparam:2;");
    EXPECT_EQ(object.ObjType, wpobjFootnote);
    EXPECT_EQ(object.Name(), "fn");
    EXPECT_EQ(object.Wrap(), 2);  // the low byte
    EXPECT_EQ(object.RelX(), 4);
    EXPECT_EQ(object.RelY(), -5);
    EXPECT_EQ(object.Frame(), 9);
    EXPECT_EQ(object.Width(), 10);
    EXPECT_EQ(object.Height(), 20);
    EXPECT_EQ(object.IParam, 1);
    EXPECT_EQ(object.CParam, 2);
    // An object entry in the text does not create an embedded object, whatever its number.
    EXPECT_FALSE(object.GetEmbeddedObject());
}

// --- properties ---

TEST_F(TextObjTest, NamePatterns)
{
    struct Case {
        const char* name;
        const char* pattern;
        bool match;
    };
    // Matching ignores case, also for Polish letters, and must cover the whole name: "*b" fails on
    // "abc" because the c is left over. The star stands for at least one character, so "adres*"
    // does not match "Adres" and "*" does not match an empty name, while in "Adres_Ulica" the
    // underscore fills it.
    const Case cases[] = {
        {"Nazwisko", "nazwisko", true},
        {"Nazwisko", "nazwisk", false},
        {"Adres_Ulica", "adres*ulica", true},
        {"AdresUlica", "adres*ulica", false},
        {"Adres1Ulica", "ADRES*", true},
        {"Adres", "adres*", false},
        {"Żółw", "żół*", true},
        {"x", "*", true},
        {"", "*", false},
        {"abc", "*c", true},
        {"abc", "*b", false},
    };
    for (const Case& c : cases) {
        TWPTextObj object;
        object.SetName(c.name);
        // Names and sources follow the same pattern rules, so both are checked against the same
        // expected answer.
        object.SetSource(c.name);
        EXPECT_EQ(object.NameMatches(c.pattern), c.match) << c.name << " ~ " << c.pattern;
        EXPECT_EQ(object.SourceMatches(c.pattern), c.match) << c.name << " ~ " << c.pattern;
    }
}

TEST_F(TextObjTest, SafeNameReplacesControlsAndBlanks)
{
    TWPTextObj object;
    // The blank and the tab each become an underscore; the Polish letter stays as it is.
    object.SetName("moja zakładka\t1");
    EXPECT_EQ(object.GetSafeName(), "moja_zakładka_1");
}

TEST_F(TextObjTest, SettersMarkTheParagraphOnlyOnChange)
{
    TParagraph* par = Par(u"ab");
    TWPTextObj* object = Place(par, 1, wpobjImage);
    object->SetWidth(10);
    // Cleared after the first SetWidth, so that a mark seen below can only come from the calls
    // that follow.
    par->ExcludeState(wpps::NeedsReformat);
    object->SetWidth(10);
    // kWrapUnchanged is a request to leave the wrap alone and is not stored as a wrap value, hence
    // the 0 checked below.
    object->SetWrap(TWPTextObj::kWrapUnchanged);
    // Here the mode does change, but by a flag that needs no new layout, so the paragraph stays
    // unmarked.
    object->SetMode(object->Mode | wpobjmode::Kept2);
    EXPECT_FALSE(par->HasOwnState(wpps::NeedsReformat));
    EXPECT_EQ(object->Wrap(), 0);
    // Every entry sets a value the object does not have yet; repeating the present value would
    // leave the paragraph unmarked and fail the check.
    const std::function<void()> changes[] = {
        [&] { object->SetHeight(3); }, [&] { object->SetRelX(3); }, [&] { object->SetRelY(3); },
        [&] { object->SetFrame(4); },  [&] { object->SetWrap(1); }, [&] { object->SetMode(wpobjmode::RelativeToPage); },
    };
    for (const auto& change : changes) {
        par->ExcludeState(wpps::NeedsReformat);
        change();
        EXPECT_TRUE(par->HasOwnState(wpps::NeedsReformat));
    }
}

TEST_F(TextObjTest, PositionMode)
{
    TWPTextObj object;
    EXPECT_EQ(object.GetPositionMode(), 0);
    // Mode 2 stands for RelativeToPage, 1 for RelativeToPar and 0 for neither. Switching from one
    // to the other has to remove the old flag, as the exact comparisons of Mode show.
    object.SetPositionMode(2);
    EXPECT_EQ(object.Mode, wpobjmode::RelativeToPage);
    object.SetPositionMode(1);
    EXPECT_EQ(object.Mode, wpobjmode::RelativeToPar);
    EXPECT_EQ(object.GetPositionMode(), 1);
    object.SetPositionMode(0);
    EXPECT_EQ(object.Mode, 0u);
    // Inline takes precedence: the position mode reads as 0 although the page flag is set, and
    // setting another one changes nothing.
    object.Mode = wpobjmode::Inline | wpobjmode::RelativeToPage;
    EXPECT_EQ(object.GetPositionMode(), 0);
    object.SetPositionMode(1);
    EXPECT_EQ(object.Mode, wpobjmode::Inline | wpobjmode::RelativeToPage);
}

TEST_F(TextObjTest, TextProtectionProtectsUnlessTold)
{
    TWPTextObj protecting, open;
    protecting.SetObjType(wpobjTextProtection);
    EXPECT_EQ(protecting.Mode, wpobjmode::Protected);
    // The mode has to be set before the kind, because SetObjType looks at NoProtection when it
    // decides whether to add Protected.
    open.Mode = wpobjmode::NoProtection;
    open.SetObjType(wpobjTextProtection);
    EXPECT_EQ(open.Mode, wpobjmode::NoProtection);
}

TEST_F(TextObjTest, StyleNeedsAParagraphAndExtraComesAndGoes)
{
    TWPTextObj loose;
    try {
        // A style works with the properties of the paragraph's document, so an object without a
        // paragraph cannot create one and throws.
        loose.SetHasStyle(true);
        FAIL() << "no exception";
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), "Textobject must be attached to paragraph!");
    }
    TWPTextObj* placed = Place(Par(u"x"), 0, wpobjSPANStyle);
    placed->SetHasStyle(true);
    ASSERT_NE(placed->Style(), nullptr);
    EXPECT_EQ(placed->Style()->RTFProps(), &props);
    placed->SetHasStyle(false);
    EXPECT_EQ(placed->Style(), nullptr);
    // Unlike the style, the extra list needs no paragraph.
    loose.SetHasExtra(true);
    EXPECT_NE(loose.Extra(), nullptr);
    loose.SetHasExtra(false);
    EXPECT_EQ(loose.Extra(), nullptr);
}

TEST_F(TextObjTest, AttachAnswersTheIndexOnlyInItsOwnParagraph)
{
    TParagraph* first = Par(u"ab");
    TParagraph* second = Par(u"cd");
    Place(first, 0, wpobjBookmark);
    // The first object occupies position 0, so the text is now object, a, b and this one goes in
    // before b. Index 2 keeps its real position apart from the 0 that Attach answers for a foreign
    // paragraph.
    TWPTextObj* object = Place(first, 2, wpobjBookmark);
    EXPECT_EQ(object->Attach(first), 2);
    // Asking with another paragraph does not move the object; its parent and position are
    // unchanged afterwards.
    EXPECT_EQ(object->Attach(second), 0);
    EXPECT_EQ(object->ParentPar, first);
    EXPECT_EQ(object->GetCharPos(), 2);
    try {
        object->Attach(nullptr);
        FAIL() << "no exception";
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), "par=nil in TWPTextObj.Attach()");
    }
    TWPTextObj loose;
    EXPECT_EQ(loose.GetCharPos(), -1);
}

// --- embedded objects and copies ---

TEST_F(TextObjTest, EmbeddedObjectMakesAnImageAndReportsItsKind)
{
    TWPTextObj object;
    // Kind 0 is a real kind, so an object with nothing embedded must answer false and not be taken
    // for kind 0.
    EXPECT_FALSE(TextObjHasObjectKind(&object, 0));
    // The fake's second argument is the kind it reports and the third tells whether it is a
    // bitmap. Embedding it turns the custom object into an image and, for this text box, also sets
    // the TextBox flag.
    object.SetEmbeddedObject(std::make_shared<FakeEmbedded>("TWPORTFTextBox", 3, false));
    EXPECT_EQ(object.ObjType, wpobjImage);
    EXPECT_TRUE(object.Mode & wpobjmode::TextBox);
    EXPECT_TRUE(TextObjHasObjectKind(&object, 3));
    EXPECT_FALSE(TextObjHasObjectKind(&object, 0));
    EXPECT_FALSE(TextObjHasObjectKind(nullptr, 3));
    EXPECT_TRUE(object.IsImageWithObject());
    EXPECT_FALSE(object.HasBitmapGraphic());

    TWPTextObj link;
    link.ObjType = wpobjHyperlink;
    link.SetEmbeddedObject(std::make_shared<FakeEmbedded>("TWPOImage", 0, true));
    EXPECT_EQ(link.ObjType, wpobjHyperlink);  // only a custom object becomes an image
    // The hyperlink does hold a bitmap object, but both questions also require the kind to be an
    // image.
    EXPECT_FALSE(link.IsImageWithObject());
    EXPECT_FALSE(link.HasBitmapGraphic());
    link.Mode = wpobjmode::ClosingTag;
    EXPECT_TRUE(link.IsMarkerNotImage());

    TWPTextObj picture;
    picture.SetEmbeddedObject(std::make_shared<FakeEmbedded>("TWPOImage", 0, true));
    EXPECT_TRUE(picture.HasBitmapGraphic());
    // A tag flag alone does not make a marker: an image stays an image even with OpeningTag set.
    picture.Mode = wpobjmode::OpeningTag;
    EXPECT_FALSE(picture.IsMarkerNotImage());
}

TEST_F(TextObjTest, CopiesShareTheEmbeddedObjectOnlyWithinOneDocument)
{
    TWPRTFProps otherProps;
    TWPRTFDataCollection otherCollection(&otherProps);
    TestBlock otherBlock(&otherProps);
    // The second block has its own properties and its own data collection, which makes its
    // paragraphs part of another document.
    otherBlock.collection = &otherCollection;
    TParagraph* here = Par(u"ab");
    TParagraph* there = otherBlock.Add();
    TWPTextObj* source = Place(here, 0, wpobjImage, wpobjmode::Kept8192, 9);
    auto picture = std::make_shared<FakeEmbedded>("TWPOImage", 0, true);
    source->SetEmbeddedObject(picture);
    source->SetHasStyle(true);
    source->Style()->SetAttr(WPAT::CharFontSize, 1200);
    source->SetHasExtra(true);
    source->Extra()->Add("e");
    source->SetWidth(300);
    source->SetRelY(-40);
    source->SetWrap(3);

    source->SetOnPaintObject(
        [](TWPTextObj&, TCanvas&, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) {});
    TWPTextObj* sameDoc = Place(here, 2, wpobjCustom);
    // Assign copies content, not place: the target keeps its own paragraph. The embedded object
    // and the paint handler are shared, but the style is a separate copy, so changing one object's
    // style leaves the other alone.
    sameDoc->Assign(*source);
    EXPECT_TRUE(sameDoc->OnPaintObject());
    EXPECT_EQ(sameDoc->GetEmbeddedObject(), picture);
    EXPECT_EQ(sameDoc->ParentPar, here);
    ASSERT_NE(sameDoc->Style(), nullptr);
    EXPECT_NE(sameDoc->Style(), source->Style());
    EXPECT_EQ(sameDoc->Style()->GetOwnAttrDef(WPAT::CharFontSize, 0), 1200);

    TWPTextObj* otherDoc = Place(there, 0, wpobjCustom);
    otherDoc->Assign(*source);
    ASSERT_TRUE(otherDoc->GetEmbeddedObject());
    EXPECT_NE(otherDoc->GetEmbeddedObject(), picture);
    // The duplicate must belong to the target's collection and the copied style must use the
    // target's properties; otherwise the copy would still depend on the source document.
    EXPECT_EQ(static_cast<FakeEmbedded&>(*otherDoc->GetEmbeddedObject()).document, &otherCollection);
    EXPECT_EQ(otherDoc->Style()->RTFProps(), &otherProps);

    std::string a, b;
    source->SaveToString(false, a);
    otherDoc->SaveToString(false, b);
    // Equal descriptions show that size, position, wrap, style and extra entries arrived without
    // comparing them singly.
    EXPECT_EQ(a, b);
    EXPECT_EQ(otherDoc->Number, 9);

    // Without a paragraph there is nothing to attach a style to, so the clone drops it and keeps
    // the rest. Given a paragraph, as below, the clone has a style.
    std::unique_ptr<TWPTextObj> loose = source->CloneFor(nullptr);
    EXPECT_EQ(loose->Style(), nullptr);
    EXPECT_EQ(loose->ParentPar, nullptr);
    EXPECT_EQ(loose->Width(), 300);
    std::unique_ptr<TWPTextObj> withStyle = source->CloneFor(here);
    EXPECT_NE(withStyle->Style(), nullptr);
}

TEST_F(TextObjTest, ParagraphCopiesKeepTheWholeObject)
{
    TParagraph* here = Par(u"ab");
    TWPTextObj* source = Place(here, 1, wpobjFootnote);
    source->SetName("przypis");
    source->SetHeight(77);
    TParagraph* there = Par(u"");
    // Copying the placeholder character has to create a second object for the target paragraph,
    // since one object cannot have two parents.
    here->CopyCharTo(1, *there, 0);
    auto* copy = dynamic_cast<TWPTextObj*>(there->ObjectAt(0));
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, source);
    EXPECT_EQ(copy->Name(), "przypis");
    EXPECT_EQ(copy->Height(), 77);
    EXPECT_EQ(copy->ParentPar, there);
}

// --- pairs ---

TEST_F(TextObjTest, NumbersComeFromOneCounter)
{
    TWPTextObj a, b;
    a.NewNumber();
    b.NewNumber();
    EXPECT_GT(a.Number, 0);
    // Only the order is checked, not exact values, because numbers drawn earlier from the same
    // counter would shift them.
    EXPECT_GT(b.Number, a.Number);
}

TEST_F(TextObjTest, ClosingMarkerFindsItsPartnerAcrossNestedPairs)
{
    // [o1 x [o2 y ] z] over two paragraphs, then one more pair; all hyperlinks without number.
    TParagraph* first = Par(u"xy");
    TParagraph* second = Par(u"zw");
    TWPTextObj* open1 = Place(first, 0, wpobjHyperlink, wpobjmode::OpeningTag);
    TWPTextObj* open2 = Place(first, 2, wpobjHyperlink, wpobjmode::OpeningTag);
    // A closing marker of another kind inside the range: it must not count in the nesting of the
    // hyperlinks, and it has no opening marker of its own to find.
    TWPTextObj* bookmark = Place(first, 4, wpobjBookmark, wpobjmode::ClosingTag);
    TWPTextObj* close2 = Place(second, 0, wpobjHyperlink, wpobjmode::ClosingTag);
    TWPTextObj* close1 = Place(second, 2, wpobjHyperlink, wpobjmode::ClosingTag);
    // Without numbers the partner is found by nesting. Going back from close1, close2 opens an
    // inner level that open2 ends, so the next hyperlink opening, open1, is the partner.
    EXPECT_EQ(close1->GetOpeningPartner(), open1);
    EXPECT_EQ(close2->GetOpeningPartner(), open2);
    EXPECT_EQ(open1->GetClosingPartner(), close1);
    EXPECT_EQ(open2->GetClosingPartner(), close2);
    EXPECT_EQ(open1->GetOpeningPartner(), nullptr);
    EXPECT_EQ(bookmark->GetOpeningPartner(), nullptr);
    // Markers add nothing to the text and the paragraph end counts as "\r\n". Either marker of a
    // pair can be asked, as the next line does with a closing one.
    EXPECT_EQ(open1->GetEmbeddedText(), u"xy\r\nz");
    EXPECT_EQ(close2->GetEmbeddedText(), u"y\r\n");
}

TEST_F(TextObjTest, NumberedMarkersPairByNumber)
{
    TParagraph* par = Par(u"abc");
    TWPTextObj* openA = Place(par, 0, wpobjBookmark, wpobjmode::OpeningTag, 5);
    // The pairs overlap instead of nesting: A opens, B opens, A closes, B closes. By nesting alone
    // closeA would find openB; the numbers 5 and 6 take precedence.
    TWPTextObj* openB = Place(par, 2, wpobjBookmark, wpobjmode::OpeningTag, 6);
    TWPTextObj* closeA = Place(par, 4, wpobjBookmark, wpobjmode::ClosingTag, 5);
    TWPTextObj* closeB = Place(par, 6, wpobjBookmark, wpobjmode::ClosingTag, 6);
    EXPECT_EQ(openA->GetClosingPartner(), closeA);
    EXPECT_EQ(closeB->GetOpeningPartner(), openB);
    EXPECT_EQ(openA->GetEmbeddedText(), u"ab");
    openA->Mode |= wpobjmode::SourceIsEmbeddedText;
    openA->SetSource("ignored");
    // With this flag GetSource answers the text between the markers, so the stored "ignored" does
    // not show.
    EXPECT_EQ(openA->GetSource(), "ab");
}

TEST_F(TextObjTest, PairStateBitsByKind)
{
    struct Case {
        uint8_t type;
        uint16_t bit;
    };
    // The state bit of each pair kind; 0 means that the kind has none and the state must stay as
    // it was.
    const Case cases[] = {{wpobjMergeField, 32},     {wpobjHyperlink, 8}, {wpobjBookmark, 128},
                          {wpobjTextProtection, 64}, {wpobjSPANStyle, 0}, {wpobjImage, 0}};
    for (const Case& c : cases) {
        TWPTextObj opening, closing;
        opening.ObjType = closing.ObjType = c.type;
        opening.Mode = wpobjmode::OpeningTag;
        closing.Mode = wpobjmode::ClosingTag;
        // Starts with an unrelated bit set, to show that only the kind's own bit changes. For a
        // hyperlink the state goes from 1 to 9 and back to 1.
        uint16_t state = 1;
        // An opening marker sets its bit only if the second argument is true, and a closing marker
        // clears it only if the third one is.
        opening.UpdatePairStateBits(state, false, true);
        EXPECT_EQ(state, 1);
        opening.UpdatePairStateBits(state, true, true);
        EXPECT_EQ(state, 1 | c.bit);
        closing.UpdatePairStateBits(state, true, false);
        EXPECT_EQ(state, 1 | c.bit);
        closing.UpdatePairStateBits(state, true, true);
        EXPECT_EQ(state, 1);
    }
}

TEST_F(TextObjTest, DestroyEventRunsOnceWithTheParagraph)
{
    // Declared outside the inner scope because the handler refers to it while the block, its
    // paragraph and the object are being destroyed.
    int calls = 0;
    {
        TWPRTFProps localProps;
        TestBlock localBlock(&localProps);
        TParagraph* par = localBlock.Add();
        auto object = std::make_unique<TWPTextObj>();
        object->SetOnDestroy([&](TWPTextObj&) { ++calls; });
        par->InsertTextObj(0, std::move(object), 0);
    }
    EXPECT_EQ(calls, 1);
}

// A block that records the objects that leave its paragraphs.
struct DetachWatch : TestBlock {
    using TestBlock::TestBlock;
    // Notes the object's address and whether it had been announced, in the order in which objects
    // leave.
    void TextObjectDetaching(TWPTextObjBase& object, bool announced) override
    {
        leaving.push_back({&object, announced});
    }
    std::vector<std::pair<TWPTextObjBase*, bool>> leaving;
};

TEST_F(TextObjTest, DetachMarksThePlaceholderAndHandsTheObjectOver)
{
    DetachWatch watch(&props);
    TParagraph* par = watch.Add();
    par->InsertText(0, u"ab", 0);
    // The Announced flag should reach the block as the second argument of TextObjectDetaching and
    // then be gone from the detached object's mode.
    TWPTextObj* object = Place(par, 1, wpobjBookmark, wpobjmode::Announced);
    par->SetCharAttrAt(1, 5);
    par->ExcludeState(wpps::NeedsReformat);
    // Ownership passes to the caller, but the character at position 1 stays in the paragraph, so
    // positions do not shift until DeleteMarkedChars runs.
    std::unique_ptr<TWPTextObj> owned = object->Detach();
    ASSERT_EQ(owned.get(), object);
    EXPECT_EQ(owned->ParentPar, nullptr);
    EXPECT_EQ(owned->Mode, 0u);
    // The deletion mark is the top bit, added to the attribute value 5 that the placeholder
    // already had.
    EXPECT_EQ(par->CharAttrAt(1), 0x80000005u);
    EXPECT_EQ(par->ObjectAt(1), nullptr);
    EXPECT_TRUE(par->HasOwnState(wpps::NeedsReformat));
    EXPECT_TRUE(par->DeleteMarkedChars());
    EXPECT_EQ(par->Text(), u"ab");
    // A second Detach finds no paragraph and returns null; the block is not told again, so one
    // entry remains in the list.
    EXPECT_EQ(owned->Detach(), nullptr);
    ASSERT_EQ(watch.leaving.size(), 1u);
    EXPECT_EQ(watch.leaving[0].first, object);
    EXPECT_TRUE(watch.leaving[0].second);
}

TEST_F(TextObjTest, OwnStyleTravelsInTheDescription)
{
    TParagraph* par = Par(u"x");
    TWPTextObj* source = Place(par, 0, wpobjSPANStyle);
    source->SetHasStyle(true);
    source->Style()->SetAttr(WPAT::CharFontSize, 1450);
    // The font name contains "]]", the very mark that closes the Style entry, and has to survive
    // the round trip.
    source->Style()->SetFontName("Times [Nowy]]");
    std::string text, brief;
    source->SaveToString(false, text);
    source->SaveToString(true, brief);
    EXPECT_NE(text.find("Style:[["), std::string::npos);
    // The short form leaves out the style, as it does the class.
    EXPECT_EQ(brief.find("Style"), std::string::npos);

    TWPTextObj* placed = Place(par, 0, wpobjCustom);
    // This object already has a paragraph, so the style is parsed while reading.
    placed->LoadFromString(text);
    ASSERT_NE(placed->Style(), nullptr);
    EXPECT_EQ(placed->Style()->GetOwnAttrDef(WPAT::CharFontSize, 0), 1450);
    std::string font;
    placed->Style()->GetFontName(font);
    EXPECT_EQ(font, "Times [Nowy]]");

    // Read before it has a paragraph: kept as read, parsed once the object has one.
    auto loose = std::make_unique<TWPTextObj>();
    loose->LoadFromString(text);
    EXPECT_EQ(loose->Style(), nullptr);
    std::string again;
    loose->SaveToString(false, again);
    // The unparsed style must be written back unchanged, so saving an object that was never
    // attached loses nothing.
    EXPECT_EQ(again, text);
    TWPTextObj* later = loose.get();
    par->InsertTextObj(0, std::move(loose), 0);
    // Once the object has a paragraph, turning the style on uses the kept text instead of starting
    // with an empty style.
    later->SetHasStyle(true);
    EXPECT_EQ(later->Style()->GetOwnAttrDef(WPAT::CharFontSize, 0), 1450);
}

TEST_F(TextObjTest, GraphicsAndObjectStreamsThroughTheRegistry)
{
    TWPRTFDataCollection collection(&props);
    block.collection = &collection;
    FakeRegistry registry;
    TParagraph* par = Par(u"x");
    TWPTextObj* object = Place(par, 0, wpobjCustom);
    // With no class registered there is nothing to hold the picture; the call fails and leaves the
    // object without content and still of the custom kind.
    EXPECT_FALSE(object->SetGraphic(registry, FakeGraphic(IWPGraphic::gkBitmap)));
    EXPECT_FALSE(object->GetEmbeddedObject());
    EXPECT_EQ(object->ObjType, wpobjCustom);

    registry.classes = {"BMP", "WMF", "TWPOImage"};
    par->ExcludeState(wpps::NeedsReformat);
    // The kind of graphic selects the class: a metafile becomes WMF and a bitmap BMP, although
    // TWPOImage is registered too. The object also becomes an image, takes over the graphic's size
    // and marks its paragraph for layout.
    ASSERT_TRUE(object->SetGraphic(registry, FakeGraphic(IWPGraphic::gkMetafile)));
    EXPECT_EQ(object->GetEmbeddedObject()->ClassName(), "WMF");
    EXPECT_EQ(object->ObjType, wpobjImage);
    EXPECT_EQ(object->Width(), 150);
    EXPECT_EQ(object->Height(), 300);
    EXPECT_TRUE(par->HasOwnState(wpps::NeedsReformat));
    ASSERT_TRUE(object->SetGraphic(registry, FakeGraphic(IWPGraphic::gkBitmap)));
    EXPECT_EQ(object->GetEmbeddedObject()->ClassName(), "BMP");

    auto previous = object->GetEmbeddedObject();
    // Two ways to fail: the first class is not registered, the second is, but its data does not
    // begin with the class name the fake expects. In both cases the earlier embedded object has to
    // stay.
    EXPECT_FALSE(object->CreateEmbeddedObject(registry, "TWPOShape", "TWPOShapeX"));
    EXPECT_FALSE(object->CreateEmbeddedObject(registry, "TWPOImage", "other bytes"));
    EXPECT_EQ(object->GetEmbeddedObject(), previous);
    // The fake takes what follows the class name in the data as its own name.
    ASSERT_TRUE(object->CreateEmbeddedObject(registry, "TWPOImage", "TWPOImagełabędź"));
    auto& loaded = static_cast<FakeEmbedded&>(*object->GetEmbeddedObject());
    EXPECT_EQ(loaded.name, "łabędź");
    EXPECT_TRUE(loaded.askedForName);
    EXPECT_EQ(loaded.document, &collection);

    // "TWPOImagekot" in base64, with line breaks and padding among the digits.
    ASSERT_TRUE(object->LoadEmbeddedObject(registry, "TWPOImage", "VFdQT0lt\r\nYWdla290=="));
    EXPECT_EQ(static_cast<FakeEmbedded&>(*object->GetEmbeddedObject()).name, "kot");
}

TEST_F(TextObjTest, Base64TextDecodesPartialGroups)
{
    // Two digits of a group give one byte and three give two, with or without padding; a single
    // digit holds only six bits and gives none. Characters outside the alphabet are skipped, so
    // "TW Fu\nTQ" reads as "TWFu" and "TQ". In "//8=" the digits are 63, 63 and 60, whose first
    // sixteen bits are all ones: two bytes of 0xFF.
    const std::pair<const char*, std::string> cases[] = {
        {"", ""},
        {"TQ==", "M"},
        {"TWE=", "Ma"},
        {"TWFu", "Man"},
        {"TW Fu\nTQ", "ManM"},
        {"T", ""},
        {"*T*W*F*u*", "Man"},
        {"//8=", std::string("\xFF\xFF", 2)},
    };
    for (const auto& [text, bytes] : cases) EXPECT_EQ(DecodeBase64Text(text), bytes) << text;
}

}  // namespace
}  // namespace ov
