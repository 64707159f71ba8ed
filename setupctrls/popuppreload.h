#pragma once
// What the first popup of a setup guide would otherwise load between the
// hover and its map: the resize cursors of its status bar's size grip, the
// bold font its width is measured in and the font of a switch bank's label.
// Each is a file read or a font database lookup of a millisecond or more;
// loaded at an idle moment after the main window's first frame, they are
// cached for the program's life. Nothing is shown and no popup is built.

void PreloadPopupResources();
