// TGridWidget: the visible grid of the spreadsheet control: headers, cells painted by the
// grid's one painter, the selection, in-cell editing, keys, mouse selection, column sizing,
// scrolling and zoom. The workbook it shows and edits is the headless TGridWorkbook.
#pragma once

#include <QAbstractScrollArea>
#include <QByteArray>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "grid/core/grid_workbook.h"

class QLineEdit;
class QPlainTextEdit;

namespace ov {
class TQtImageCanvas;
}

namespace ov::grid {

class TGridWidget : public QAbstractScrollArea {
public:
    explicit TGridWidget(TGridWorkbook& book, QWidget* parent = nullptr);
    ~TGridWidget() override;

    TGridWorkbook& Book() { return book_; }
    // Where a refused entry's message goes (the program shows it); without one it is shown in
    // a message box. The edit stays open so that nothing typed is lost.
    std::function<void(const std::string&)> ErrorHandler;
    // Called after the widget moved the active cell, changed the selection or a cell, so that
    // the control around it (edit bar, sheet tabs) can follow.
    std::function<void()> AfterChange;
    // Where a context menu is asked for (a right click, the menu key), at this screen point;
    // without one there is no menu. A right click on a cell outside the selection selects it
    // first, one on a row or column header that row or column (unless a selection of whole rows
    // or columns holds it).
    std::function<void(const QPoint&)> ContextMenu;

    // Geometry in viewport pixels at the current zoom.
    int32_t HeaderWidth() const;
    int32_t HeaderHeight() const;
    QRect CellRect(int32_t row, int32_t col) const;
    // The cell under a point of the viewport; false on the headers or past the last cell.
    bool CellAt(const QPoint& point, int32_t& row, int32_t& col) const;

    // In-cell editing. F2 starts it with the cell's content, a typed character with that
    // character; Enter and Tab commit it through the entry rules, Esc cancels it. A sheet
    // change, saving or printing through the workbook commits it too, and so does closing the
    // widget (a window that holds a refused entry stays open): an edit is never lost.
    // IsEditing, CommitEdit and CancelEdit cover the text of a text box edited in place too.
    bool IsEditing() const;
    void StartEdit(const QString& replaceWith = QString(), bool replace = false);
    bool CommitEdit();
    void CancelEdit();
    QLineEdit* Editor() const { return editor_; }

    // The text of a text box (a rectangle) edited in place: F2 on the selected rectangle or a
    // double click on a selected one that has text opens an editor over it; Enter starts a new
    // line, Esc cancels, a click elsewhere or CommitEdit sets the text.
    bool IsEditingText() const { return textObject_ != 0; }
    void StartTextEdit(int32_t id);
    bool CommitTextEdit();
    void CancelTextEdit();
    QPlainTextEdit* TextEditor() const { return textEditor_; }

    // The clipboard: cells go out as the workbook's own copy (formats, formulas moved on paste),
    // marked by our own MIME type, and as tab-separated text of what the cells show for other
    // programs; text from other programs comes in as entries, tab-separated into cells. A
    // selected picture goes out as an image (and its own bytes); an image from another program
    // comes in as a PNG picture at the active cell. Selected shapes and controls are copied
    // within the process and pasted at the active cell.
    void Copy();
    void Cut();
    void Paste();
    // A picture (its file's bytes) of that size in pixels (at 100 %) placed at the active cell
    // and selected, as a paste places one; the clipboard is left as it is.
    void InsertPicture(const QByteArray& bytes, QSize pixels);

    // Follows the workbook after changes made around the widget (sheet, scroll, zoom, a line
    // hidden under the active cell).
    void SyncFromBook();
    // Moves the active cell by rows and columns as Enter and Tab do after an entry, and shows it.
    void StepActive(int32_t dRow, int32_t dCol) { MoveActive(dRow, dCol, false); }
    // What F2 does: edits the selected text box's text, else the active cell's content.
    void EditSelection();
    // What Delete does: deletes the selected objects, else clears the selected cells.
    void DeleteSelection();

    // The active cell off a row or column that shows no longer (see TGridWorkbook); the
    // selection's anchor follows it.
    void KeepActiveCellShown();

