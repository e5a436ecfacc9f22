/*
 * Looks a cursor number up in a constant table by linear search and gives the Qt shape paired with
 * it.
 */
#include "platform/qt/cursor_table.h"

#include <array>
#include <utility>

namespace ov {

Qt::CursorShape CursorShape(TCursor cursor)
{
    // The size is written out, so a new pair needs it raised. crSize has the same value as
    // crSizeAll (-22) and shares its row.
    static constexpr std::array<std::pair<TCursor, Qt::CursorShape>, 22> kTable{{
        {crDefault, Qt::ArrowCursor},     {crNone, Qt::BlankCursor},         {crArrow, Qt::ArrowCursor},
        {crCross, Qt::CrossCursor},       {crIBeam, Qt::IBeamCursor},        {crSizeNESW, Qt::SizeBDiagCursor},
        {crSizeNS, Qt::SizeVerCursor},    {crSizeNWSE, Qt::SizeFDiagCursor}, {crSizeWE, Qt::SizeHorCursor},
        {crUpArrow, Qt::UpArrowCursor},   {crHourGlass, Qt::WaitCursor},     {crDrag, Qt::DragCopyCursor},
        {crNoDrop, Qt::ForbiddenCursor},  {crHSplit, Qt::SplitHCursor},      {crVSplit, Qt::SplitVCursor},
        {crMultiDrag, Qt::DragMoveCursor}, {crSQLWait, Qt::BusyCursor},      {crNo, Qt::ForbiddenCursor},
        {crAppStart, Qt::BusyCursor},     {crHelp, Qt::WhatsThisCursor},     {crHandPoint, Qt::PointingHandCursor},
        {crSizeAll, Qt::SizeAllCursor},
    }};
    for (const auto& [number, shape] : kTable)
        if (number == cursor) return shape;
    // Reached by a number without a row, such as -5, which the numbering skips.
    return Qt::ArrowCursor;
}

}  // namespace ov
