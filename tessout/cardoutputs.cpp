/*
 * Wraps one card handle of the outputs library. Open obtains the handle, the object owns it alone,
 * and the destructor closes it. Each method passes the handle to one library call and returns that
 * call's status. Range combines the range query with the calibration query into one TChannelRange.
 */
#include "cardoutputs.h"

#include <tessao.h>

std::unique_ptr<TCardOutputs> TCardOutputs::Open(const QString &Name, QString &Error, int *Status)
{
    tessao_card *Card = nullptr;
    const int Opened = tessao_open(Name.toLocal8Bit().constData(), &Card);
    if (Status)
        *Status = Opened;
    // A failed open leaves no handle, so the message is asked for with a null card.
    if (Opened != TESSAO_OK) {
        Error = QString::fromLocal8Bit(tessao_error_message(nullptr));
        return nullptr;
    }
    // The constructor is private, so the object is made with new rather than make_unique.
    return std::unique_ptr<TCardOutputs>(new TCardOutputs(Card));
}

TCardOutputs::~TCardOutputs() { tessao_close(FCard); }

int TCardOutputs::Channels() const { return tessao_channel_count(FCard); }

std::optional<TChannelRange> TCardOutputs::Range(int Channel, int &Status) const
{
    TChannelRange Range;
    const char *Name = nullptr;
    const char *Unit = nullptr;
    Status = tessao_range(FCard, Channel, &Range.Byte, &Name, &Unit, &Range.Low, &Range.High,
                          &Range.Zero);
    if (Status != TESSAO_OK)
        return std::nullopt;
    // A negative result is a status and goes out through Status. 1 means calibrated; any other
    // non-negative value means not calibrated.
    const int Calibrated = tessao_calibrated(FCard, Channel);
    if (Calibrated < 0) {
        Status = Calibrated;
        return std::nullopt;
    }
    // The name and unit strings are copied only after both calls have succeeded.
    Range.Name = QString::fromUtf8(Name);
    Range.Unit = QString::fromUtf8(Unit);
    Range.Calibrated = Calibrated == 1;
    return Range;
}

int TCardOutputs::Set(int Channel, double Value) { return tessao_set(FCard, Channel, Value); }

int TCardOutputs::SetCode(int Channel, unsigned Code)
{
    return tessao_set_code(FCard, Channel, Code);
}

int TCardOutputs::ReadCode(int Channel, unsigned &Code) const
{
    return tessao_read_code(FCard, Channel, &Code);
}

int TCardOutputs::WrittenCode(int Channel, unsigned &Code) const
{
    return tessao_get_code(FCard, Channel, &Code);
}

int TCardOutputs::ValueOf(int Channel, unsigned Code, double &Value) const
{
    return tessao_value_of(FCard, Channel, Code, &Value);
}

int TCardOutputs::CodeFor(int Channel, double Value, unsigned &Code) const
{
    return tessao_code_for(FCard, Channel, Value, &Code);
}

QString TCardOutputs::Error() const { return QString::fromLocal8Bit(tessao_error_message(FCard)); }
