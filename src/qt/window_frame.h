#pragma once
// The frame every window shares, the layout helpers that place its widgets, and the fonts.

#include "core/text.h"

#include <QFont>
#include <QRect>

class QWidget;

namespace mmg {

// Caption, fixed size (the outer size; where the window system draws a frame, the outer size
// less that frame, but never smaller than the box of every child), minimise and close buttons,
// no maximise, no owner.
void SetUpFrame(QWidget* window, const Text& caption, int outerWidth, int outerHeight);
// The same frame with a maximise button, for a window whose contents grow with it: it opens at the
// layout's outer size, which is also its least, and the user may make it larger.
void SetUpResizableFrame(QWidget* window, const Text& caption, int outerWidth, int outerHeight);
// Places the window in the middle of the primary screen by integer division.
void CentreOnPrimaryScreen(QWidget* window);

// "微软雅黑" at a pixel height; mapped to an installed CJK face where it is missing.
QFont LayoutFont(int pixelHeight);
// Once at start-up, before any window.
void InstallFontSubstitutions();

// Places w at (x, y, width, height) in its parent, names it and sets its font: the layout's face
// at fontPixels, or the system's default font when fontPixels is 0.
void Place(QWidget* w, const char* objectName, int x, int y, int width, int height, int fontPixels = 12);

} // namespace mmg
