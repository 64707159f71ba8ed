#pragma once
// One opened card of the outputs library: its channels' lines through the
// stored calibration, read once at open, the codes this object wrote, and
// the card's lock, held shared for as long as the object lives so that no
// calibration changes the bytes the lines were read from.
//
// Every call checks everything before it writes, so a refused call leaves
// the card as it was. Calls from several threads are serialised by one
// lock, which a process with a single thread does not take: no other call
// can run beside this one then (the driver spares its own lock alike).

#include "cardaccess/calregisters.h"
#include "cardaccess/carditem.h"
#include "cardaccess/cardlock.h"
#include "cardaccess/outputline.h"
#include "spinlock.h"

#include <tessao.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <sys/single_threaded.h>
#include <vector>

class TOutputCard {
public:
    // Every call answers TESSAO_OK or a TESSAO_E_* code (tessao.h), with
    // the reason in Why.
    using TStatus = int;

    // The card Name names ("0", "D000:D400", "pci:0000:05:00.0"), locked
    // shared and its lines read; none with the status and reason.
    static std::unique_ptr<TOutputCard> Open(const std::string &Name, TStatus *Status,
                                             std::string *Why);

    int ChannelCount() const { return static_cast<int>(FLines.size()); }

    TStatus Set(int Channel, double Value, std::string *Why);
    TStatus SetCode(int Channel, unsigned Code, std::string *Why);
    TStatus GetCode(int Channel, unsigned *Code, std::string *Why) const;
    TStatus ReadCode(int Channel, unsigned *Code, std::string *Why) const;
    TStatus CodeFor(int Channel, double Value, unsigned *Code, std::string *Why) const;
    TStatus ValueOf(int Channel, unsigned Code, double *Value, std::string *Why) const;
    // The channel's line; osNoRange when its range byte names no range.
    TStatus Line(int Channel, std::optional<TOutputLine> *Line, std::string *Why) const;
    // The channel's range byte as read at open (or the last reload).
    TStatus RangeByte(int Channel, int *Byte, std::string *Why) const;
    TStatus Reload(std::string *Why);

private:
    struct TChannel {
        uint8_t RangeByte = 0;
        std::optional<TOutputLine> Line;
        int Written = -1; // the code this object last wrote; -1 for none
    };

    // Takes the object's lock unless the process has a single thread.
    class TGuard {
    public:
        explicit TGuard(TSpinLock &Lock) : FLock(Lock, std::defer_lock)
        {
            if (!__libc_single_threaded)
                FLock.lock();
        }

    private:
        std::unique_lock<TSpinLock> FLock;
    };

    TOutputCard(const TCardItem &Card, TCardLock Lock);
    // Each channel's range byte and its range's two calibration bytes.
    std::vector<TChannel> ReadLines() const;
    // Says once on standard error which channels use the nominal codes.
    void TellUncalibrated() const;
    TStatus CheckChannel(int Channel, std::string *Why) const;
    TStatus CheckLine(int Channel, std::string *Why) const;
    TStatus Convert(int Channel, double Value, unsigned *Code, std::string *Why) const;
    void Write(int Channel, unsigned Code)
    {
        FRegisters.WriteOutput(Channel, static_cast<uint16_t>(Code));
        FLines[static_cast<size_t>(Channel)].Written = static_cast<int>(Code);
    }

    TCardItem FCard;
    TCardLock FLock;
    TCalRegisters FRegisters;
    std::vector<TChannel> FLines;
    mutable TSpinLock FCallLock;
};
