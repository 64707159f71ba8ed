#pragma once
// What the first popup of a setup guide would otherwise load between the
// hover and its map: the resize cursors of its status bar's size grip, the
// bold font its width is measured in, the font of a switch bank's label and
// the glyphs of the suite's font. Each is a file read, a font database
// lookup or glyph rendering of a millisecond or so;
// loaded at an idle moment after the main window's first frame, they are
// cached for the program's life. Nothing is shown and no popup is built.

void PreloadPopupResources();
