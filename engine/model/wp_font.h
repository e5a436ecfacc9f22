// TWPFont: a font description whose properties can be bound to a document's current
// writing attributes.
#pragma once

#include <cstdint>
#include <string>

namespace ov {

// The writing attributes of a document as a bound font sees them. Implemented by the
// document's writing-attribute interface (the data collection's attribute interfaces);
// tests use a small stand-in. A getter answers False when it has no value to report.
class IWPWritingAttr {
public:
    virtual ~IWPWritingAttr() = default;
    virtual void SetFontName(const std::string& name) = 0;
    virtual void SetFontSize(float points) = 0;
    virtual void SetColor(uint32_t colour) = 0;
    virtual void SetBKColor(uint32_t colour) = 0;
    virtual void SetStyle(uint32_t styleBits) = 0;
    virtual bool GetFontName(std::string& name) = 0;
    virtual bool GetFontSize(float& points) = 0;
    virtual bool GetColor(uint32_t& colour) = 0;
    virtual bool GetBKColor(uint32_t& colour) = 0;
    virtual bool GetStyle(uint32_t& styleBits) = 0;
    // The character set of the writing attributes (CharCharset); False when they have none.
    virtual bool GetCharset(int32_t& charset) = 0;
};

// A font of the drawing layer as far as TWPFont copies it (style bits: bold 1, italic 2,
// underline 4, strike-out 8).
struct TWPPlainFont {
    std::string Name;
    uint32_t Color = 0;
    int32_t Size = 0;  // points
    uint32_t Style = 0;
};

class TWPFont {
public:
    TWPFont() { Reset(); }
    TWPFont(const TWPFont&) = delete;
    TWPFont& operator=(const TWPFont&) = delete;

    // Set by the document that owns the font; nullptr unbinds it.
    void Bind(IWPWritingAttr* document) { bound_ = document; }
    IWPWritingAttr* Bound() const { return bound_; }
    int32_t OwnerIndex = -1;

    uint32_t Color() const;
    void SetColor(uint32_t colour);
    uint32_t BKColor() const;
    void SetBKColor(uint32_t colour);
    std::string Name() const;
    void SetName(const std::string& name);
    float Size() const;
    void SetSize(float points);
    // The style lives only in the bound document: unbound, it is always empty.
    uint32_t Style() const;
    void SetStyle(uint32_t styleBits);
    bool UseBKColor = false;

    // Name "Arial", 11 points, no colours, empty style, no owner index.
    void Reset();
    void Assign(const TWPFont& source) { source.AssignTo(*this); }
    void Assign(const TWPPlainFont& source);
    void AssignTo(TWPFont& dest) const;
    void AssignTo(TWPPlainFont& dest) const;

private:
    uint32_t colour_ = 0;
    uint32_t bkColour_ = 0;
    float size_ = 0;
    std::string name_;
    IWPWritingAttr* bound_ = nullptr;
};

}  // namespace ov
