#pragma once
// Small operations on the program's top-level windows.

class QWidget;

namespace platform {

// Brings Window to the user: shown, out of the minimized state, raised above
// the program's other windows and active. A window that is already visible
// keeps its place and size.
void BringToFront(QWidget *Window);

} // namespace platform
