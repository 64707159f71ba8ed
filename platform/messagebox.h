#pragma once
// Modal message boxes with the old API's flag and result numbers, over
// QMessageBox.
//
// Test seam: SetMessageBoxHandler installs a function that receives every
// message box instead of the screen (text, caption, flags) and returns the
// button's ID as the user's answer. It returns the handler it replaced; an
// empty function restores the real QMessageBox. Tests install one for their
// duration and put the previous one back (ScopedMessageBoxHandler does both).

#include <QString>

#include <functional>

class QWidget;

namespace platform {

// Buttons (low four bits).
constexpr unsigned MB_OK = 0x0;
constexpr unsigned MB_OKCANCEL = 0x1;
constexpr unsigned MB_ABORTRETRYIGNORE = 0x2;
constexpr unsigned MB_YESNOCANCEL = 0x3;
constexpr unsigned MB_YESNO = 0x4;
constexpr unsigned MB_RETRYCANCEL = 0x5;
constexpr unsigned MB_TYPEMASK = 0xF;

// Icons (bits 4 to 7).
constexpr unsigned MB_ICONHAND = 0x10;
constexpr unsigned MB_ICONERROR = MB_ICONHAND;
constexpr unsigned MB_ICONSTOP = MB_ICONHAND;
constexpr unsigned MB_ICONQUESTION = 0x20;
constexpr unsigned MB_ICONEXCLAMATION = 0x30;
constexpr unsigned MB_ICONWARNING = MB_ICONEXCLAMATION;
constexpr unsigned MB_ICONASTERISK = 0x40;
constexpr unsigned MB_ICONINFORMATION = MB_ICONASTERISK;
constexpr unsigned MB_ICONMASK = 0xF0;

// Default button (bits 8 to 11): the first, second or third of the set.
constexpr unsigned MB_DEFBUTTON1 = 0x000;
constexpr unsigned MB_DEFBUTTON2 = 0x100;
constexpr unsigned MB_DEFBUTTON3 = 0x200;
constexpr unsigned MB_DEFMASK = 0xF00;

// Bring the box to the front (every box is activated when it opens) and keep
// it above other windows, stay-on-top windows included.
constexpr unsigned MB_SETFOREGROUND = 0x00010000;
constexpr unsigned MB_TOPMOST = 0x00040000;

// Results: the button the user chose.
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

using MessageBoxHandler
    = std::function<int(const QString &Text, const QString &Caption, unsigned Flags)>;

// Shows Text in a modal box titled Caption over Parent (may be null) and
// returns the ID of the chosen button. Closing the box with Escape or its
// close button answers IDCANCEL where the set has a Cancel button, IDNO for
// Yes/No and IDOK for OK alone.
int MessageBox(QWidget *Parent, const QString &Text, const QString &Caption, unsigned Flags);

// Replaces the message box for every later call; returns the previous handler.
MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler Handler);

// Installs a handler for the lifetime of the object, then restores the old one.
class ScopedMessageBoxHandler {
public:
    explicit ScopedMessageBoxHandler(MessageBoxHandler Handler)
        : Previous(SetMessageBoxHandler(std::move(Handler)))
    {}
    ~ScopedMessageBoxHandler() { SetMessageBoxHandler(std::move(Previous)); }
    ScopedMessageBoxHandler(const ScopedMessageBoxHandler &) = delete;
    ScopedMessageBoxHandler &operator=(const ScopedMessageBoxHandler &) = delete;

private:
    MessageBoxHandler Previous;
};

} // namespace platform
