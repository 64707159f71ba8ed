/*
 * Keeps the error queue and the event register: PushError records an error and sets its class bit,
 * PopError and TakeEvents consume them, and StatusByte derives its bits from both and from the two
 * masks.
 */
#include "scpistatus.h"

void TScpiStatus::PushError(int Code, const QString &Text)
{
    // The class bit is set even when the queue is full and the entry itself is lost.
    SetEvents(EventBitOf(Code));
    const QString Entry = QString("%1,\"%2\"").arg(Code).arg(Text);
    // With 20 entries queued, a 21st error overwrites the 20th with -350, so the newest slot
    // reports the overflow.
    if (static_cast<int>(FErrors.size()) < MaxErrors)
        FErrors.push_back(Entry);
    else
        FErrors.back() = "-350,\"Queue overflow\"";
}

QString TScpiStatus::PopError()
{
    if (FErrors.empty())
        return "+0,\"No error\"";
    QString Entry = FErrors.front();
    FErrors.pop_front();
    return Entry;
}

int TScpiStatus::TakeEvents()
{
    const int Events = FEvents;
    FEvents = 0;
    return Events;
}

int TScpiStatus::StatusByte() const
{
    int Status = 0;
    if (!FErrors.empty())
        Status |= ErrorQueueNotEmpty;
    // For a command error (0x20) with ESE 0x20 the summary bit 0x20 is set; with SRE also 0x20,
    // ServiceRequest adds 0x40, giving 0x60.
    if (FEvents & FEventEnable)
        Status |= EventSummary;
    if (Status & FServiceEnable)
        Status |= ServiceRequest;
    return Status;
}

void TScpiStatus::Clear()
{
    FErrors.clear();
    FEvents = 0;
}

// The SCPI error classes: -1xx command, -2xx execution, -3xx and the
// instrument's own (positive) device-specific, -4xx query errors.
int TScpiStatus::EventBitOf(int Code)
{
    if (Code <= -100 && Code > -200)
        return CommandError;
    if (Code <= -200 && Code > -300)
        return ExecutionError;
    if (Code <= -400 && Code > -500)
        return QueryError;
    return DeviceError;
}
