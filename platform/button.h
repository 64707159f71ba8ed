#pragma once
// A push button with the old toolkit's one click handler: OnClick receives
// the button as Sender and can be replaced at any time, as a program that
// turns a "Start" button into a "Stop" button does.

#include <QPushButton>

#include <functional>

class TButton : public QPushButton {
    Q_OBJECT

public:
    using TNotifyEvent = std::function<void(QObject *Sender)>;

    explicit TButton(const QString &Caption, QWidget *Parent = nullptr);

    TNotifyEvent OnClick;
};
