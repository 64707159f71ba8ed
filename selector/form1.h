#pragma once
// The selector window: a picture of each board size that starts the matching
// setup program when clicked, "&Calibrate" for the calibration program and
// "E&xit". The selector stays open after starting a program.

#include "platform/image.h"
#include "platform/panel.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QWidget>

class TForm1 : public QWidget {
    Q_OBJECT

public:
    explicit TForm1(QWidget *Parent = nullptr);

    TPanel *Panel1 = nullptr;
    TImage *Image1 = nullptr;
    TPanel *Panel2 = nullptr;
    TImage *Image2 = nullptr;
    QPushButton *Button1 = nullptr;
    QPlainTextEdit *Memo1 = nullptr;
    QPushButton *Button2 = nullptr;

    void Panel1MouseDown(QObject *Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift,
                         int X, int Y);
    void Panel1MouseUp(QObject *Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X,
                       int Y);
    void Panel2MouseDown(QObject *Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift,
                         int X, int Y);
    void Panel2MouseUp(QObject *Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X,
                       int Y);
    void Button1Click(QObject *Sender);
    void FormCreate(QObject *Sender);
    void Button2Click(QObject *Sender);

private:
    // The stored window: every component in the stored order and with the
    // stored property values, events bound to the handlers above.
    void SetupUi();
    void PlaceOnScreenCenter();
};
