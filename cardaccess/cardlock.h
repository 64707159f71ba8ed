#pragma once
// The lock every program of the suite takes on a card before it reads or
// writes its calibration, so that two programs never calibrate one card at
// once. It is an advisory flock on a file named after the card: for a real
// board /run/lock/tessdrv/<PCI address>.lock (TESSDRV_LOCK_DIR replaces the
// folder, for tests), for a simulated one <DEVICE>-<BASE>-<BAR3>.lock in the
// driver's state folder. The kernel drops a flock when its holder dies, so a
// killed program blocks no one.
//
// flock cannot tell who holds it: a holder writes "PROGRAM PID" into the
// file as a hint for the message of whoever is refused. An exclusive holder
// always does; a shared one (a program driving the outputs, a reader) only
// while no live process is named there, so that several shared holders do
// not overwrite each other, and a later one is named once the first is gone.
// Each clears only its own hint. The hint never decides anything.

#include "cardaccess/carditem.h"

#include <string>

class TCardLock {
public:
    enum TMode { lmShared, lmExclusive };
    enum TResult {
        lrTaken,
        lrBusy,   // another holder has it: Why names that holder
        lrFailed, // no lock file could be used: Why says why
    };

    TCardLock() = default;
    ~TCardLock();
    TCardLock(TCardLock &&Other) noexcept;
    TCardLock &operator=(TCardLock &&Other) noexcept;
    TCardLock(const TCardLock &) = delete;
    TCardLock &operator=(const TCardLock &) = delete;

    // The card's lock file; empty when no folder can be named.
    static std::string PathFor(const TCardItem &Card);

    // Takes the card's lock without waiting, Program ("tesscal") being the
    // hint it leaves. A lock held before is released first.
    // On lrBusy Why is "tesscal (process 1234)", or "another program" when
    // the hint is missing or its process gone; on lrFailed the reason.
    TResult Take(const TCardItem &Card, TMode Mode, const std::string &Program, std::string *Why);

    bool Held() const { return FHandle >= 0; }
    // The file of the lock held; empty when none is.
    std::string Path() const { return FPath; }
    // Gives the lock up (clearing the hint it wrote); nothing when none is held.
    void Release();

private:
    int FHandle = -1;
    bool FHintWritten = false;
    std::string FPath;
};
