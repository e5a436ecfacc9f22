// TWPRTFSectionProps: the page setup of one section in twips, each group of values either
// its own or its parent's, with the section text that stores it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/model/page_sizes.h"

namespace ov {

class TWPRTFProps;
class TTextHeader;

// The document that owns page setup, as page setup sees it. Implemented by the document
// data collection; tests use a small stand-in.
class IWPSectionOwner {
public:
    static constexpr int32_t kNoBodyBlock = -2;
    static constexpr int32_t kNotLaidOut = -1;

    virtual ~IWPSectionOwner() = default;
    // The document's properties (measuring resolutions); nullptr when it has none yet.
    virtual TWPRTFProps* SectionRTFProps() const = 0;
    // Page setup changed: mark the document for reformat and notify the engines (1006, 1000).
    virtual void PageSetupChanged() = 0;
    // Laid-out pages of the body whose section number is sectionId; kNoBodyBlock without a
    // body block, kNotLaidOut while its page list is empty.
    virtual int32_t BodyPagesOfSection(int32_t sectionId) const = 0;
};

// Bits of LocalFlags: the groups a section defines itself.
enum TWPSectionGroup : uint8_t {
    wpsecPaper = 1,  // paper size and orientation
    wpsecMargins = 2,  // left, right, top, bottom, header, footer
    wpsecDefaultTab = 4,
    wpsecMarginMirror = 8,
    wpsecPageNumbering = 16,
    wpsecNewHeaders = 32,  // the section starts new headers and footers
    wpsecResetOutline = 64,  // the section restarts outline numbering
};

// The values of a section's page setup in twips with their pixel copies. Equal values are
// shared between sections: a file may hold one section for every few bytes, nearly all alike.
struct TWPSectionValues {
    int32_t PaperWidth = 0;
    int32_t PaperHeight = 0;
    int32_t LeftMargin = 0;
    int32_t RightMargin = 0;
    int32_t TopMargin = 0;
    int32_t BottomMargin = 0;
    int32_t DefaultTabstop = 0;
    int32_t MarginHeader = 0;
    int32_t MarginFooter = 0;
    bool Landscape = false;
    bool MarginMirror = false;
    uint8_t PageNumberingMode = 0;
    int32_t PaperWidthPx = 0, PaperHeightPx = 0, LeftPx = 0, RightPx = 0, TopPx = 0, BottomPx = 0;
    int32_t HeaderPx = 0, FooterPx = 0, TextWidthPx = 0, TextHeightPx = 0;

    bool operator==(const TWPSectionValues&) const = default;
};

// A page as a reader finds it for a new section, in twips: the paper as shown, its
// orientation, the margins, the header and footer distances and the default tab stop.
struct TWPSectionPage {
    int32_t PageWidth = 0;
    int32_t PageHeight = 0;
    bool Landscape = false;
    int32_t LeftMargin = 0;
    int32_t RightMargin = 0;
    int32_t TopMargin = 0;
    int32_t BottomMargin = 0;
    int32_t MarginHeader = 0;
    int32_t MarginFooter = 0;
    int32_t DefaultTabstop = 0;
};

class TWPRTFSectionProps {
public:
    // Paper width and height never exceed this.
    static constexpr int32_t kMaxPaperSize = 14400000;
    // Header and footer distances are raised to this when the pixel copies are computed.
    static constexpr int32_t kMinHeaderDistance = 254;

    explicit TWPRTFSectionProps(IWPSectionOwner* owner);
    virtual ~TWPRTFSectionProps();
    // Section records are taken from a pool of large slabs: a document may hold one for every
    // few bytes.
    static void* operator new(size_t size);
    static void operator delete(void* memory, size_t size);
    TWPRTFSectionProps(const TWPRTFSectionProps&) = delete;
    TWPRTFSectionProps& operator=(const TWPRTFSectionProps&) = delete;

    virtual void ResetToDefaults();
    virtual void Assign(const TWPRTFSectionProps& source);

    IWPSectionOwner* Owner() const { return owner_; }
    void SetOwner(IWPSectionOwner* owner) { owner_ = owner; }
    TWPRTFSectionProps* Parent() const { return parent_; }
    void SetParent(TTextHeader* parent);
    uint8_t LocalFlags() const { return localFlags_; }
    // Ignored on an object that is its own parent.
    void SetLocalFlags(uint8_t flags);

    int32_t PageCount = 0;
    int32_t SectionID = 0;
    TWPPageSettings PageSize = wp_Custom;
    // Every setter writes to the parent instead.
    bool ForwardAll = false;
    // Set by every signalled change; the editor control reads and clears it.
    bool PageSetupChanged = false;

