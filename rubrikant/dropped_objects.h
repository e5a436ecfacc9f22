// What a workbook holds that the grid does not carry: drawing objects of kinds it has not
// (charts, comments, text boxes, drawn shapes, controls), merged cells, hyperlinks, conditional
// formats, autofilters, pivot tables, data validations, sheet protection, frozen panes, groups of
// rows and columns, and macros. The opening names them and a save asks before it writes the file
// without them.
#pragma once

#include <cstdint>
#include <string>

namespace ov::xls {
class TXLSWorkbook;
}

namespace ov::rubrikant {

struct TDroppedObjects {
    int32_t Charts = 0;
    // Charts the grid shows whose look its save writes anew: the saved chart shows the same data
    // bare. ChartLooksLost holds what of their looks the save drops, of the kinds below.
    int32_t ChartLooks = 0;
    enum : uint8_t { kAxisLabels = 1, kGridlines = 2, kTitles = 4, kLinesWithoutMarkers = 8 };
    uint8_t ChartLooksLost = 0;
    int32_t Comments = 0;
    int32_t TextBoxes = 0;
    int32_t Shapes = 0;
    int32_t Controls = 0;
    int32_t MergedAreas = 0;
    int32_t Hyperlinks = 0;
    int32_t ConditionalFormats = 0;
    int32_t AutoFilters = 0;
    int32_t PivotTables = 0;
    int32_t Validations = 0;
    // Sheets, not records: protection, frozen panes and groups of rows or columns are each a
    // setting of the sheet as a whole.
    int32_t ProtectedSheets = 0;
    int32_t FrozenSheets = 0;
    int32_t OutlinedSheets = 0;
    // The file holds a VBA project: the grid does not save it, and without it other programs
    // read the cells that call its functions as calls of missing macros.
    bool Macros = false;

    bool Empty() const
    {
        return Charts + ChartLooks + Comments + TextBoxes + Shapes + Controls + MergedAreas + Hyperlinks + ConditionalFormats +
                AutoFilters + PivotTables + Validations + ProtectedSheets + FrozenSheets + OutlinedSheets ==
            0 &&
            !Macros;
    }
    // Each kind as many as the larger count: a file the office suite converted holds what its
    // conversion lost, and the converted copy what the reader does not see in the original.
    void TakeLarger(const TDroppedObjects& other);
    // "5 wykresów, 3 komentarze, 2 obszary scalonych komórek, makra VBA": the kinds present, each
    // with its count in the Polish form that count takes; empty when there is none. The look of
    // charts comes after the charts, with what of it is lost: "wygląd 1 wykresu (opisy osi, linie
    // siatki, linie bez znaczników)".
    std::string Text() const;
};

// Counts what every sheet of a workbook the reader read holds; pictures, groups and the objects
// the import makes grid objects of are not counted (the import copies them; a group is only the
// frame of what it holds). Autofilters
// and pivot tables are found among the records the reader kept as the file had them, macros
// among the elements of the file it kept beside the workbook stream.
TDroppedObjects CountDroppedObjects(xls::TXLSWorkbook& reader);

// The Polish form of a noun after the count n: one for 1, few for 2-4, 22-24, ... (not 12-14),
// many for the rest.
const char* PolishPlural(int64_t n, const char* one, const char* few, const char* many);

inline constexpr const char* kDroppedObjectsCaption = "Obiekty, których Rubrikant nie zachowa";
// Said when the workbook opens; "%s" stands for what it holds. Some of them show (hyperlinks'
// texts, pivot tables' cells), none is saved.
inline constexpr const char* kDroppedObjectsOpenMessage =
    "Skoroszyt zawiera elementy, których Rubrikant nie zapisuje: %s. Zapisanie skoroszytu usunie je z pliku.";
// Asked before the first save that would write the workbook without them; "%s" as above.
inline constexpr const char* kDroppedObjectsSaveMessage =
    "Plik, z którego otwarto skoroszyt, zawierał obiekty, których Rubrikant nie zapisuje: %s. Zapisany plik "
    "nie będzie ich zawierał. Czy zapisać mimo to?";

}  // namespace ov::rubrikant
