// The built-in record templates from which new chart parts are built.
#include "workbook/reader/chart_records.h"
#include "workbook/reader/record_ids.h"

#include <initializer_list>

namespace ov::xls {

namespace {

struct TEntry {
    uint16_t Id;
    std::vector<uint8_t> Data;
};

// Ids of the template entries beyond those the storage knows.
constexpr uint16_t kMarker = 0xF001;  // the records after it, once more (data format group)
constexpr uint16_t BIFF_PRINTSIZE = 0x0033, BIFF_UNITS = 0x1001, BIFF_CHART = 0x1002, BIFF_SERIES = 0x1003,
                   BIFF_DATAFORMAT = 0x1006, BIFF_LINEFORMAT = 0x1007, BIFF_MARKERFORMAT = 0x1009,
                   BIFF_AREAFORMAT = 0x100A, BIFF_PIEFORMAT = 0x100B, BIFF_CHARTFORMAT = 0x1014, BIFF_LEGEND = 0x1015,
                   BIFF_BAR = 0x1017, BIFF_LINE = 0x1018, BIFF_PIE = 0x1019, BIFF_AREA = 0x101A, BIFF_SCATTER = 0x101B,
                   BIFF_AXIS = 0x101D, BIFF_TICK = 0x101E, BIFF_VALUERANGE = 0x101F, BIFF_CATSERRANGE = 0x1020,
                   BIFF_AXISLINEFORMAT = 0x1021, BIFF_CHARTFORMATLINK = 0x1022, BIFF_DEFAULTTEXT = 0x1024,
                   BIFF_TEXT = 0x1025, BIFF_FRAME = 0x1032, BIFF_PLOTAREA = 0x1035, BIFF_RADAR = 0x103E,
                   BIFF_SURFACE = 0x103F, BIFF_AXISPARENT = 0x1041, BIFF_SHTPROPS = 0x1044, BIFF_SERTOCRT = 0x1045,
                   BIFF_AXESUSED = 0x1046, BIFF_POS = 0x104F, BIFF_AI = 0x1051, BIFF_BARSHAPE3D = 0x105F,
                   BIFF_AXCEXT = 0x1062, BIFF_PLOTGROWTH = 0x1064;

std::vector<uint8_t> Zeros(size_t n)
{
    return std::vector<uint8_t>(n, 0);
}

const std::vector<uint8_t> kLegend = {0xDB, 0x0D, 0x00, 0x00, 0xAB, 0x06, 0x00, 0x00, 0x85, 0x01,
                                      0x00, 0x00, 0xF4, 0x00, 0x00, 0x00, 0x03, 0x01, 0x1F, 0x00};
const std::vector<uint8_t> kLineFormat = {0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 9, 0, 0x4D, 0};
const std::vector<uint8_t> kAreaFormat = {0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0, 1, 0, 1, 0, 0x4E, 0, 0x4D, 0};
const std::vector<uint8_t> kDataFormat = {0, 0, 0, 0, 0xFD, 0xFF, 0, 0};
// A text: horizontally and vertically centred, black, automatic background.
const std::vector<uint8_t> kText = {2, 2, 1, 0, 0, 0, 0, 0, 0,    0, 0,    0, 0, 0, 0, 0,
                                    0, 0, 0, 0, 0, 0, 0, 0, 0xB1, 0, 0x4D, 0, 0, 0, 0, 0};
// A font basis: 10 points on a 1024 x 768 screen; the index is set from the new font.
const std::vector<uint8_t> kFbi = {0x00, 0x14, 0x00, 0x0F, 0xC8, 0x00, 0x01, 0x00, 0x00, 0x00};

// A value axis' range: minimum, maximum, major and minor unit, crossing (zeros), then the flags
// that make each automatic.
std::vector<uint8_t> ValueRange()
{
    std::vector<uint8_t> range = Zeros(42);
    range[40] = 0x1F;
    return range;
}

// The whole default chart: frame, one series over four AI records, properties, two default
// texts, and a bar chart on a category and a value axis.
std::vector<TEntry> DefaultChart()
{
    return {
        {BIFF_BOF, {0x00, 0x06, 0x20, 0x00, 0xBB, 0x0D, 0xCC, 0x07, 0xC9, 0xC0, 0x00, 0x00, 0x06, 0x03, 0x00, 0x00}},
        {BIFF_HEADER, {}},
        {BIFF_FOOTER, {}},
        {BIFF_HCENTER, Zeros(2)},
        {BIFF_VCENTER, Zeros(2)},
        {BIFF_SETUP, Zeros(34)},
        {BIFF_PRINTSIZE, {3, 0}},
        {BIFF_FBI, kFbi},
        {BIFF_FBI, kFbi},
        {BIFF_PROTECT, Zeros(2)},
        {BIFF_UNITS, Zeros(2)},
        {BIFF_CHART, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x80, 0x02, 0, 0, 0xE0, 0x01}},
        {BIFF_CHART_BEGIN, {}},
        {BIFF_PLOTGROWTH, {0, 0, 1, 0, 0, 0, 1, 0}},
        {BIFF_FRAME, {0, 0, 2, 0}},
        {BIFF_CHART_BEGIN, {}},
        {BIFF_LINEFORMAT, kLineFormat},
        {BIFF_AREAFORMAT, kAreaFormat},
        {BIFF_CHART_END, {}},
        {BIFF_SERIES, {1, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0}},
        {BIFF_CHART_BEGIN, {}},
        {BIFF_AI, {0, 1, 0, 0, 0, 0, 0, 0}},
        {BIFF_AI, {1, 2, 0, 0, 0, 0, 0, 0}},
        {BIFF_AI, {2, 2, 0, 0, 0, 0, 0, 0}},
        {BIFF_AI, {3, 1, 0, 0, 0, 0, 0, 0}},
        {BIFF_SERTOCRT, Zeros(2)},
        {BIFF_CHART_END, {}},
        {BIFF_SHTPROPS, {0x0A, 0, 0, 0}},
        {BIFF_DEFAULTTEXT, {2, 0}},
        {BIFF_TEXT, kText},
        {BIFF_CHART_BEGIN, {}},
        {BIFF_POS, Zeros(20)},
        {BIFF_FONTX, {0, 0}},
        {BIFF_AI, {0, 1, 0, 0, 0, 0, 0, 0}},
        {BIFF_CHART_END, {}},
        {BIFF_DEFAULTTEXT, {3, 0}},
        {BIFF_TEXT, kText},
        {BIFF_CHART_BEGIN, {}},
        {BIFF_POS, Zeros(20)},
        {BIFF_FONTX, {1, 0}},
        {BIFF_AI, {0, 1, 0, 0, 0, 0, 0, 0}},
        {BIFF_CHART_END, {}},
        {BIFF_AXESUSED, {1, 0}},
        {BIFF_AXISPARENT, Zeros(18)},
        {BIFF_CHART_BEGIN, {}},
        {BIFF_POS, Zeros(20)},
        {BIFF_AXIS, Zeros(18)},
        {BIFF_CHART_BEGIN, {}},
        {BIFF_CATSERRANGE, {1, 0, 1, 0, 1, 0, 1, 0}},
        {BIFF_AXCEXT, {0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0xEF, 0}},
        {BIFF_TICK, Zeros(30)},
        {BIFF_CHART_END, {}},
        {BIFF_AXIS, {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {BIFF_CHART_BEGIN, {}},
        // Bounds, units and the crossing all automatic: fixed at zeros, other programs drew every
        // value at the axis' end.
        {BIFF_VALUERANGE, ValueRange()},
        {BIFF_TICK, Zeros(30)},
        {BIFF_AXISLINEFORMAT, Zeros(2)},
        {BIFF_LINEFORMAT, kLineFormat},
        {BIFF_CHART_END, {}},
        {BIFF_PLOTAREA, {}},
        {BIFF_FRAME, {0, 0, 3, 0}},
        {BIFF_CHART_BEGIN, {}},
        {BIFF_LINEFORMAT, kLineFormat},
        {BIFF_AREAFORMAT, kAreaFormat},
        {BIFF_CHART_END, {}},
        {BIFF_CHARTFORMAT, Zeros(20)},
        {BIFF_CHART_BEGIN, {}},
        {BIFF_BAR, {0, 0, 0x32, 0, 0, 0}},
        {BIFF_CHARTFORMATLINK, Zeros(10)},
        {BIFF_LEGEND, kLegend},
        {BIFF_CHART_END, {}},
        {BIFF_CHART_END, {}},
        {BIFF_CHART_END, {}},
        {BIFF_EOF, {}},
    };
}

// The records of a chart group after its type record: link, legend, then the data format of
// the group with its format children (what the marker stands for).
std::vector<TEntry> ChartGroup(uint16_t id, std::vector<uint8_t> data)
{
    return {
        {id, std::move(data)},          {BIFF_CHARTFORMATLINK, Zeros(10)},
        {BIFF_LEGEND, kLegend},         {kMarker, {}},
        {BIFF_DATAFORMAT, kDataFormat}, {BIFF_CHART_BEGIN, {}},
        {BIFF_BARSHAPE3D, Zeros(2)},    {BIFF_LINEFORMAT, kLineFormat},
        {BIFF_AREAFORMAT, kAreaFormat}, {BIFF_PIEFORMAT, Zeros(2)},
        {BIFF_MARKERFORMAT, Zeros(20)}, {BIFF_CHART_END, {}},
    };
}

std::vector<TEntry> Template(int32_t kind)
{
    switch (kind) {
    case 0:
        return DefaultChart();
    case 1:
        return {{BIFF_CHART_BEGIN, {}}, {BIFF_POS, Zeros(20)}, {BIFF_TEXT, kText},  {BIFF_CHART_BEGIN, {}},
                {BIFF_POS, Zeros(20)},  {BIFF_AI, Zeros(8)},   {BIFF_CHART_END, {}}};
    case 2: {
        // The default chart's body, the children of its CHART record: from the first record
        // inside the chart's BEGIN up to its END.
        std::vector<TEntry> all = DefaultChart();
        return {all.begin() + 13, all.end() - 2};
    }
    case 3:
        return {{BIFF_BARSHAPE3D, Zeros(2)},
                {BIFF_LINEFORMAT, kLineFormat},
                {BIFF_AREAFORMAT, kAreaFormat},
                {BIFF_PIEFORMAT, Zeros(2)}};
    case 4:
        return ChartGroup(BIFF_AREA, Zeros(2));
    case 5:
        return {{BIFF_BAR, Zeros(6)}, {BIFF_CHARTFORMATLINK, Zeros(10)}, {BIFF_LEGEND, kLegend}};
    case 6:
        return {{BIFF_LINE, Zeros(2)}, {BIFF_CHARTFORMATLINK, Zeros(10)}, {BIFF_LEGEND, kLegend}};
    case 7:
        return {{BIFF_PIE, Zeros(6)}, {BIFF_CHARTFORMATLINK, Zeros(10)}, {BIFF_LEGEND, kLegend}};
    case 8:
        return ChartGroup(BIFF_RADAR, Zeros(4));
    case 9:
        return ChartGroup(BIFF_SCATTER, Zeros(6));
    case 10:
        return ChartGroup(BIFF_SURFACE, Zeros(2));
    default:
        throw EXLSError("Unknown chart template " + std::to_string(kind));
    }
}

}  // namespace

void TChartRecord::ApplyTemplate(int32_t kind, TXFonts& fonts)
{
    std::vector<TChartRecord*> stack {this};
    std::vector<TXFont*> templateFonts;  // the new fonts of the template's FBIs, in order
    for (const TEntry& e : Template(kind)) {
        TChartRecord* current = stack.back();
        switch (e.Id) {
        case BIFF_CHART_BEGIN:
            if (current->children_.empty()) throw EXLSError("Chart template opens no record");
            stack.push_back(current->children_.back().get());
            break;
        case BIFF_CHART_END:
            if (stack.size() > 1) stack.pop_back();
            break;
        case kMarker:
            // The records after the marker are the group's data format, appended once.
            break;
        case BIFF_FBI: {
            TXFont& font = fonts.Add();
            ++font.UseCount;  // used by the chart, see Read
            TChartRecord& fbi = current->CreateWithData(e.Data, BIFF_FBI);
            fbi.font_ = &font;
            fbi.data_[8] = uint8_t(font.Index);
            fbi.data_[9] = uint8_t(font.Index >> 8);
            templateFonts.push_back(&font);
            break;
        }
        case BIFF_FONTX: {
            // A template's FONTX names the template's n-th FBI.
            const size_t n = size_t(e.Data[0] | (e.Data[1] << 8));
            if (n < templateFonts.size()) {
                current->CreateLink(templateFonts[n], BIFF_FONTX);
                ++templateFonts[n]->UseCount;
            } else
                current->CreateWithData(e.Data, BIFF_FONTX);
            break;
        }
        case BIFF_EOF:
            current->CreateWithData(e.Data, BIFF_EOF);
            return;
        default:
            current->CreateWithData(e.Data, e.Id);
            break;
        }
    }
}

}  // namespace ov::xls
