#pragma once
// An instrument's error queue and IEEE 488.2 status registers: the
// standard event status register (*ESR?) with its enable mask (*ESE), and
// the status byte (*STB?) with its service request enable mask (*SRE).
// Each error queued sets its class's bit in the event register, so a
// client polling *ESR? or *STB? learns of it as from a real instrument.

#include <QString>

#include <deque>

class TScpiStatus {
public:
    // The error queue holds this many; a further error replaces the last
    // with "Queue overflow".
    static constexpr int MaxErrors = 20;

    // Bits of the standard event status register.
    static constexpr int OperationComplete = 0x01;
    static constexpr int QueryError = 0x04;
    static constexpr int DeviceError = 0x08;
    static constexpr int ExecutionError = 0x10;
    static constexpr int CommandError = 0x20;
    // Bits of the status byte.
    static constexpr int ErrorQueueNotEmpty = 0x04;
    static constexpr int EventSummary = 0x20;
    static constexpr int ServiceRequest = 0x40;

    void PushError(int Code, const QString &Text);
    // "-113,\"Undefined header\"", the oldest first; "+0,\"No error\"" when
    // the queue is empty.
    QString PopError();

    // *OPC: every operation completes at once here.
    void SetEvents(int Bits) { FEvents |= Bits & 0xFF; }
    // *ESR?: the register, cleared by reading it.
    int TakeEvents();
    int StatusByte() const;

    int EventEnable() const { return FEventEnable; }
    void SetEventEnable(int Mask) { FEventEnable = Mask & 0xFF; }
    int ServiceEnable() const { return FServiceEnable; }
    // The summary bit itself cannot be enabled.
    void SetServiceEnable(int Mask) { FServiceEnable = Mask & 0xFF & ~ServiceRequest; }

    // *CLS: the queue and the event register; the masks stay.
    void Clear();

private:
    static int EventBitOf(int Code);

    std::deque<QString> FErrors;
    int FEvents = 0;
    int FEventEnable = 0;
    int FServiceEnable = 0;
};
