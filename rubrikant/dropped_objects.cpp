// Counting a workbook's drawing objects by the object type of their OBJ records, and the rest of
// what the grid does not carry by the reader's collections and kept records.
#include "rubrikant/dropped_objects.h"

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "platform/core/unicode.h"
#include "rubrikant/file_objects.h"
#include "workbook/reader/chart_records.h"
#include "workbook/reader/columns_rows.h"
#include "workbook/reader/escher_drawing.h"
#include "workbook/reader/escher_shapes.h"
#include "workbook/reader/external_names.h"
#include "workbook/reader/formula_handler.h"
#include "workbook/reader/shape_controls.h"
#include "workbook/reader/sheet.h"
#include "workbook/reader/xls_workbook.h"

namespace ov::rubrikant {

namespace {

// Records the reader keeps as the file had them: one AUTOFILTERINFO starts a sheet's autofilter,
// one SXVIEW each pivot table.
constexpr uint16_t kAutoFilterInfo = 0x009D;
constexpr uint16_t kPivotTableView = 0x00B0;
// A sheet's PROTECT record holds 1 when the sheet is protected; its WINDOW2 record's first word
// has the frozen-panes bit.
constexpr uint16_t kProtect = 0x0012;
constexpr uint16_t kWindow2 = 0x023E;
constexpr uint16_t kFrozenPanes = 0x0008;
// The outline level of a row, in the options of its ROW record.
constexpr uint16_t kRowOutlineLevel = 0x0007;
// Chart records of what the grid's save does not write: an axis's TICK with its labels' place
// (0 none), an AXISLINEFORMAT of major (1) or minor (2) gridlines, the OBJECTLINK of a title or
// a label, a series' MARKERFORMAT of no marker (0) not left to the program (flag 1). A TEXT the
// chart does not show (a deleted title: flag 0x40 of its options at 24) holds nothing to lose.
constexpr uint16_t kChartTick = 0x101E, kChartAxisLine = 0x1021, kChartObjectLink = 0x1027, kChartMarker = 0x1009;
constexpr uint16_t kChartText = 0x1025, kChartTextDeleted = 0x0040;

uint16_t FirstWord(const xls::TRecordBlock& record)
{
    return record.Data.size() >= 2 ? uint16_t(record.Data[0] | (record.Data[1] << 8)) : 0;
}

bool HasOutline(xls::TSheet& sheet)
{
    for (int32_t i = 0; i < sheet.Rows().Count(); ++i)
        if (sheet.Rows().Items(i).Options & kRowOutlineLevel) return true;
    for (int32_t c = 0; c < 256; ++c)
        if (const xls::TXLSColumn* column = sheet.Columns().Column(c); column && column->OutlineLevel > 0) return true;
    return false;
}

void CountSheet(xls::TSheet& sheet, TDroppedObjects& counts)
{
    counts.MergedAreas += sheet.MergedCells().Count();
    counts.Hyperlinks += sheet.Hyperlinks().Count();
    counts.ConditionalFormats += sheet.ConditionalFormats().Count();
    counts.Validations += sheet.Validations().Count();
    const xls::TRecordStorageSheet& store = sheet.Store();
    bool isProtected = false, frozen = false;
    for (int32_t i = 0; i < store.Count(); ++i) {
        const xls::TRecordBlock& record = store.Items(i);
        if (record.RecId == kAutoFilterInfo) ++counts.AutoFilters;
        if (record.RecId == kPivotTableView) ++counts.PivotTables;
        if (record.RecId == kProtect && FirstWord(record) != 0) isProtected = true;
        if (record.RecId == kWindow2 && (FirstWord(record) & kFrozenPanes)) frozen = true;
    }
    counts.ProtectedSheets += isProtected;
    counts.FrozenSheets += frozen;
    counts.OutlinedSheets += HasOutline(sheet);
}

uint16_t WordAt(const std::vector<uint8_t>& data, size_t at)
{
    return at + 2 <= data.size() ? uint16_t(data[at] | (data[at + 1] << 8)) : 0;
}

// What of a chart's look the grid's save writes anew (see kChartTick), of the kinds of
// TDroppedObjects::ChartLooksLost: the grid draws a chart's data alone and writes it so, numbers
// beside no axis, no gridlines, no titles, lines with the markers other programs then give them.
uint8_t ChartLookLost(const xls::TShape& shape)
{
    const auto* chart = dynamic_cast<const xls::TShapeOutsideMsoChart*>(shape.Attached.get());
    if (!chart) return 0;
    uint8_t lost = 0;
    // The record tree nests as deep as the file makes it: walked with a list, not by recursion.
    std::vector<const xls::TChartRecord*> records {&chart->Root()};
    while (!records.empty()) {
        const xls::TChartRecord& record = *records.back();
        records.pop_back();
        const std::vector<uint8_t>& data = record.Data();
        if (record.Id() == kChartText && data.size() >= 26 && (WordAt(data, 24) & kChartTextDeleted)) continue;
        switch (record.Id()) {
        case kChartTick:
            if (data.size() > 2 && data[2] != 0) lost |= TDroppedObjects::kAxisLabels;
            break;
        case kChartAxisLine:
            if (WordAt(data, 0) == 1 || WordAt(data, 0) == 2) lost |= TDroppedObjects::kGridlines;
            break;
        case kChartObjectLink:
            lost |= TDroppedObjects::kTitles;
            break;
        case kChartMarker:
            if (data.size() >= 12 && WordAt(data, 8) == 0 && !(WordAt(data, 10) & 1))
                lost |= TDroppedObjects::kLinesWithoutMarkers;
            break;
        default:
            break;
        }
        for (int32_t i = 0; i < record.Count(); ++i) records.push_back(&record.Items(i));
    }
    return lost;
}

void CountShape(const xls::TShape& shape, int32_t sheet, const xls::TExternalNames& names, TDroppedObjects& counts)
{
    // What the import shows is kept; a chart's data, not always its look.
    if (const std::optional<TFileObject> shown = FileObject(shape, sheet, names)) {
        if (const uint8_t lost = shown->Type == grid::goChart ? ChartLookLost(shape) : 0) {
            ++counts.ChartLooks;
            counts.ChartLooksLost |= lost;
        }
        return;
    }
    // A button, list box or combo box gives its OBJ record to the control the reader makes of it;
    // a drop-down a program draws for its own use (an autofilter's arrow) is none of the workbook's.
    const xls::TShapeOutsideMso* attached = shape.Attached.get();
    if (const auto* list = dynamic_cast<const xls::TShapeControlListBox*>(attached)) {
        if (!(list->Options & kObjUserInterface)) ++counts.Controls;
        return;
    }
    if (const auto* button = dynamic_cast<const xls::TShapeControlButton*>(attached)) {
        if (!(button->Options & kObjUserInterface)) ++counts.Controls;
        return;
    }
    // A shape without an OBJ record is a part of a group's drawing, not an object of its own.
    if (!shape.HasObj) return;
    const uint16_t type = shape.ObjType();
    switch (type) {
    case kObjGroup:
    case kObjPicture:
        return;
    case kObjChart:
        ++counts.Charts;
        return;
    case kObjNote:
        ++counts.Comments;
        return;
    case kObjText:
        ++counts.TextBoxes;
        return;
    case kObjLine:
    case kObjRectangle:
    case kObjOval:
    case kObjArc:
    case kObjPolygon:
    case kObjOfficeArt:
        ++counts.Shapes;
        return;
    default:
        if (type == kObjButton || (type >= kObjCheckBox && type <= kObjDropDown) || type == kObjScrollBar || type == kObjGroupBox)
            ++counts.Controls;
        else
            ++counts.Shapes;
        return;
    }
}

void CountDrawing(const xls::TEscherDrawing& drawing, int32_t sheet, const xls::TExternalNames& names,
                  TDroppedObjects& counts)
{
    // Groups nest as deep as the file makes them: walked with a list, not by recursion.
    std::vector<const xls::TShapeGroup*> groups {&drawing.Patriarch()};
    while (!groups.empty()) {
        const xls::TShapeGroup* group = groups.back();
        groups.pop_back();
        for (int32_t i = 0; i < group->Count(); ++i) {
            const xls::TShape& shape = group->Shapes(i);
            if (shape.IsGroup()) groups.push_back(static_cast<const xls::TShapeGroup*>(&shape));
            CountShape(shape, sheet, names, counts);
        }
    }
}

void AppendCount(std::string& text, int32_t n, const char* one, const char* few, const char* many)
{
    if (n == 0) return;
    if (!text.empty()) text += ", ";
    text += std::to_string(n) + " " + PolishPlural(n, one, few, many);
}

}  // namespace

const char* PolishPlural(int64_t n, const char* one, const char* few, const char* many)
{
    if (n == 1) return one;
    const int64_t tens = n % 100, units = n % 10;
    if (units >= 2 && units <= 4 && !(tens >= 12 && tens <= 14)) return few;
    return many;
}

void TDroppedObjects::TakeLarger(const TDroppedObjects& other)
{
    for (int32_t TDroppedObjects::*kind :
         {&TDroppedObjects::Charts, &TDroppedObjects::ChartLooks, &TDroppedObjects::Comments, &TDroppedObjects::TextBoxes, &TDroppedObjects::Shapes,
          &TDroppedObjects::Controls, &TDroppedObjects::MergedAreas, &TDroppedObjects::Hyperlinks,
          &TDroppedObjects::ConditionalFormats, &TDroppedObjects::AutoFilters, &TDroppedObjects::PivotTables,
          &TDroppedObjects::Validations, &TDroppedObjects::ProtectedSheets, &TDroppedObjects::FrozenSheets,
          &TDroppedObjects::OutlinedSheets})
        this->*kind = std::max(this->*kind, other.*kind);
    ChartLooksLost |= other.ChartLooksLost;
    Macros = Macros || other.Macros;
}

std::string TDroppedObjects::Text() const
{
    std::string text;
    AppendCount(text, Charts, "wykres", "wykresy", "wykresów");
    if (ChartLooks > 0) {
        if (!text.empty()) text += ", ";
        std::string lost;
        for (const auto& [kind, name] : {std::pair {kAxisLabels, "opisy osi"}, std::pair {kGridlines, "linie siatki"},
                                         std::pair {kTitles, "tytuły i etykiety"},
                                         std::pair {kLinesWithoutMarkers, "linie bez znaczników"}})
            if (ChartLooksLost & kind) lost += (lost.empty() ? "" : ", ") + std::string(name);
        text += "wygląd " + std::to_string(ChartLooks) + " " + PolishPlural(ChartLooks, "wykresu", "wykresów", "wykresów") +
            (lost.empty() ? "" : " (" + lost + ")");
    }
    AppendCount(text, Comments, "komentarz", "komentarze", "komentarzy");
    AppendCount(text, TextBoxes, "pole tekstowe", "pola tekstowe", "pól tekstowych");
    AppendCount(text, Shapes, "kształt", "kształty", "kształtów");
    AppendCount(text, Controls, "formant", "formanty", "formantów");
    AppendCount(text, MergedAreas, "obszar scalonych komórek", "obszary scalonych komórek", "obszarów scalonych komórek");
    AppendCount(text, Hyperlinks, "hiperłącze", "hiperłącza", "hiperłączy");
    AppendCount(text, ConditionalFormats, "formatowanie warunkowe", "formatowania warunkowe", "formatowań warunkowych");
    AppendCount(text, AutoFilters, "autofiltr", "autofiltry", "autofiltrów");
    AppendCount(text, PivotTables, "tabela przestawna", "tabele przestawne", "tabel przestawnych");
    AppendCount(text, Validations, "reguła poprawności danych", "reguły poprawności danych", "reguł poprawności danych");
    AppendCount(text, ProtectedSheets, "arkusz chroniony", "arkusze chronione", "arkuszy chronionych");
    AppendCount(text, FrozenSheets, "arkusz z zablokowanymi okienkami", "arkusze z zablokowanymi okienkami",
                "arkuszy z zablokowanymi okienkami");
    AppendCount(text, OutlinedSheets, "arkusz z grupami wierszy lub kolumn", "arkusze z grupami wierszy lub kolumn",
                "arkuszy z grupami wierszy lub kolumn");
    if (Macros) text += text.empty() ? "makra VBA" : ", makra VBA";
    return text;
}

TDroppedObjects CountDroppedObjects(xls::TXLSWorkbook& reader)
{
    TDroppedObjects counts;
    for (int32_t s = 0; s < reader.Sheets().Count(); ++s) {
        CountDrawing(reader.GetSheet(s).Drawing(), s, reader.FormulaHandler().ExternalNames(), counts);
        CountSheet(reader.GetSheet(s), counts);
    }
    // The project's storage: "_VBA_PROJECT_CUR" beside a version-8 workbook, "_VBA_PROJECT"
    // beside a version-5 one.
    for (const xls::TExtraStorage& storage : reader.ExtraObjects().Storages) {
        const std::u16string name = ov::ToUpper(storage.Name);
        if (name == u"_VBA_PROJECT_CUR" || name == u"_VBA_PROJECT") counts.Macros = true;
    }
    return counts;
}

}  // namespace ov::rubrikant
