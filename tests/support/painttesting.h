#pragma once
// Helpers for widget tests that look at what a control paints.

#include <QCoreApplication>
#include <QEvent>
#include <QTest>
#include <QWidget>

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget *Target) : Target(Target) { Target->installEventFilter(this); }
    int Count = 0;

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override
    {
        if (Watched == Target && Event->type() == QEvent::Paint)
            ++Count;
        return false;
    }

private:
    QWidget *Target;
};

// Delivers every pending event, paints included.
inline void Settle()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

// Shows a top-level widget and waits until it has been painted.
inline bool ShowAndSettle(QWidget &Window)
{
    Window.show();
    const bool Exposed = QTest::qWaitForWindowExposed(&Window);
    Settle();
    return Exposed;
}
