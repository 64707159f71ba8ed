#pragma once
// A calibration window on a private set of simulated cards, with the message
// box replaced so that the tests see every box.

#include "calibration/mainfrm.h"
#include "platform/messagebox.h"
#include "support/simdriverenv.h"

#include <QRect>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <vector>

// Readable QString values in failure messages.
inline void PrintTo(const QString &Text, std::ostream *Out)
{
    *Out << '"' << Text.toStdString() << '"';
}
inline void PrintTo(const QRect &Rect, std::ostream *Out)
{
    *Out << '(' << Rect.x() << ", " << Rect.y() << ", " << Rect.width() << " x " << Rect.height()
         << ')';
}
inline void PrintTo(const QPoint &Point, std::ostream *Out)
{
    *Out << '(' << Point.x() << ", " << Point.y() << ')';
}
inline void PrintTo(const QStringList &Texts, std::ostream *Out)
{
    *Out << '{';
    for (const QString &Text : Texts)
        *Out << '"' << Text.toStdString() << "\" ";
    *Out << '}';
}

inline const QString Card4 = QStringLiteral("0x6C98 0xE800 0xEC00");
inline const QString Card16 = QStringLiteral("0x6CB0 0xD000 0xD400");

struct TShownBox {
    QString Text, Caption;
    unsigned Flags;
};

class CalibTest : public testing::Test {
protected:
    CalibTest();
    ~CalibTest() override;

    // Writes the card file, lets Prepare set registers through the driver,
    // clears the trace and opens the window.
    void Start(const QStringList &Cards, const std::function<void()> &Prepare = {});

    // Real input: a mouse click, a choice from a combo box's popup, a value
    // typed into a spin edit.
    static void Click(QWidget *Widget);
    static void Choose(QComboBox *Box, int Index);
    static void Type(QSpinBox *Spin, int Value);

    // Trace lines since the window opened (or the last ClearTrace).
    QStringList Calls() const { return Env->TraceCalls(); }
    void ClearTrace() const { Env->ClearTrace(); }
    // Waits up to two seconds for the line to appear in the trace.
    bool WaitForCall(const QString &Line) const;
    // Ports of the byte reads and writes in the trace, in order.
    struct TPortAccess {
        bool Write;
        uint32_t Port;
        uint32_t Value;
    };
    std::vector<TPortAccess> ByteAccesses() const;

    // Clicks the Set button of every shown channel, reaching cpReady.
    void SetEveryRange();

    std::unique_ptr<SimDriverEnv> Env;
    std::vector<TShownBox> Boxes;
    std::unique_ptr<TMainFrm> Frm;

private:
    platform::ScopedMessageBoxHandler Seam;
};
