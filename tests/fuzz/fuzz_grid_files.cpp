// Fuzz target: reading any bytes as a .vts workbook, as tab-separated text and as comma-separated
// values, then using what was read: shown, painted with its objects, paginated, printed and
// written again, as .vts and as .xls; a text said to be written back as read, saved as text,
// is the same bytes, and saved as a new text reads again as the same cells.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <unistd.h>

#include "grid/core/grid_painter.h"
#include "grid/core/text_file.h"
#include "grid/core/vts_file.h"
#include "platform/gfx/recording_canvas.h"

namespace {

void ExpectWrittenBackAsRead(const ov::grid::TGridWorkbook& book, std::span<const uint8_t> bytes,
                             const ov::grid::TTextReading& read)
{
    const std::string asRead = ov::grid::WriteTabText(book, book.SheetAt(1), read);
    if (asRead != std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())) std::abort();
    const std::string written = ov::grid::WriteTabText(book, book.SheetAt(1), {});
    ov::grid::TTextReading reading;
    ov::grid::TGridWorkbook back;
    back.ImportData(ov::grid::ReadText(std::span(reinterpret_cast<const uint8_t*>(written.data()), written.size()),
                                       ov::TFormatSettings {}, ov::grid::ETextFields::Tabs, reading));
    if (!reading.WrittenBackAsRead()) std::abort();
    const auto& sheet = book.SheetAt(1);
    const auto& again = back.SheetAt(1);
    size_t count = 0, countAgain = 0;
    for (const auto& [r, cells] : sheet.Rows) {
        count += cells.size();
        for (const auto& [c, cell] : cells)
            if (back.DisplayText(again, r, c) != book.DisplayText(sheet, r, c)) std::abort();
    }
    for (const auto& [r, cells] : again.Rows) countAgain += cells.size();
    if (count != countAgain) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::span<const uint8_t> bytes(data, size);
    for (int kind = 0; kind < 3; ++kind) {
        try {
            ov::grid::TGridWorkbook book;
            if (kind == 0) {
                book.ImportData(ov::grid::ReadVts(bytes));
            } else {
                ov::grid::TTextReading reading;
                book.ImportData(ov::grid::ReadText(
                    bytes, ov::TFormatSettings {},
                    kind == 1 ? ov::grid::ETextFields::Tabs : ov::grid::ETextFields::Separated, reading));
                // A text said to be written back as read is: its save reads again as the same cells.
                if (reading.WrittenBackAsRead()) ExpectWrittenBackAsRead(book, bytes, reading);
            }
            // What was read must be usable: shown, paginated and written again.
            for (int32_t s = 1; s <= book.GetNumSheets(); ++s) {
                const auto& sheet = book.SheetAt(s);
                for (const auto& [r, cells] : sheet.Rows)
                    for (const auto& [c, cell] : cells) (void)book.DisplayText(sheet, r, c);
                // The first and the last page printed, with their headers and footers.
                const ov::grid::TPagination pages = ov::grid::PaginateSheet(book, sheet);
                ov::TRecordingCanvas paper(100, 100, {827, 1169});
                for (size_t page : {size_t(0), pages.Pages.size() - 1})
                    ov::grid::PaintPage(paper, book, sheet, pages, page, ov::grid::PrintFieldsAt(u"plik.vts", 0));
            }
            // The first screen of the active sheet with its objects, as the widget paints it, and
            // zoomed, with the text measure the widget gives the workbook.
            ov::TRecordingCanvas canvas(96, 96, {800, 600});
            int32_t rows = 0, cols = 0;
            book.DrawRange(canvas, 0, 0, 800, 600, 1, 1, rows, cols, 1, 1, 0, 0);
            ov::TRecordingCanvas measure(96, 96, {1, 1});
            book.SetTextMeasure(&measure);
            book.DrawRange(canvas, 0, 0, 800, 600, 1, 1, rows, cols, 11, 10, 0, 0);
            book.SetTextMeasure(nullptr);
            for (int32_t id = book.GetFirstObject(); id != 0; id = book.GetNextObject(id))
                (void)book.ObjectItems(id).size();
            (void)ov::grid::WriteVts(book.ExportData());
            if (kind == 0) {
                // Objects, names and formulas of a hostile file through the .xls writer.
                static const std::string xls =
                    (std::filesystem::temp_directory_path() / ("fuzz_grid_files_" + std::to_string(getpid()) + ".xls"))
                        .string();
                book.SaveFile(xls, ov::grid::kFileExcel5);
            }
        } catch (const ov::Exception&) {
            // A damaged file is a clean failure.
        }
    }
    return 0;
}
