#pragma once
// The mark of a write of calibration bytes in progress: a small file beside
// the card's history (TCalHistory::MarkerPath), placed before the first
// byte is written and removed once the write and its read-back are done.
// A program killed in between (SIGKILL, a crash, power lost) leaves it, so
// the next program to name the card can say that the last write was
// interrupted and which backup holds what the card held before it.

#include "cardaccess/utctime.h"

#include <cstdint>
#include <optional>
#include <string>

class TWriteMarker {
public:
    struct TInfo {
        std::string Program;
        int64_t Pid = 0;
        std::optional<cardaccess::TUtcTime> Time; // none: unreadable in the file
        std::string Backup;                       // empty: the program keeps no backup (Calib)
    };

    // Path empty: no state folder can be named; every call then fails.
    explicit TWriteMarker(const std::string &Path) : FPath(Path) {}

    std::string Path() const { return FPath; }

    // Info for this process now.
    static TInfo Now(const std::string &Program, const std::string &Backup);

    // Written under a private name and renamed into place, so a reader sees
    // the whole marker or none; a symbolic link at its name is replaced,
    // never followed.
    bool Place(const TInfo &Info, std::string *Error) const;
    // An absent marker is no error.
    bool Remove(std::string *Error) const;
    // The marker left at the name, if a regular file is there. What cannot
    // be read from it (a damaged file) stays empty: it still tells of an
    // interrupted write.
    std::optional<TInfo> Find() const;

    // "The last write of calibration bytes to this card, by tesscal
    // (process 1234) at 2026-12-16T03:41:07.250Z, was interrupted ...",
    // naming the backup to restore, or saying there is none.
    static std::string Notice(const TInfo &Info);

private:
    std::string FPath;
};
