#pragma once
// What tesscal's commands do to reach a card: select it from the command
// line, lock it, read its calibration block with a progress line, back it
// up, and find its history.

#include "cardaccess/calblock.h"
#include "cardaccess/calhistory.h"
#include "cardaccess/carditem.h"
#include "cardaccess/cardlock.h"
#include "cmdline/console.h"

#include <QString>

#include <optional>

namespace cardsteps {

// The card Text names; none after reporting why, with the exit status in
// Status (a usage error when Text cannot name a card at all).
std::optional<TCardItem> SelectCard(const QString &Text, TConsole &Console, int *Status);
// The card's lock, taken without waiting: exclusive to write, shared to
// read. None after reporting who holds it, with the exit status in Status.
// A reader goes on, without the lock, when no lock file can be used; a
// writer does not.
std::optional<TCardLock> LockCard(const TCardItem &Card, TCardLock::TMode Mode, TConsole &Console,
                                  int *Status);
// The card's history (and beside it the mark of a write in progress).
TCalHistory History(const TCardItem &Card);
// Says on standard error that the last write to the card was interrupted,
// and what to restore, when its write marker is there.
void TellInterruptedWrite(const TCardItem &Card, TConsole &Console);
// Whether this user may write the card's registers; why not otherwise.
bool CanWrite(const TCardItem &Card, QString *Why);
// The card's whole calibration block, with a progress line.
TCalBlock ReadCard(const TCardItem &Card, TConsole &Console);
// Saves the card's block as a backup to Path, or to the default place when
// Path is empty; the path written, or empty after reporting why not.
QString SaveBackup(const TCardItem &Card, const TCalBlock &Block, const QString &Path,
                   TConsole &Console);

} // namespace cardsteps
