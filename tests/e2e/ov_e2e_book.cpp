// ov_e2e_book XLS ROWS COLUMNS: writes a workbook of ROWS by COLUMNS numbers (row * 1000 +
// column) as .xls through the grid's own writer, a workbook large enough for the end-to-end
// tests to act while it loads.
// ov_e2e_book VTS objects PICTURE: writes a workbook in the grid's own format (.xls where the
// name ends so) with one object of each kind the grid draws over its cells (A1:A4 month names,
// B1:B4 sums): a chart of A1:B4, a button, a check box that sets D1, a combo box of A1:A4 and
// one of no list, a rectangle with a text, an ellipse, a line drawn up to the right and the
// picture of the file PICTURE.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "grid/core/grid_workbook.h"

namespace {

void WriteObjects(const char* path, const char* picturePath)
{
    using namespace ov::grid;
    TGridWorkbook book;
    const char16_t* months[] = {u"Styczeń", u"Luty", u"Marzec", u"Kwiecień"};
    for (int32_t r = 1; r <= 4; ++r) {
        book.SetCellText(r, 1, months[r - 1]);
        book.SetCellNumber(r, 2, 10.0 * r + (r % 2 ? 5 : 0));
    }
    auto options = [&](int32_t id, auto change) {
        TGridWorkbook::TObjectOptions o = book.GetObjectOptions(id);
        change(o);
        book.SetObjectOptions(id, o);
    };
    options(book.CreateObject(goChart, 4, 1, 8, 12), [](auto& o) { o.SourceRange = u"A1:B4"; });
    options(book.CreateObject(goButton, 9, 1, 10.5f, 2.5f), [](auto& o) { o.Text = u"Przelicz"; });
    const int32_t check = book.CreateObject(goCheckBox, 9, 4, 11, 5);
    options(check, [](auto& o) { o.LinkedCell = u"D1"; });
    book.ClickObject(check);
    const int32_t combo = book.CreateObject(goComboBox, 9, 7, 11, 8);
    options(combo, [](auto& o) { o.SourceRange = u"A1:A4"; });
    book.ChooseObjectItem(combo, 2);
    book.CreateObject(goComboBox, 12, 7, 14, 8);  // of no list yet
    options(book.CreateObject(goRectangle, 1, 14, 3, 18), [](auto& o) {
        o.Text = u"Zażółć gęślą jaźń";
        o.FillColor = 0x00FFFF;
    });
    options(book.CreateObject(goEllipse, 4, 14, 6, 18), [](auto& o) { o.FillColor = 0xFFCC99; });
    options(book.CreateObject(goLine, 7, 18, 9, 14), [](auto& o) { o.LineColor = 0x0000FF; });
    std::ifstream in(picturePath, std::ios::binary);
    const std::vector<uint8_t> picture {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    int32_t id = 0;
    book.CreatePictureObject(10, 14, 11.5f, 18, id, picture, 0, 0, 0);
    const std::string name = path;
    const bool xls = name.size() > 4 && name.compare(name.size() - 4, 4, ".xls") == 0;
    book.SaveFile(path, xls ? kFileExcel5 : kFileVts);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && std::string(argv[2]) == "objects") {
        try {
            WriteObjects(argv[1], argv[3]);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "ov_e2e_book: %s\n", e.what());
            return 1;
        }
        return 0;
    }
    if (argc != 4) {
        std::fprintf(stderr, "usage: ov_e2e_book XLS ROWS COLUMNS | ov_e2e_book VTS objects PICTURE\n");
        return 2;
    }
    const int rows = std::atoi(argv[2]), cols = std::atoi(argv[3]);
    try {
        ov::grid::TGridWorkbook book;
        for (int r = 1; r <= rows; ++r)
            for (int c = 1; c <= cols; ++c) book.SetCellNumber(r, c, r * 1000.0 + c);
        book.SaveFile(argv[1], ov::grid::kFileExcel5);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "ov_e2e_book: %s\n", e.what());
        return 1;
    }
    return 0;
}