    // Objects. In a drawing Mode a drag draws one object of that kind (a click one of a
    // default size; a polygon takes a click at each corner and a double click at the last);
    // in the normal mode a click selects an object, a drag moves it, its
    // handles size it, Delete deletes it. A click on a check box turns it on or off and one on
    // a combo box opens its list; Ctrl+click selects a control instead.
    // Sheet positions (column and row plus fractions) to viewport pixels and back.
    QPointF SheetToView(float x, float y) const;
    void ViewToSheet(const QPointF& point, float& x, float& y) const;
    QRect ObjectRect(const TGridObject& object) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    // A double click on a cell edits it as F2 does: the cell its first press chose.
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void closeEvent(QCloseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Tab and Shift+Tab move the active cell (keyPressEvent), never the focus out of the grid.
    bool focusNextPrevChild(bool next) override;

private:
    double PixelsPerTwip() const;
    // The viewport x of the left edge of col (cols left of LeftCol are not shown: -1).
    int32_t ColumnX(int32_t col) const;
    int32_t RowY(int32_t row) const;
    // The column whose right header border lies within a few pixels of x, else 0.
    int32_t ColumnBorderAt(int32_t x) const;
    // The row whose lower header border lies within a few pixels of y, else 0.
    int32_t RowBorderAt(int32_t y) const;
    // Moves the active cell (extend: the selection's moving corner) by rows and columns over
    // the rows and columns shown, and scrolls it wholly into view.
    void MoveActive(int32_t dRow, int32_t dCol, bool extend);
    // The row (or column) a move from `from` to `to` reaches: `to` when it is shown, else the
    // next shown one beyond it, else the nearest shown one back towards `from`.
    int32_t ShownLine(int32_t from, int32_t to, bool rows) const;
    // Scrolls the least that shows the cell whole (its top-left part when it is larger than the
    // window); true when the first shown row or column changed.
    bool ShowCell(int32_t row, int32_t col);
    // Tab (back: Shift+Tab) moves along the row; Enter (back: Shift+Enter) down the column, or
    // after a run of Tabs to the next row under the cell where the run began.
    void TabMove(bool back);
    void EnterMove(bool back);
    // Repaints rows row1 to row2 with their row numbers, and the pixels around them that the
    // active cell's frame reaches.
    void UpdateRows(int32_t row1, int32_t row2);
    // What each shown row shows: its height, and each cell's text and colour. Rows whose picture
    // an entry changed differ in it.
    std::vector<std::u16string> ShownRows() const;
    void SelectTo(int32_t row, int32_t col);
    // What a click on a header selects: the whole column col (row 0) or the whole row.
    void SelectHeader(int32_t row, int32_t col);
    void PlaceEditor();
    void UpdateScrollBars();
    void Report(const std::string& message);
    void Notify();
    void PublishSelection();
    void PasteText(const std::u16string& text);
    // Puts the selected objects on the clipboard for this process, the first picture among them
    // also as an image and as its own bytes; false when no object is selected.
    bool CopyPicture();
    // The handle (0-7 clockwise from the top-left corner) of a selected object under the point, else -1.
    int32_t HandleAt(const QPoint& point, int32_t& id) const;
    bool ObjectPress(const QPoint& point, Qt::KeyboardModifiers modifiers);
    void ShowComboList(int32_t id);
    // Ends a polygon being drawn by clicks: the object over its corners.
    void FinishPolygon();

    TGridWorkbook& book_;
    QLineEdit* editor_ = nullptr;
    QPlainTextEdit* textEditor_ = nullptr;
    int32_t textObject_ = 0;  // the text box being edited in place
    // Typing started the edit: arrows commit it and move; after F2 they move in the text.
    bool enterMode_ = false;
    int32_t anchorRow_ = 1, anchorCol_ = 1;
    // A run of Tabs: the column it began in (0: none) and the cell its last Tab reached; any
    // other move leaves that cell and so ends the run.
    int32_t tabRunStartCol_ = 0, tabRunRow_ = 0, tabRunCol_ = 0;
    bool selecting_ = false;
    // The cell the last press of the left button chose by a plain click (0: none), which a
    // double click edits.
    int32_t pressedRow_ = 0, pressedCol_ = 0;
    int32_t resizingCol_ = 0;
    int32_t resizeStartX_ = 0;
    int16_t resizeStartWidth_ = 0;
    int32_t resizingRow_ = 0;
    int32_t resizeStartY_ = 0;
    int16_t resizeStartHeight_ = 0;
    bool syncing_ = false;
    // The widget commits the edit itself and repaints what the entry changed.
    bool committing_ = false;
    // A key is being handed to the cell's editor: one that comes back is not handed again.
    bool forwardingKey_ = false;
    bool ownsDialogs_ = false;  // the workbook's DialogHandler is this widget's
    // The canvas the workbook measures wrapped text on, at the resolution the cells are painted.
    std::unique_ptr<ov::TQtImageCanvas> measure_;
    // Drawing an object: where the drag started and is now (viewport pixels).
    bool drawing_ = false;
    QPoint drawFrom_, drawTo_;
    // A polygon is drawn by a click at each corner and a double click at the last.
    std::vector<QPoint> polygon_;
    // Moving (handle -1) or sizing an object by one of its handles.
    int32_t draggedObject_ = 0;
    int32_t draggedHandle_ = -1;
    QPoint dragFrom_;
    QRect dragBox_;
};

}  // namespace ov::grid