    // Group 1. PageWidth is the page as shown: PaperHeight in landscape.
    int32_t PageWidth() const;
    void SetPageWidth(int32_t value);
    int32_t PageHeight() const;
    void SetPageHeight(int32_t value);
    bool Landscape() const;
    void SetLandscape(bool value);
    void SetPageSize(TWPPageSettings size);
    // Group 2.
    int32_t LeftMargin() const;
    void SetLeftMargin(int32_t value);
    int32_t RightMargin() const;
    void SetRightMargin(int32_t value);
    int32_t TopMargin() const;
    void SetTopMargin(int32_t value);
    int32_t BottomMargin() const;
    void SetBottomMargin(int32_t value);
    int32_t MarginHeader() const;
    void SetMarginHeader(int32_t value);
    int32_t MarginFooter() const;
    void SetMarginFooter(int32_t value);
    // Group 4.
    int32_t DefaultTabstop() const;
    void SetDefaultTabstop(int32_t value);
    // Group 8.
    bool MarginMirror() const;
    void SetMarginMirror(bool value);
    // Group 16: 0 the field decides, 1 decimal, 2 lower-case roman, 3 upper-case roman.
    uint8_t GetPageNumberingMode() const;
    // Groups 1, 2 and 4 at once: what SetLandscape, SetPageWidth, SetPageHeight, the margin
    // setters and SetDefaultTabstop give one after another, signalled once. A file may start a
    // new section every few bytes, each with its whole page.
    void SetPage(const TWPSectionPage& page);

    // The paper upright, as stored.
    int32_t PaperWidth() const { return Values().PaperWidth; }
    int32_t PaperHeight() const { return Values().PaperHeight; }

    void BeginUpdate() { ++updateCount_; }
    void EndUpdate();

    int32_t CountPages();
    void CalcScreenValues();

    // Pixel copies at the measuring resolution.
    int32_t PaperWidthPx() const { return Values().PaperWidthPx; }
    int32_t PaperHeightPx() const { return Values().PaperHeightPx; }
    int32_t LeftMarginPx() const { return Values().LeftPx; }
    int32_t RightMarginPx() const { return Values().RightPx; }
    int32_t TopMarginPx() const { return Values().TopPx; }
    int32_t BottomMarginPx() const { return Values().BottomPx; }
    int32_t MarginHeaderPx() const { return Values().HeaderPx; }
    int32_t MarginFooterPx() const { return Values().FooterPx; }
    int32_t TextAreaWidthPx() const { return Values().TextWidthPx; }
    int32_t TextAreaHeightPx() const { return Values().TextHeightPx; }

    // Takes other's values record when it holds the same values, so that the two share it.
    void ShareValuesWith(const TWPRTFSectionProps& other);
    // For a section that still has the values it started with, about to have its page, margins,
    // distances and default tab stop set between BeginUpdate and EndUpdate: starts from other's
    // record, so that a page like other's costs no record of its own. Only where that gives
    // what starting from nothing would: other has the start's mirror and page numbering, and
    // the update works the pixel copies out again (the owner has measuring properties).
    void StartFromPageOf(const TWPRTFSectionProps& other);
    // Whether this object and other share one values record.
    bool SharesValuesWith(const TWPRTFSectionProps& other) const { return values_ == other.values_; }

    // The section text: "key:value;" pairs of the groups this object defines.
    void GetAsString(std::string& text) const;
    std::string GetAsString() const;
    void SetAsString(std::string_view text);

protected:
    // Where a value of the group comes from: this object or its parent.
    const TWPRTFSectionProps& Source(uint8_t group) const;
    // The object a setter of the group writes to, nullptr when it writes here.
    TWPRTFSectionProps* Forward(uint8_t group) const;
    void Signal();
    void CopyValuesFrom(const TWPRTFSectionProps& source);
    void RecalcWhenOwned();
    void ApplyTextLimits();

    const TWPSectionValues& Values() const { return values_ ? values_->values : kNoValues; }
    // Makes values the object's values; a record shared with other sections is left as it is.
    void StoreValues(const TWPSectionValues& values);

    // The fields are ordered to leave no holes: a document may hold one section for every
    // few bytes.
    uint8_t localFlags_ = 0;
    bool pending_ = false;
    uint16_t updateCount_ = 0;
    IWPSectionOwner* owner_;
    TWPRTFSectionProps* parent_ = nullptr;

private:
    // A values record with the number of sections holding it. Sections share records only
    // within one document, which one thread uses at a time: the count is a plain number.
    struct SharedValues {
        TWPSectionValues values;
        uint32_t holders = 1;
        // The resolution at which the pixel copies and the raised distances were last worked
        // out from these values (0: not since they last changed). Working them out again at
        // the same resolution gives the same record: a file of many sections would do that
        // for every section it reads.
        int32_t workedOutResX = 0;
        int32_t workedOutResY = 0;
    };
    // The values every section starts from (all 0), held by no record.
    static const TWPSectionValues kNoValues;
    // Sets one value: in place in a record no other section holds, else in a copy of it.
    template <class T> void SetValue(T TWPSectionValues::*field, T value);
    // The record to write to, made or copied from a shared one first.
    TWPSectionValues& OwnValues();
    // Lets go of the record, freeing it when no other section holds it.
    void ReleaseValues();

    SharedValues* values_ = nullptr;  // nil: kNoValues
};

}  // namespace ov
