// The outputs library on a card that tesscal auto trimmed on the virtual
// bench: a value in the middle and near each end of every range comes out
// within one code of itself, by the simulated outputs' own model.

#include "autofixture.h"

#include "simdriver/outputmodel.h"

#include <tessao.h>

namespace {

using simdriver::OutputModel;

TEST_F(AutoTest, OutputsOfATrimmedCardAreWithinOneCodeOfTheirValues)
{
    const TRun Trim = Run({"auto", "1", "--meter", MeterAddress, "--route", "ROUT:CLOS (@{n})",
                           "--route-current", "ROUT:CLOS (@{n})", "--yes", "--settle", "0"});
    ASSERT_EQ(Trim.Status, 0) << Trim.Err.toStdString();

    tessao_card *Card = nullptr;
    ASSERT_EQ(tessao_open("1", &Card), TESSAO_OK) << tessao_error_message(nullptr);
    for (int Channel = 0; Channel < Channels; ++Channel) {
        if (Channel == NoRangeChannel)
            continue;
        const boardfacts::Range &Range = boardfacts::Ranges()[RangeOf(Channel)];
        EXPECT_EQ(tessao_calibrated(Card, Channel), 1);
        const double Span = Range.FullScale - Range.Low();
        const double Step = Span / 3840;
        for (const double Value : {Range.Low() + 0.01 * Span, (Range.Low() + Range.FullScale) / 2,
                                   Range.FullScale - 0.01 * Span}) {
            SCOPED_TRACE(testing::Message() << "channel " << Channel << ", " << Value << " "
                                            << boardfacts::UnitSymbol(Range.Unit));
            ASSERT_EQ(tessao_set(Card, Channel, Value), TESSAO_OK) << tessao_error_message(Card);
            const double Output = OutputModel::Output(RangeOf(Channel), DaRegister(Channel),
                                                      OutputModel::ErrorsFor(Card16Info, Channel));
            EXPECT_LE(std::abs(Output - Value), Step);
        }
    }
    tessao_close(Card);
}

} // namespace
