/*
 * Shows message boxes described by the old API's flag word. The low bits pick a button set,
 * further bits pick the icon and the default button, and the button the user clicks is mapped back
 * to its old ID. A process-wide handler, kept in a function-local static, can take every call in
 * place of the screen; MessageBox asks it first.
 */
#include "messagebox.h"

#include <QMessageBox>
#include <QPushButton>

#include <utility>
#include <vector>

namespace platform {

namespace {

MessageBoxHandler &Handler()
{
    // Empty until SetMessageBoxHandler installs something, so MessageBox shows a real box by
    // default.
    static MessageBoxHandler Current;
    return Current;
}

struct TButtonChoice {
    QMessageBox::StandardButton Button;
    int Id;
};

// Unknown types, MB_OK among them, fall back to OK alone. The order of each list is both the order
// in which buttons are added and the index that the default-button bits count from.
std::vector<TButtonChoice> ButtonsFor(unsigned Type)
{
    switch (Type) {
    case MB_OKCANCEL:
        return {{QMessageBox::Ok, IDOK}, {QMessageBox::Cancel, IDCANCEL}};
    case MB_ABORTRETRYIGNORE:
        return {{QMessageBox::Abort, IDABORT},
                {QMessageBox::Retry, IDRETRY},
                {QMessageBox::Ignore, IDIGNORE}};
    case MB_YESNOCANCEL:
        return {
            {QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}, {QMessageBox::Cancel, IDCANCEL}};
    case MB_YESNO:
        return {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}};
    case MB_RETRYCANCEL:
        return {{QMessageBox::Retry, IDRETRY}, {QMessageBox::Cancel, IDCANCEL}};
    default:
        return {{QMessageBox::Ok, IDOK}};
    }
}

QMessageBox::Icon IconFor(unsigned Icon)
{
    switch (Icon) {
    case MB_ICONHAND:
        return QMessageBox::Critical;
    case MB_ICONQUESTION:
        return QMessageBox::Question;
    case MB_ICONEXCLAMATION:
        return QMessageBox::Warning;
    case MB_ICONASTERISK:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

// The button that Escape and the close box stand for.
QMessageBox::StandardButton EscapeFor(const std::vector<TButtonChoice> &Buttons)
{
    // Cancel is preferred over No, and No over OK. Yes/No/Cancel escapes to Cancel and Yes/No to
    // No, while Abort/Retry/Ignore holds none of them and gets no escape button.
    for (QMessageBox::StandardButton Wanted :
         {QMessageBox::Cancel, QMessageBox::No, QMessageBox::Ok})
        for (const TButtonChoice &Choice : Buttons)
            if (Choice.Button == Wanted)
                return Wanted;
    return QMessageBox::NoButton;
}

int ShowQMessageBox(QWidget *Parent, const QString &Text, const QString &Caption, unsigned Flags)
{
    const std::vector<TButtonChoice> Buttons = ButtonsFor(Flags & MB_TYPEMASK);
    QMessageBox Box(IconFor(Flags & MB_ICONMASK), Caption, Text, QMessageBox::NoButton, Parent);
    for (const TButtonChoice &Choice : Buttons)
        Box.addButton(Choice.Button);
    // MB_DEFBUTTON2 (0x100) gives index 1. An index past the set, such as MB_DEFBUTTON3 with
    // OK/Cancel, falls back to the first button.
    const size_t Default = (Flags & MB_DEFMASK) >> 8;
    Box.setDefaultButton(Buttons[Default < Buttons.size() ? Default : 0].Button);
    const QMessageBox::StandardButton Escape = EscapeFor(Buttons);
    if (Escape != QMessageBox::NoButton)
        Box.setEscapeButton(Escape);
    // Above the program's stay-on-top windows too.
    if (Flags & MB_TOPMOST)
        Box.setWindowFlag(Qt::WindowStaysOnTopHint);
    Box.exec();
    const auto Chosen = Box.standardButton(Box.clickedButton());
    for (const TButtonChoice &Choice : Buttons)
        if (Choice.Button == Chosen)
            return Choice.Id;
    // Closed without a button (e.g. the window closed from outside).
    for (const TButtonChoice &Choice : Buttons)
        if (Choice.Button == Escape)
            return Choice.Id;
    // Reached only when the set has no escape button, which among the sets above is
    // Abort/Retry/Ignore.
    return IDCANCEL;
}

} // namespace

int MessageBox(QWidget *Parent, const QString &Text, const QString &Caption, unsigned Flags)
{
    // Copy first: a handler may replace itself while it runs.
    const MessageBoxHandler Current = Handler();
    if (Current)
        return Current(Text, Caption, Flags);
    return ShowQMessageBox(Parent, Text, Caption, Flags);
}

MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler NewHandler)
{
    // std::exchange hands back the old handler, so the caller can restore it.
    return std::exchange(Handler(), std::move(NewHandler));
}

} // namespace platform
