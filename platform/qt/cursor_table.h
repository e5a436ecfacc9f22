// The cursor table: the programs' cursor numbers as Qt cursor shapes.
#pragma once

#include <Qt>

#include <cstdint>

namespace ov {

// A cursor number as the windows use them: 0 the window's default, negative numbers the
// standard shapes.
using TCursor = int16_t;
enum : TCursor {
    crDefault = 0,
    crNone = -1,
    crArrow = -2,
    crCross = -3,
    crIBeam = -4,
    crSizeNESW = -6,
    crSizeNS = -7,
    crSizeNWSE = -8,
    crSizeWE = -9,
    crUpArrow = -10,
    crHourGlass = -11,
    crDrag = -12,
    crNoDrop = -13,
    crHSplit = -14,
    crVSplit = -15,
    crMultiDrag = -16,
    crSQLWait = -17,
    crNo = -18,
    crAppStart = -19,
    crHelp = -20,
    crHandPoint = -21,
    crSizeAll = -22,
    crSize = -22,
};

// The Qt shape of a cursor number; numbers outside the table give the arrow.
Qt::CursorShape CursorShape(TCursor cursor);

}  // namespace ov
