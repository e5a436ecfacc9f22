// TFormattedObject: a cell, column or row's shared, use-counted cell format and font.
#include "workbook/reader/formatted_object.h"

#include <utility>

namespace ov::xls {

namespace {

// Used when the constructor gets an index outside the table and when ReleaseFormat gives up the
// object's entry.
constexpr int32_t kDefaultCellFormat = 15;

// Entries below DefaultCount stay outside the counting: their UseCount is neither raised nor
// lowered here, so Release does not delete them.
bool Counted(const TCellFormats& formats, const TCellFormat& entry)
{
    return entry.Index >= formats.DefaultCount();
}

// Fixed fonts and fonts marked NeverEqual are exempt in the same way: SetFont neither lowers their
// count nor deletes them.
bool FontCounted(const TXFonts& fonts, const TXFont& font)
{
    return !font.NeverEqual && font.Index >= fonts.FixedCount();
}

}  // namespace

// Points at the entry without raising its UseCount; CountFormatUse adds that use separately. An
// index of -1 or one equal to Count() selects entry 15. The table is kept by pointer and must
// outlive the object.
TFormattedObject::TFormattedObject(TCellFormats& formats, int32_t formatIndex)
    : formats_(&formats),
      format_(&formats.Items(formatIndex >= 0 && formatIndex < formats.Count() ? formatIndex : kDefaultCellFormat))
{
}

// Gives up one use. A counted entry going from 1 to 0 is deleted, so the reference must not be
// used afterwards, and format_ must already point elsewhere or be set anew by the caller.
void TFormattedObject::Release(TCellFormat& entry)
{
    if (Counted(*formats_, entry) && --entry.UseCount < 1) formats_->Delete(entry.Index);
}

// Takes a use of the new entry but leaves the previous one's count alone; the caller has to
// release that itself.
void TFormattedObject::PointAt(TCellFormat& entry)
{
    format_ = &entry;
    if (Counted(*formats_, entry)) ++entry.UseCount;
}

void TFormattedObject::SetFormatIndex(int32_t index)
{
    // The target is taken before the current entry is released, because releasing may
    // delete an entry and renumber those after it.
    TCellFormat& target = formats_->Items(index);
    // Choosing the current entry again must not change its count.
    if (&target == format_) return;
    TCellFormat& current = *format_;
    PointAt(target);
    Release(current);
}

// Moves the object to entry 15 without adding a use there. An object already on that entry
// releases nothing.
void TFormattedObject::ReleaseFormat()
{
    TCellFormat& current = *format_;
    format_ = &formats_->Items(kDefaultCellFormat);
    if (&current != format_) Release(current);
}

void TFormattedObject::CountFormatUse()
{
    if (Counted(*formats_, *format_)) ++format_->UseCount;
}

// Moves the object to an entry with the same body as copy, reusing one from the table where
// possible. Shared entries are not edited, so other cells on the old entry keep their look. The
// copy should be detached from the table, because the old entry may be deleted before copy is read
// again.
void TFormattedObject::SetFormat(const TCellFormat& copy)
{
    TCellFormat& current = *format_;
    // An equal body leaves moved_ as it was, which is how the callers learn that nothing changed.
    if (current.SameBody(copy)) return;
    Release(current);
    // The search follows the release, so the index it returns already allows for any renumbering a
    // deletion caused.
    int32_t found = formats_->Find(copy);
    if (found >= 0) {
        PointAt(formats_->Items(found));
    } else {
        TCellFormat& added = formats_->Add();  // past the default entries: counted from 0
        added.Body() = copy.Body();
        PointAt(added);
    }
    moved_ = true;
}

// Works in three steps: find or add the font and count it, move the object to a format entry that
// refers to it, then remove the old font if it has fallen out of use.
void TFormattedObject::SetFont(const TXFont& copy)
{
    TXFonts& fonts = *formats_->Fonts();
    TXFont& old = format_->Font();
    // If the search below returns this same font, the increment after it restores the count.
    if (FontCounted(fonts, old)) --old.UseCount;
    int32_t found = fonts.Find(copy);
    if (found < 0) {
        TXFont& added = fonts.Add();
        added.AssignAttributes(copy);
        found = added.Index;
    }
    TXFont& font = fonts.Items(found);
    ++font.UseCount;
    // Only the font index differs in this copy, so SetFormat can still share an existing entry
    // that has the same body and font.
    auto entry = format_->MakeDetachedCopy();
    entry->SetFontIndex(uint16_t(found));
    SetFormat(*entry);
    // A font nobody counts any more is deleted, but only when no entry refers to it:
    // entries share fonts, and the count follows changes, not entries.
    if (&old != &font && FontCounted(fonts, old) && old.UseCount < 1) {
        int32_t f = old.Index;
        bool referenced = false;
        for (int32_t i = 0; i < formats_->Count() && !referenced; ++i)
            referenced = formats_->Items(i).GetFontIndex() == f;
        if (!referenced) {
            fonts.Delete(f);
            // Deleting a font moves later ones down by one, so the entries must follow: after font
            // 7 is deleted, an entry with index 9 must hold 8.
            for (int32_t i = 0; i < formats_->Count(); ++i) {
                TCellFormat& e = formats_->Items(i);
                if (e.GetFontIndex() > f) e.SetFontIndex(uint16_t(e.GetFontIndex() - 1));
            }
        }
    }
}

// Common path of the single-byte setters: compare, edit a detached copy, and let SetFormat find
// its place in the table. PropertySet is called even for an unchanged value, with moved_ telling
// whether the object changed entry.
void TFormattedObject::ChangeByte(uint8_t value, uint8_t (TCellFormat::*get)() const, void (TCellFormat::*set)(uint8_t))
{
    moved_ = false;
    if ((format_->*get)() != value) {
        auto copy = format_->MakeDetachedCopy();
        ((*copy).*set)(value);
        SetFormat(*copy);
    }
    PropertySet(moved_);
}

// The font counterpart of ChangeByte. The callback edits a private copy and returns whether it
// altered anything; on false the font tables and counts are not touched.
void TFormattedObject::ChangeFont(const std::function<bool(TXFont&)>& change)
{
    moved_ = false;
    TXFont copy;
    copy.AssignAttributes(format_->Font());
    if (change(copy)) SetFont(copy);
    PropertySet(moved_);
}

// This and the byte setters below differ only in the pair they pass. Getter and setter must
// address the same field, since the getter decides whether the setter runs.
void TFormattedObject::SetFillPatternBackColor(uint8_t v)
{
    ChangeByte(v, &TCellFormat::GetFillPatternBackColor, &TCellFormat::SetFillPatternBackColor);
}
void TFormattedObject::SetFillPatternForeColor(uint8_t v)
{
    ChangeByte(v, &TCellFormat::GetFillPatternForeColor, &TCellFormat::SetFillPatternForeColor);
}
void TFormattedObject::SetBorderBottomColor(uint8_t v)
{
    ChangeByte(v, &TCellFormat::GetBorderBottomColor, &TCellFormat::SetBorderBottomColor);
}
void TFormattedObject::SetBorderBottomStyle(uint8_t v)
{
    ChangeByte(v, &TCellFormat::GetBorderBottomStyle, &TCellFormat::SetBorderBottomStyle);
}
void TFormattedObject::SetBorderDiagColor(uint8_t v)
{
    ChangeByte(v, &TCellFormat::GetBorderDiagColor, &TCellFormat::SetBorderDiagColor);
}
void TFormattedObject::SetBorderDiagLines(uint8_t v)
{
    ChangeByte(v, &TCellFormat::GetBorderDiagLines, &TCellFormat::SetBorderDiagLines);
}
void TFormattedObject::SetBorderDiagStyle(uint8_t v)
{
    ChangeByte(v, &TCellFormat::GetBorderDiagStyle, &TCellFormat::SetBorderDiagStyle);
}
void TFormattedObject::SetBorderLeftColor(uint8_t v)
{
    ChangeByte(v, &TCellFormat::GetBorderLeftColor, &TCellFormat::SetBorderLeftColor);
}
void TFormattedObject::SetBorderLeftStyle(uint8_t v)
{
    ChangeByte(v, &TCellFormat::GetBorderLeftStyle, &TCellFormat::SetBorderLeftStyle);
}
void TFormattedObject::SetBorderRightColor(uint8_t v)
{
    ChangeByte(v, &TCellFormat::GetBorderRightColor, &TCellFormat::SetBorderRightColor);
}
void TFormattedObject::SetBorderRightStyle(uint8_t v)
{
    ChangeByte(v, &TCellFormat::GetBorderRightStyle, &TCellFormat::SetBorderRightStyle);
}
void TFormattedObject::SetBorderTopColor(uint8_t v)
{
    ChangeByte(v, &TCellFormat::GetBorderTopColor, &TCellFormat::SetBorderTopColor);
}
void TFormattedObject::SetBorderTopStyle(uint8_t v)
{
    ChangeByte(v, &TCellFormat::GetBorderTopStyle, &TCellFormat::SetBorderTopStyle);
}
void TFormattedObject::SetFormatOptions(uint8_t v)
{
    ChangeByte(v, &TCellFormat::GetFormatOptions, &TCellFormat::SetFormatOptions);
}
void TFormattedObject::SetIndent(uint8_t v)
{
    ChangeByte(v, &TCellFormat::GetIndent, &TCellFormat::SetIndent);
}
void TFormattedObject::SetProtection(uint8_t v)
{
    ChangeByte(v, &TCellFormat::GetProtection, &TCellFormat::SetProtection);
}
void TFormattedObject::SetHorizAlignment(uint8_t v)
{
    ChangeByte(v, &TCellFormat::GetHorizAlignment, &TCellFormat::SetHorizAlignment);
}
void TFormattedObject::SetVertAlignment(uint8_t v)
{
    ChangeByte(v, &TCellFormat::GetVertAlignment, &TCellFormat::SetVertAlignment);
}
void TFormattedObject::SetFillPattern(uint8_t v)
{
    ChangeByte(v, &TCellFormat::GetFillPattern, &TCellFormat::SetFillPattern);
}

void TFormattedObject::SetRotation(int32_t v)
{
    moved_ = false;
    // Both sides are compared as 16-bit values, so 65535 and -1 count as the same rotation and
    // cause no move.
    if (int16_t(format_->GetRotation()) != int16_t(v)) {
        auto copy = format_->MakeDetachedCopy();
        copy->SetRotation(v);
        SetFormat(*copy);
    }
    PropertySet(moved_);
}

void TFormattedObject::SetNumberFormat(const std::u16string& v)
{
    moved_ = false;
    if (format_->GetNumberFormat() != v) {
        auto copy = format_->MakeDetachedCopy();
        copy->SetNumberFormat(v);  // may refuse the text; the object then stays where it was
        SetFormat(*copy);
    }
    PropertySet(moved_);
}

void TFormattedObject::SetFontCharset(uint8_t v)
{
    // std::exchange stores the new value and returns the old one, so the comparison is true only
    // for a real change. The other font setters use the same idiom.
    ChangeFont([v](TXFont& f) { return std::exchange(f.Charset, v) != v; });
}
void TFormattedObject::SetFontColor(uint8_t v)
{
    ChangeFont([v](TXFont& f) { return std::exchange(f.Color, v) != v; });
}
void TFormattedObject::SetFontFamily(uint8_t v)
{
    ChangeFont([v](TXFont& f) { return std::exchange(f.Family, v) != v; });
}
void TFormattedObject::SetFontName(const std::u16string& v)
{
    ChangeFont([&v](TXFont& f) { return std::exchange(f.Name, v) != v; });
}
void TFormattedObject::SetFontSize(int32_t v)
{
    ChangeFont([v](TXFont& f) {
        // SetSize works out Size20 itself, so a change is judged by that field before and after,
        // not by comparing v.
        int32_t before = f.Size20;
        f.SetSize(v);
        return f.Size20 != before;
    });
}
void TFormattedObject::SetFontSize20(int32_t v)
{
    ChangeFont([v](TXFont& f) { return std::exchange(f.Size20, v) != v; });
}
void TFormattedObject::SetFontSubSuperScript(uint8_t v)
{
    ChangeFont([v](TXFont& f) { return std::exchange(f.SubSuperScript, v) != v; });
}
void TFormattedObject::SetFontUnderline(uint8_t v)
{
    ChangeFont([v](TXFont& f) { return std::exchange(f.Underline, v) != v; });
}
void TFormattedObject::SetFontStyle(uint8_t v)
{
    ChangeFont([v](TXFont& f) { return std::exchange(f.Style, v) != v; });
}

// OnFormatChange runs only when the object moved to another entry, and before Changed; Changed
// runs on every call, even when the value set was the one already there.
void TFormattedObjectNotify::PropertySet(bool entryChanged)
{
    if (entryChanged && OnFormatChange) OnFormatChange(Format(), GetIndex());
    Changed();
}

}  // namespace ov::xls
