#pragma once
// The results of a verification for the user: a table a channel (the
// verdict, the worst error, offset, gain and nonlinearity, then each point)
// and the same as JSON, which the certificate is drawn from.

#include "verify/channelverify.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>

#include <vector>

class TVerifyRun;

class TVerifyReport {
public:
    static QStringList Table(const std::vector<TChannelVerify> &Results);
    // channels, skipped, passed, readings, settleWaits, seconds.
    static QJsonObject Json(const TVerifyRun &Run);
    static QJsonObject ChannelJson(const TChannelVerify &Channel);

    // "mV" or "µA": the unit errors are shown in, a thousandth of the range's.
    static QString FineUnit(int Range);
};
