#pragma once
// The old font names and sizes on a Linux desktop.

#include <QFont>
#include <QString>

// Maps "MS Sans Serif", "Tahoma" and "Verdana" to DejaVu Sans and "MS Serif"
// to DejaVu Serif with QFont::insertSubstitution. Every program calls it once
// at start, after creating the QApplication and before building any window.
// Calling it again is harmless.
void RegisterFontSubstitutions();

// A font given as the old toolkit gives it: Height < 0 is the character
// height in pixels (Height -11 is 8 points at 96 pixels per inch), Height > 0
// the cell height (line height) in pixels, 0 the default size (8 points).
// A stored form that gives "font height 13" without a sign means the
// character height: OldFont(Name, -13). Font.Size in points: OldFontPt.
// Sizes are in pixels, so layouts do not follow the screen's DPI, as stored
// forms expect. No hinting or antialiasing preference is set here.
QFont OldFont(const QString &Name, int Height, bool Bold = false, bool Italic = false,
              bool Underline = false);

// A font given in points as the old toolkit's Font.Size: converted to a
// character height at 96 pixels per inch, -round(Points * 96 / 72), so
// 8 points -> Height -11, 10 -> -13, 12 -> -16, 18 -> -24.
QFont OldFontPt(const QString &Name, int Points, bool Bold = false, bool Italic = false,
                bool Underline = false);

// Character height in pixels for a size in points at 96 pixels per inch.
int PointsToCharHeight(int Points);

// The one font of every window of the suite: "MS Sans Serif" at 8 points.
// A window gets it explicitly, since Qt lets no window inherit its parent's.
QFont SuiteFormFont();
