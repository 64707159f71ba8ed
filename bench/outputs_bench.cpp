// The outputs window's way from a key to the card: an arrow key posted to a
// channel's spin box, through the event loop, the spin box and the outputs
// library, until the new code reads back from the D/A register. The goal is
// 20 ms; the largest of the run is reported beside the mean.

#include "privatecard.h"

#include "driver/tessdrv.h"
#include "outputs/channelrow.h"
#include "outputs/outputsform.h"

#include <QApplication>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QKeyEvent>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

namespace {

// Channel 3's D/A register of the card at D000.
constexpr uint32_t Channel3 = 0xD000 + 6;

bool WaitUntilOpen(const TOutputsForm &Form)
{
    QElapsedTimer Clock;
    Clock.start();
    while (!Form.CardOpen() && Clock.elapsed() < 10000)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    return Form.CardOpen();
}

void KeyToRegister(benchmark::State &State)
{
    const TPrivateCard Card("0x6CB0 0xD000 0xD400");
    TOutputsForm Form;
    Form.show();
    if (!WaitUntilOpen(Form)) {
        State.SkipWithError("the card did not open");
        return;
    }
    QDoubleSpinBox *Box = Form.Rows()[3]->ValueBox;
    Box->setValue(2.5);
    Box->setFocus();
    double Longest = 0;
    int Over20Ms = 0;
    bool Up = true;
    for (auto _ : State) {
        const uint32_t Before = InPort(Channel3);
        const auto Start = std::chrono::steady_clock::now();
        QApplication::postEvent(
            Box, new QKeyEvent(QEvent::KeyPress, Up ? Qt::Key_Up : Qt::Key_Down, Qt::NoModifier));
        while (InPort(Channel3) == Before)
            QApplication::processEvents();
        const std::chrono::duration<double, std::milli> Took = std::chrono::steady_clock::now()
            - Start;
        Longest = std::max(Longest, Took.count());
        Over20Ms += Took.count() > 20;
        QApplication::postEvent(
            Box, new QKeyEvent(QEvent::KeyRelease, Up ? Qt::Key_Up : Qt::Key_Down, Qt::NoModifier));
        QApplication::processEvents();
        Up = !Up;
    }
    State.counters["longest_ms"] = Longest;
    State.counters["over_20ms"] = Over20Ms;
}
BENCHMARK(KeyToRegister)->Unit(benchmark::kMicrosecond);

} // namespace
