// Ctrl+C while the meter is asked whether it took a route command: the run
// stops as at any other wait, rather than blaming the route.

#include "trimrunfixture.h"

#include "scpi/scpierror.h"

#include "support/scpistandin.h"

namespace {

using namespace std::chrono_literals;

TEST_F(TrimRunTest, AStopWhileARouteIsCheckedIsAStop)
{
    ScpiStandIn StandIn;
    TTrimRun *Running = nullptr;
    int Routes = 0;
    QString Previous;
    StandIn.Respond = [&](const QString &Line) -> std::optional<QByteArray> {
        const bool RouteChecked = Line == "SYST:ERR?" && Previous.startsWith("ROUT:CLOS");
        Routes += Line.startsWith("ROUT:CLOS");
        Previous = Line;
        if (RouteChecked && Routes == 1) {
            Running->RequestStop();
            return std::nullopt;
        }
        return ScpiStandIn::GoodMeter(Line);
    };
    TScpiMeter Meter(Address(StandIn.Address()), 5s);
    Meter.Open();
    TTrimRun Run(Card, Meter, Options());
    Running = &Run;
    try {
        EXPECT_EQ(Run.Measure(), TTrimRun::Outcome::Stopped);
    } catch (const TScpiError &Error) {
        ADD_FAILURE() << "a stop taken for a meter fault: " << Error.Message().toStdString();
    }
    EXPECT_EQ(Routes, 1);
    EXPECT_EQ(CalibrationWrites(), QStringList{});
    ExpectAtOldZero(Channels - 1);
}

} // namespace
