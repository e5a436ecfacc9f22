// Tool-bar pictures both programs share: the drawing of a 16-pixel picture and the pictures of
// the commands every main window has (new, open, save, print, the clipboard, undo and redo).
#pragma once

#include <QColor>
#include <QIcon>
#include <QRectF>

#include <functional>

class QPainter;
class QStyle;

namespace ov {

// The side of a tool-bar picture in pixels, and the colours the pictures share.
constexpr int kToolPictureSize = 16;
inline const QColor kToolInk(40, 40, 40);
inline const QColor kToolPaper(255, 255, 255);
inline const QColor kToolAccent(46, 98, 168);
inline const QColor kToolGreen(30, 130, 60);

// A picture drawn by draw on a transparent ground, with smooth edges and text, the pen set to
// the ink colour.
QIcon DrawnToolPicture(const std::function<void(QPainter&)>& draw);

// A sheet of paper with its top right corner turned down.
void DrawToolSheet(QPainter& painter, QRectF rect);
// A clipboard with a sheet of paper on it, without writing on the sheet.
void DrawToolClipboard(QPainter& painter);

// The commands of every main window's tool bar.
enum class TCommonTool { New, Open, Save, Print, Cut, Copy, Paste, Undo, Redo };

// The style's own pictures for the file commands, small drawings for the others.
QIcon CommonToolPicture(TCommonTool tool, const QStyle& style);

}  // namespace ov
