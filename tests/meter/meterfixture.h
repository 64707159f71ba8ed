#pragma once
// Helpers for the tests of Meter's window: its readings as text and as
// numbers, and the model's value for a channel.

#include "meter/benchreader.h"
#include "meter/meterform.h"
#include "simdriver/outputmodel.h"

#include <QLabel>
#include <QTableWidget>

inline QString Cell(const TMeterForm &Meter, int Row, int Col)
{
    const QTableWidgetItem *Item = Meter.ChannelTable->item(Row, Col);
    return Item ? Item->text() : QString();
}

// The shown output of a channel, as the number a user reads off the window.
inline double Reading(const TMeterForm &Meter, int Channel)
{
    return Cell(Meter, Channel, TMeterForm::colOutput).section(' ', 0, 0).toDouble();
}

// The text the meter must show for a channel, from the model itself: the
// channel's errors and its bow.
inline QString ModelText(const simdriver::CardInfo &Card, int Channel, int Range, uint16_t Code)
{
    const simdriver::ChannelErrors Errors = Card.Ideal
        ? simdriver::ChannelErrors{}
        : simdriver::OutputModel::ErrorsFor(Card, Channel);
    return TBenchReader::FormatOutput(
        Range,
        simdriver::OutputModel::Output(Range, Code, Errors,
                                       simdriver::OutputModel::BowFor(Card, Channel)));
}
