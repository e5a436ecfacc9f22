// TWPPreview: a read-only page view of another editor (its source), shown through the source's
// document; what a print preview shows.
#pragma once

#include <cstdint>

#include "engine/editor/rtf_edit.h"

namespace ov {

class TWPPreview : public TWPCustomRtfEdit {
public:
    explicit TWPPreview(QWidget* parent = nullptr);
    ~TWPPreview() override;

    // The source editor; a preview given as source counts as none (a preview shows an editor).
    TWPCustomRtfEdit* WPRichText() const { return PreviewSource(); }
    void SetWPRichText(TWPCustomRtfEdit* source);

    bool SinglePageMode() const { return Memo().SinglePageMode; }
    void SetSinglePageMode(bool value);
    // The page shown; out-of-range values show the first or the last page.
    void SetPageNumber(int32_t value);
    // Always false: a preview draws no grid.
    bool DrawGrid() const { return false; }
    void SetDrawGrid(bool) { }
    bool ShowPagenumber() const { return ViewOptions() & OptionBit(wpShowPageNRinGap); }
    void SetShowPagenumber(bool value);
    int32_t Columns() const { return Memo().PageColumns; }
    void SetColumns(int32_t value) { Memo().PageColumns = value; }
    int32_t Rows() const { return Memo().PageRows; }
    void SetRows(int32_t value) { Memo().PageRows = value; }

    // With a source the pages are arranged again and repainted; without one as an editor does.
    void RefreshDisplay();
    // In single-page mode with a page layout the vertical bar turns pages.
    void VScroll(int32_t code, int32_t thumbPosition) override;

protected:
    void PreviewSourceChanged() override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool PagesOneByOne() const;
    // The editor whose document the engine borrows now (nil: the engine's own).
    TWPCustomRtfEdit* borrowed_ = nullptr;
};

}  // namespace ov
