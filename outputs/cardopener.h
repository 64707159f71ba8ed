#pragma once
// Opens a card through the outputs library on a thread of its own:
// tessao_open reads the card's calibration bytes with the card's waits (some
// 0.35 s for 16 channels), which the window's event loop must not wait for.
// The result comes back in the opener's own thread; only the latest
// request's is handed on, and the card of an earlier one is closed as it
// arrives.

#include <tessao.h>

#include <QObject>
#include <QString>

#include <memory>
#include <vector>

class QThread;

// An open card, closed (and its lock released) with its last owner.
using TOutputCardPtr = std::shared_ptr<tessao_card>;

struct TOpenResult {
    TOutputCardPtr Card; // null when the open failed
    int Status = TESSAO_OK;
    QString Message; // the library's reason when it failed
};

class TCardOpener : public QObject {
    Q_OBJECT

public:
    explicit TCardOpener(QObject *Parent = nullptr);
    // Waits for the opens under way and closes their cards.
    ~TCardOpener() override;

    // Opens Card ("D000:D400", "pci:0000:05:00.0") in the background; an
    // open asked for before is no longer handed on.
    void Open(const QString &Card);
    // Nothing under way is handed on any more.
    void Cancel() { FPending = false; }
    // An open is under way whose result will be handed on.
    bool Pending() const { return FPending; }

signals:
    void Opened(const TOpenResult &Result);

private:
    void Finished(QThread *Thread, const std::shared_ptr<TOpenResult> &Result, quint64 Request);

    quint64 FRequest = 0;
    bool FPending = false;
    std::vector<QThread *> FThreads;
};
