// TFormattedObject: a cell, column or row's shared, use-counted cell format and font.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "workbook/reader/cell_format.h"

namespace ov::xls {

// Points at one entry of a cell-format list and never changes it in place: setting a
// property copies the entry, changes the copy and points at the list's entry equal to the
// copy (adding one when there is none). Entries past the list's default entries, and fonts
// past the font list's fixed part, count their users; one nobody uses is deleted.
class TFormattedObject {
public:
    // The entry with that index, or entry 15 (the default cell format) when the index is not
    // below the list's count. No use count changes here.
    TFormattedObject(TCellFormats& formats, int32_t formatIndex);
    TFormattedObject(const TFormattedObject&) = delete;
    TFormattedObject& operator=(const TFormattedObject&) = delete;
    virtual ~TFormattedObject() = default;

    TCellFormats& Formats() const { return *formats_; }
    TCellFormat& Format() const { return *format_; }
    int32_t GetFormatIndex() const { return format_->Index; }
    // Points at the entry with that index (EListError when there is none), counting it, and
    // releases the current one.
    void SetFormatIndex(int32_t index);
    // Gives up the use of the current entry (an owner that counts its objects calls this when
    // one goes away) and points at the default cell format, which is never counted.
    void ReleaseFormat();
    // Counts one more use of the current entry: an object made on an entry that it shares
    // from now on (a new cell) calls this once.
    void CountFormatUse();
    // Gives up the use of the current entry without pointing anywhere else: only for an
    // object that is going away (its format is not read afterwards).
    void ReleaseFormatUse() { Release(*format_); }

    uint8_t GetFillPatternBackColor() const { return format_->GetFillPatternBackColor(); }
    void SetFillPatternBackColor(uint8_t v);
    uint8_t GetFillPatternForeColor() const { return format_->GetFillPatternForeColor(); }
    void SetFillPatternForeColor(uint8_t v);
    uint8_t GetBorderBottomColor() const { return format_->GetBorderBottomColor(); }
    void SetBorderBottomColor(uint8_t v);
    uint8_t GetBorderBottomStyle() const { return format_->GetBorderBottomStyle(); }
    void SetBorderBottomStyle(uint8_t v);
    uint8_t GetBorderDiagColor() const { return format_->GetBorderDiagColor(); }
    void SetBorderDiagColor(uint8_t v);
    uint8_t GetBorderDiagLines() const { return format_->GetBorderDiagLines(); }
    void SetBorderDiagLines(uint8_t v);
    uint8_t GetBorderDiagStyle() const { return format_->GetBorderDiagStyle(); }
    void SetBorderDiagStyle(uint8_t v);
    uint8_t GetBorderLeftColor() const { return format_->GetBorderLeftColor(); }
    void SetBorderLeftColor(uint8_t v);
    uint8_t GetBorderLeftStyle() const { return format_->GetBorderLeftStyle(); }
    void SetBorderLeftStyle(uint8_t v);
    uint8_t GetBorderRightColor() const { return format_->GetBorderRightColor(); }
    void SetBorderRightColor(uint8_t v);
    uint8_t GetBorderRightStyle() const { return format_->GetBorderRightStyle(); }
    void SetBorderRightStyle(uint8_t v);
    uint8_t GetBorderTopColor() const { return format_->GetBorderTopColor(); }
    void SetBorderTopColor(uint8_t v);
    uint8_t GetBorderTopStyle() const { return format_->GetBorderTopStyle(); }
    void SetBorderTopStyle(uint8_t v);
    uint8_t GetFormatOptions() const { return format_->GetFormatOptions(); }
    void SetFormatOptions(uint8_t v);
    uint8_t GetIndent() const { return format_->GetIndent(); }
    void SetIndent(uint8_t v);
    std::u16string GetNumberFormat() const { return format_->GetNumberFormat(); }
    void SetNumberFormat(const std::u16string& v);
    uint8_t GetProtection() const { return format_->GetProtection(); }
    void SetProtection(uint8_t v);
    int32_t GetRotation() const { return format_->GetRotation(); }
    void SetRotation(int32_t v);
    uint8_t GetHorizAlignment() const { return format_->GetHorizAlignment(); }
    void SetHorizAlignment(uint8_t v);
    uint8_t GetVertAlignment() const { return format_->GetVertAlignment(); }
    void SetVertAlignment(uint8_t v);
    uint8_t GetFillPattern() const { return format_->GetFillPattern(); }
    void SetFillPattern(uint8_t v);

    const TXFont& Font() const { return format_->Font(); }
    uint8_t GetFontCharset() const { return Font().Charset; }
    void SetFontCharset(uint8_t v);
    uint8_t GetFontColor() const { return Font().Color; }
    void SetFontColor(uint8_t v);
    uint8_t GetFontFamily() const { return Font().Family; }
    void SetFontFamily(uint8_t v);
    std::u16string GetFontName() const { return Font().Name; }
    void SetFontName(const std::u16string& v);
    int32_t GetFontSize() const { return Font().Size(); }
    // Points; values below 1 are ignored.
    void SetFontSize(int32_t v);
    int32_t GetFontSize20() const { return Font().Size20; }
    void SetFontSize20(int32_t v);
    uint8_t GetFontSubSuperScript() const { return Font().SubSuperScript; }
    void SetFontSubSuperScript(uint8_t v);
    uint8_t GetFontUnderline() const { return Font().Underline; }
    void SetFontUnderline(uint8_t v);
    uint8_t GetFontStyle() const { return Font().Style; }
    void SetFontStyle(uint8_t v);

    // The two primitives of the setters: point at the entry equal to a detached copy, or at
    // an entry like the current one but with a font equal to a detached font.
    void SetFormat(const TCellFormat& copy);
    void SetFont(const TXFont& copy);

protected:
    // Called after every property setter with whether the object moved to another entry.
    virtual void PropertySet(bool entryChanged) { (void)entryChanged; }

private:
    void Release(TCellFormat& entry);
    void PointAt(TCellFormat& entry);
    void ChangeByte(uint8_t value, uint8_t (TCellFormat::*get)() const, void (TCellFormat::*set)(uint8_t));
    void ChangeFont(const std::function<bool(TXFont&)>& change);

    TCellFormats* formats_;
    TCellFormat* format_;
    bool moved_ = false;  // set when the last change pointed at another entry
};

// A formatted object that reports every change of entry to its owner (columns and rows).
class TFormattedObjectNotify : public TFormattedObject {
public:
    using TFormattedObject::TFormattedObject;

    // The new entry and the object's own column or row number.
    std::function<void(TCellFormat&, int32_t)> OnFormatChange;

    virtual int32_t GetIndex() const = 0;
    virtual void Changed() { }

protected:
    void PropertySet(bool entryChanged) override;
};

}  // namespace ov::xls
