// Tests of formatted objects: shared entries, use counts and font renumbering.
#include "workbook/reader/formatted_object.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace ov::xls {
namespace {

class TCellObject : public TFormattedObject {
public:
    using TFormattedObject::TFormattedObject;
};

// Starts on entry 15 and counts the calls of Changed, so that a test can compare them with the
// reports sent through OnFormatChange. GetIndex supplies the column number those reports carry.
class TColumnObject : public TFormattedObjectNotify {
public:
    TColumnObject(TCellFormats& formats, int32_t column) : TFormattedObjectNotify(formats, 15), column_(column) { }
    int32_t GetIndex() const override { return column_; }
    void Changed() override { ++changed; }
    int changed = 0;

private:
    int32_t column_;
};

// A workbook-like setup: 5 fixed fonts and 21 default formats.
struct Fixture {
    // Must stay declared before formats, which is built with its address: members are constructed
    // in this order and destroyed in reverse.
    TXFonts fonts;
    TCellFormats formats {&fonts};
};

TEST(FormattedObject, CreationTakesTheIndexOrTheDefaultCellFormat)
{
    Fixture f;
    TCellObject a(f.formats, 3);
    EXPECT_EQ(a.GetFormatIndex(), 3);
    TCellObject b(f.formats, 21);  // not below the count
    EXPECT_EQ(b.GetFormatIndex(), 15);
    TCellObject c(f.formats, -1);
    EXPECT_EQ(c.GetFormatIndex(), 15);
    // Creating an object does not count as a use: b and c both stand on entry 15 and its count is
    // still 0.
    EXPECT_EQ(f.formats.Items(15).UseCount, 0);
}

TEST(FormattedObject, SettingTheCurrentValueChangesNothing)
{
    Fixture f;
    TCellObject cell(f.formats, 15);
    cell.SetBorderTopStyle(2);
    int32_t index = cell.GetFormatIndex();
    int32_t uses = f.formats.Items(index).UseCount;
    int32_t count = f.formats.Count();
    cell.SetBorderTopStyle(2);
    // Arial and the empty number format are what the cell already has from entry 15, so neither
    // call may add a font or an entry.
    cell.SetFontName(u"Arial");
    cell.SetNumberFormat(u"");
    EXPECT_EQ(cell.GetFormatIndex(), index);
    EXPECT_EQ(f.formats.Items(index).UseCount, uses);
    EXPECT_EQ(f.formats.Count(), count);
    EXPECT_EQ(f.fonts.Count(), 5);
}

TEST(FormattedObject, EqualFormatsShareOneEntryAndARedFontMovesOnlyOneCell)
{
    Fixture f;
    TCellObject a(f.formats, 15), b(f.formats, 15);
    a.SetHorizAlignment(2);
    b.SetHorizAlignment(2);
    // The default entries are 0 to 20, so the first new one is 21. The second cell finds it by its
    // equal contents instead of adding 22.
    ASSERT_EQ(a.GetFormatIndex(), 21);
    EXPECT_EQ(b.GetFormatIndex(), 21);
    EXPECT_EQ(f.formats.Items(21).UseCount, 2);
    b.SetFontColor(10);
    EXPECT_EQ(a.GetFormatIndex(), 21);
    // Entry 21 is shared, so the colour cannot be changed in place: b moves to a new entry with a
    // new font, and its alignment is carried over.
    EXPECT_EQ(b.GetFormatIndex(), 22);
    EXPECT_EQ(b.GetFontColor(), 10);
    EXPECT_EQ(a.GetFontColor(), 8);
    EXPECT_EQ(b.GetHorizAlignment(), 2);
    EXPECT_EQ(f.formats.Items(21).UseCount, 1);
    EXPECT_EQ(f.fonts.Count(), 6);
    // A third cell asking for the same red font finds both the font and the entry.
    TCellObject c(f.formats, 15);
    // Passes through entry 21 on the way to 22. When c leaves 21 again, a still uses it, so
    // nothing is deleted and 22 keeps its number.
    c.SetHorizAlignment(2);
    c.SetFontColor(10);
    EXPECT_EQ(c.GetFormatIndex(), 22);
    EXPECT_EQ(f.fonts.Count(), 6);
}

TEST(FormattedObject, UnusedEntryIsDeletedAndLaterEntriesMoveDown)
{
    Fixture f;
    TCellObject a(f.formats, 15), b(f.formats, 15);
    a.SetIndent(1);  // entry 21
    b.SetIndent(2);  // entry 22
    a.SetIndent(3);  // entry 21 is left by its only user
    // Deleting entry 21 moves the entry of b from 22 to 21 without any call on b. An index kept in
    // a variable goes stale at such a point, so it must be asked for again.
    EXPECT_EQ(b.GetFormatIndex(), 21);
    EXPECT_EQ(b.GetIndent(), 2);
    EXPECT_EQ(a.GetFormatIndex(), 22);
    EXPECT_EQ(f.formats.Count(), 23);
    a.SetFormatIndex(15);
    EXPECT_EQ(f.formats.Count(), 22);
}

TEST(FormattedObject, ReleaseFormatGivesUpTheEntry)
{
    Fixture f;
    TCellObject a(f.formats, 15), b(f.formats, 15);
    a.SetIndent(1);
    b.SetIndent(1);
    // Valid only while a cell uses the entry: the release of b below deletes it, so shared must
    // not be read after that.
    TCellFormat& shared = a.Format();
    EXPECT_EQ(shared.UseCount, 2);
    a.ReleaseFormat();
    EXPECT_EQ(a.GetFormatIndex(), 15);
    EXPECT_EQ(shared.UseCount, 1);
    b.ReleaseFormat();
    EXPECT_EQ(f.formats.Count(), 21);  // nobody uses it: deleted
    b.ReleaseFormat();  // on the default entry: nothing happens
    EXPECT_EQ(f.formats.Items(15).UseCount, 0);
}

TEST(FormattedObject, SetFormatIndexTakesTheTargetBeforeReleasing)
{
    Fixture f;
    TCellObject a(f.formats, 15), b(f.formats, 15);
    a.SetIndent(1);  // 21
    b.SetIndent(2);  // 22
    // a leaves entry 21 (which is deleted) for the entry that was 22 when asked.
    a.SetFormatIndex(22);
    EXPECT_EQ(a.GetIndent(), 2);
    EXPECT_EQ(&a.Format(), &b.Format());
    EXPECT_EQ(b.Format().UseCount, 2);
    // An index out of range throws here, while the constructor quietly falls back to entry 15.
    EXPECT_THROW(a.SetFormatIndex(99), EListError);
}

TEST(FormattedObject, FormatsReadFromAFileAreNeverDeleted)
{
    Fixture f;
    // A file brings entry 21, which cells created from records use without counting.
    f.formats.Add().SetIndent(5);
    // Comes after the file's entries are added and before any object uses them. From here on entry
    // 21 must outlast its users, since their uses were not counted.
    f.formats.FinishRead();
    TCellObject a(f.formats, 21), b(f.formats, 21);
    a.SetIndent(6);
    b.SetIndent(6);
    // Both cells have left entry 21. Had it been deleted, the entry with indent 6 would have moved
    // down into its place and this would read 6.
    EXPECT_EQ(f.formats.Items(21).GetIndent(), 5);
    TCellObject c(f.formats, 21);
    EXPECT_EQ(c.GetIndent(), 5);
}

TEST(FormattedObject, LastUserOfAFontDeletesItAndRenumbersEntries)
{
    Fixture f;
    TCellObject a(f.formats, 15), b(f.formats, 15);
    a.SetFontName(u"Courier");  // font 5, entry 21
    b.SetFontName(u"Tahoma");  // font 6, entry 22
    ASSERT_EQ(f.fonts.Count(), 7);
    EXPECT_EQ(b.Format().GetFontIndex(), 6);
    // With Arial back, the format of a equals entry 15 again, so a returns there instead of
    // getting a new entry. That leaves both entry 21 and font 5 without a user.
    a.SetFontName(u"Arial");  // font 5 unused: deleted; entry of b renumbered to font 5
    EXPECT_EQ(f.fonts.Count(), 6);
    EXPECT_EQ(b.Format().GetFontIndex(), 5);
    // The name shows that the renumbered index still leads to the same font; an index left at 6
    // would point past the six fonts that remain.
    EXPECT_EQ(b.GetFontName(), u"Tahoma");
    EXPECT_EQ(a.GetFormatIndex(), 15);
}

TEST(FormattedObject, FontStillReferencedByAnEntryIsKept)
{
    Fixture f;
    TCellObject a(f.formats, 15);
    a.SetFontName(u"Courier");  // font 5, entry 21
    TCellObject b(f.formats, 15);
    // Only the entry knows that b needs the font, as b never set one. Whether a font may be
    // deleted therefore has to be decided from the entries, not from the objects that asked for
    // it.
    b.SetFormatIndex(a.GetFormatIndex());  // shares entry 21 without touching the font
    a.SetFontName(u"Arial");
    ASSERT_EQ(f.fonts.Count(), 6);
    EXPECT_EQ(b.GetFontName(), u"Courier");
}

TEST(FormattedObject, FontSizeFollowsTheSizeRule)
{
    Fixture f;
    TCellObject a(f.formats, 15);
    a.SetFontSize(12);
    // Sizes are stored in twentieths of a point: 12 * 20 = 240. A size of 0 is ignored without an
    // exception, and the object stays on its entry.
    EXPECT_EQ(a.GetFontSize20(), 240);
    int32_t index = a.GetFormatIndex();
    a.SetFontSize(0);
    EXPECT_EQ(a.GetFontSize20(), 240);
    EXPECT_EQ(a.GetFormatIndex(), index);
    a.SetFontStyle(fsBold);
    a.SetFontUnderline(1);
    a.SetFontSubSuperScript(2);
    a.SetFontFamily(1);
    a.SetFontCharset(238);
    // Taken after the last setter, because each change of a font property may move the object to
    // another font. That the size is still 240 shows that each step carries over the properties
    // set before it.
    const TXFont& font = a.Font();
    EXPECT_EQ(font.Style, fsBold);
    EXPECT_EQ(font.Underline, 1);
    EXPECT_EQ(font.SubSuperScript, 2);
    EXPECT_EQ(font.Family, 1);
    EXPECT_EQ(font.Charset, 238);
    EXPECT_EQ(font.Size20, 240);
}

TEST(FormattedObject, RefusedNumberFormatLeavesTheObjectInPlace)
{
    Fixture f;
    TCellObject a(f.formats, 15);
    a.SetNumberFormat(u"0.0");
    int32_t index = a.GetFormatIndex();
    // The text of 300 characters is refused by an exception, and the object must not have given up
    // its entry by then: index and number format are as before.
    EXPECT_THROW(a.SetNumberFormat(std::u16string(300, u'#')), Exception);
    EXPECT_EQ(a.GetFormatIndex(), index);
    EXPECT_EQ(a.GetNumberFormat(), u"0.0");
}

TEST(FormattedObjectNotify, EveryPropertyChangeReportsTheColumn)
{
    Fixture f;
    TColumnObject column(f.formats, 7);
    std::vector<std::pair<int32_t, int32_t>> reports;
    // The entry's index is copied during the call, so the check below compares the number at the
    // time of the report with the one the column ends up with.
    column.OnFormatChange = [&](TCellFormat& entry, int32_t index) { reports.push_back({entry.Index, index}); };
    using Setter = std::function<void()>;
    // The setters run in this order on one column, and each value must differ from the one in
    // place, or no report comes. SetFontSize(14) stores 280, for instance, so the
    // SetFontSize20(300) after it is still a change.
    const Setter setters[] = {
        [&] { column.SetFillPatternBackColor(12); },
        [&] { column.SetFillPatternForeColor(13); },
        [&] { column.SetBorderBottomColor(10); },
        [&] { column.SetBorderBottomStyle(1); },
        [&] { column.SetBorderDiagColor(11); },
        [&] { column.SetBorderDiagLines(2); },
        [&] { column.SetBorderDiagStyle(3); },
        [&] { column.SetBorderLeftColor(12); },
        [&] { column.SetBorderLeftStyle(4); },
        [&] { column.SetBorderRightColor(13); },
        [&] { column.SetBorderRightStyle(5); },
        [&] { column.SetBorderTopColor(14); },
        [&] { column.SetBorderTopStyle(6); },
        [&] { column.SetFormatOptions(foWrap); },
        [&] { column.SetIndent(2); },
        [&] { column.SetNumberFormat(u"0.0"); },
        [&] { column.SetProtection(cpHidden); },
        [&] { column.SetRotation(45); },
        [&] { column.SetHorizAlignment(3); },
        [&] { column.SetVertAlignment(1); },
        [&] { column.SetFillPattern(3); },
        [&] { column.SetFontCharset(238); },
        [&] { column.SetFontColor(10); },
        [&] { column.SetFontFamily(3); },
        [&] { column.SetFontName(u"Courier"); },
        [&] { column.SetFontSize(14); },
        [&] { column.SetFontSize20(300); },
        [&] { column.SetFontSubSuperScript(1); },
        [&] { column.SetFontUnderline(2); },
        [&] { column.SetFontStyle(fsItalic); },
    };
    for (size_t i = 0; i < std::size(setters); ++i) {
        reports.clear();
        setters[i]();
        // Stops the test on a missing report, since reports[0] is read next.
        ASSERT_EQ(reports.size(), 1u) << "setter " << i;
        EXPECT_EQ(reports[0].second, 7);
        EXPECT_EQ(reports[0].first, column.GetFormatIndex());
    }
    EXPECT_EQ(column.changed, int(std::size(setters)));
    reports.clear();
    // The third setter already left this colour at 10. Reports follow a change of entry, while
    // Changed follows the call itself, so the two counts may differ.
    column.SetBorderBottomColor(10);  // unchanged: no report, but Changed all the same
    EXPECT_TRUE(reports.empty());
    EXPECT_EQ(column.changed, int(std::size(setters)) + 1);
}

}  // namespace
}  // namespace ov::xls
