#pragma once
// The window system loads a mouse cursor shape from the cursor theme (a file
// read and converted, some milliseconds) the first time a window of the
// program uses it, and keeps it for the program's life. A window shown in
// answer to the user (a popup at a hover) pays that load before it maps,
// unless the shapes it uses were loaded at an idle moment before.

#include <Qt>

#include <initializer_list>

namespace platform {

// Loads Shapes for the primary screen through a native window that is never
// shown, so that no cursor on the screen changes.
void PreloadCursors(std::initializer_list<Qt::CursorShape> Shapes);

} // namespace platform
