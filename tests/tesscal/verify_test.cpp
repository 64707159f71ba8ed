// tesscal verify and tesscal auto --verify on the virtual bench: Meter as
// the SCPI meter of the 16-channel card (channels on the seven ranges in
// turn, channel 15 on none). A trimmed card passes, a wrong byte fails
// naming its channel; the values go through TOutputLine as the outputs
// library converts them; nothing of the calibration block is written and
// the outputs end at their zero points; the certificate says what the JSON
// says.

#include "autofixture.h"

#include "cardaccess/cardlock.h"
#include "cardaccess/outputline.h"

#include "boardfacts/ranges.h"
#include "boardfacts/registermap.h"
#include "driver/tessdrv.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QProcess>

#include <map>

namespace {

const QStringList Routes{"--route", "ROUT:CLOS (@{n})", "--route-current", "ROUT:CLOS (@{n})"};

class VerifyTest : public AutoTest {
protected:
    // The card trimmed by tesscal auto, the trace cleared after it.
    void Trim()
    {
        const TRun Trimmed = Run(
            QStringList{"auto", "1", "--meter", MeterAddress, "--yes", "--settle", "0"} + Routes);
        ASSERT_EQ(Trimmed.Status, 0) << Trimmed.Err.toStdString();
        Env->ClearTrace();
    }
    TRun Verify(const QStringList &Options) const
    {
        return Run(QStringList{"verify", "1", "--meter", MeterAddress, "--settle", "0", "--json"}
                   + Options);
    }
    // The channel's line through the bytes the card holds now.
    TOutputLine LineOf(int Channel) const
    {
        const std::vector<uint8_t> Block = Card16Block();
        const int Range = RangeOf(Channel);
        return *TOutputLine::For(static_cast<uint8_t>(Range),
                                 Block[boardfacts::ZeroByte(Channel, Range)],
                                 Block[boardfacts::FullScaleByte(Channel, Range)]);
    }
    // The codes written to each channel's D/A register, in order.
    std::map<int, std::vector<int>> CodesWritten() const
    {
        std::map<int, std::vector<int>> Codes;
        static const QRegularExpression Write(R"(^OutPort\(0xD0([0-9A-F]{2}), (\d+)\))");
        for (const QString &Call : PortWrites()) {
            const QRegularExpressionMatch Match = Write.match(Call);
            if (Match.hasMatch())
                Codes[Match.captured(1).toInt(nullptr, 16) / 2].push_back(
                    Match.captured(2).toInt());
        }
        return Codes;
    }
    static QJsonObject ChannelIn(const QJsonObject &Report, int Channel)
    {
        for (const QJsonValue &Value : Report["channels"].toArray())
            if (Value.toObject()["channel"].toInt() == Channel)
                return Value.toObject();
        return {};
    }
    // The certificate's text, as a reader of the PDF gets it.
    static QString PdfText(const QString &Path)
    {
        QProcess Text;
        Text.start("pdftotext", {"-layout", Path, "-"});
        if (!Text.waitForFinished(30000) || Text.exitCode() != 0)
            return {};
        return QString::fromUtf8(Text.readAllStandardOutput());
    }
};

TEST_F(VerifyTest, ATrimmedCardPassesThroughTheOutputsLinesAndNothingOfItsBlockIsWritten)
{
    Trim();
    const std::vector<uint8_t> Before = Card16Block();
    const TRun Verified = Verify(Routes);
    ASSERT_EQ(Verified.Status, 0) << Verified.Err.toStdString();
    const QJsonObject Report = ReadJson(Verified.Out);
    EXPECT_TRUE(Report["passed"].toBool());
    EXPECT_EQ(Report["skipped"].toArray(), QJsonArray{NoRangeChannel});
    ASSERT_EQ(Report["channels"].toArray().size(), Channels - 1);

    // Nothing of the calibration block was written, and each output was
    // driven through its line, point by point, and left at its zero point.
    EXPECT_EQ(CalibrationWrites(), QStringList{});
    EXPECT_EQ(Card16Block(), Before);
    const std::map<int, std::vector<int>> Written = CodesWritten();
    for (int Channel = 0; Channel < NoRangeChannel; ++Channel) {
        SCOPED_TRACE(testing::Message() << "channel " << Channel);
        const QJsonObject Result = ChannelIn(Report, Channel);
        const TOutputLine Line = LineOf(Channel);
        const boardfacts::Range &Range = boardfacts::Ranges()[RangeOf(Channel)];
        EXPECT_TRUE(Result["passed"].toBool());
        EXPECT_LE(std::fabs(Result["worstCodes"].toDouble()), 2.0);
        std::vector<int> Expected;
        const QJsonArray Points = Result["points"].toArray();
        ASSERT_EQ(Points.size(), 11);
        EXPECT_EQ(Points.first()["set"].toDouble(), Range.Low());
        EXPECT_EQ(Points.last()["set"].toDouble(), Range.FullScale);
        for (const QJsonValue &Point : Points) {
            const int Code = Line.Code(Point["set"].toDouble()).Code;
            EXPECT_EQ(Point["code"].toInt(), Code);
            Expected.push_back(Code);
        }
        const int Zero = Line.Code(Range.Zero).Code;
        Expected.push_back(Zero);
        EXPECT_EQ(Written.at(Channel), Expected);
        EXPECT_EQ(DaRegister(Channel), Zero);
    }
    EXPECT_EQ(Written.count(NoRangeChannel), 0U);

    // One line in the history, after the trim's.
    const QString History = QString::fromUtf8(
        ReadFile(Env->StateDir() + "/history/6CB0-D000-D400.log"));
    EXPECT_TRUE(History.contains(QRegularExpression(
        R"(Z tesscal verify ch=0,1,2,3,4,5,6,7,8,9,10,11,12,13,14 points=11 tolerance=2codes PASS worst=[-+]\d\.\d\dcodes\n$)")))
        << History.toStdString();
}

TEST_F(VerifyTest, AWrongZeroByteFailsItsChannelByName)
{
    Trim();
    const int Range = RangeOf(3);
    const uint8_t Zero = Card16Block()[boardfacts::ZeroByte(3, Range)];
    OutPortB(0xD400 + boardfacts::ZeroByte(3, Range), static_cast<uint32_t>(Zero + 4));
    const TRun Verified = Verify(Routes);
    EXPECT_EQ(Verified.Status, 1);
    EXPECT_TRUE(Verified.Err.contains("tesscal: FAIL: channel 3 outside 2 codes\n"))
        << Verified.Err.toStdString();
    const QJsonObject Report = ReadJson(Verified.Out);
    EXPECT_FALSE(Report["passed"].toBool());
    for (int Channel = 0; Channel < NoRangeChannel; ++Channel)
        EXPECT_EQ(ChannelIn(Report, Channel)["passed"].toBool(), Channel != 3) << Channel;
    // Four codes up at the zero point, less at full scale: the offset shows it.
    EXPECT_NEAR(ChannelIn(Report, 3)["offsetCodes"].toDouble(), 4, 1);
}

// The fixture's card is not trimmed: its old codes are tens of codes off.
TEST_F(VerifyTest, ToleranceFormsPointsAndExitCodes)
{
    struct TCase {
        QStringList Options;
        int Status;
    };
    const std::vector<TCase> Cases{
        {{"--tolerance", "2"}, 1},
        {{"--tolerance", "2LSB"}, 1},
        {{"--tolerance", "4000lsb"}, 0},
        {{"--tolerance", "10V"}, 0},
        {{"--tolerance", "20000 mV"}, 0},
        {{"--tolerance", "1uV"}, 1},
        // A current on a voltage channel, and text that is no tolerance.
        {{"--tolerance", "1mA"}, 2},
        {{"--tolerance", "2kV"}, 2},
        {{"--tolerance", "2 LSB x"}, 2},
        {{"--tolerance", "-1"}, 2},
        {{"--tolerance", "0"}, 2},
        {{"--tolerance", "nan"}, 2},
        {{"--tolerance", ""}, 2},
        {{"--tolerance", "5000"}, 2},
        {{"--points", "1"}, 2},
        {{"--points", "4097"}, 2},
        {{"--points", "2"}, 1},
        {{"--report", ""}, 2},
        {{"--operator", "a\x1b[2Jb"}, 2},
        {{"--channels", "16"}, 2},
    };
    for (const TCase &Case : Cases) {
        SCOPED_TRACE(Case.Options.join(' ').toStdString());
        Env->ClearTrace();
        const TRun Verified = Verify(QStringList{"--channels", "2"} + Routes + Case.Options);
        EXPECT_EQ(Verified.Status, Case.Status) << Verified.Err.toStdString();
        if (Case.Status == 2) {
            EXPECT_EQ(PortWrites(), QStringList{});
        }
    }
    // A meter that cannot be reached is a failure, before any output moves.
    Env->ClearTrace();
    const TRun Unreachable = Run({"verify", "1", "--meter", "tcp:127.0.0.1:1", "--channels", "2"});
    EXPECT_EQ(Unreachable.Status, 1);
    EXPECT_EQ(PortWrites(), QStringList{});
    ExpectUntouched();
}

TEST_F(VerifyTest, ACardHeldByAnotherProgramIsNotDriven)
{
    TCardLock Holder;
    std::string Why;
    ASSERT_EQ(Holder.Take(*TCardItem::ForCard(0x6CB0, 0xD000, 0xD400), TCardLock::lmShared,
                          "tessao_hold", &Why),
              TCardLock::lrTaken);
    const TRun Verified = Verify(Routes);
    EXPECT_EQ(Verified.Status, 1);
    EXPECT_TRUE(Verified.Err.contains("is in use by tessao_hold (process "))
        << Verified.Err.toStdString();
    EXPECT_EQ(PortWrites(), QStringList{});
}

// Channels on a route run in step (one settle wait a point for all of
// them); by hand one by one with a prompt each. Both read the same.
TEST_F(VerifyTest, InStepReadsWhatOneByOneReads)
{
    const QStringList Chosen{"--channels", "0-2,6"};
    const TRun InStep = Verify(Chosen + Routes);
    ASSERT_EQ(InStep.Status, 1) << InStep.Err.toStdString();
    const QJsonObject Stepped = ReadJson(InStep.Out);
    // The voltage channels and the current channel are two groups.
    EXPECT_EQ(Stepped["settleWaits"].toInt(), 2 * 11);

    std::vector<TPromptAction> Prompts;
    for (const int Channel : {0, 1, 2})
        Prompts.push_back({QString("Connect the meter to channel %1 (range %2)")
                               .arg(Channel)
                               .arg(boardfacts::Ranges()[RangeOf(Channel)].Name),
                           [this, Channel] { MoveProbe(Channel); }});
    Prompts.push_back({"Connect the meter's current input to channel 6 (range 4-20mA)",
                       [this] { MoveProbe(6); }});
    const TRun ByHand = RunWithPrompts(
        QStringList{"verify", "1", "--meter", MeterAddress, "--settle", "0", "--json"} + Chosen,
        Prompts);
    ASSERT_EQ(ByHand.Status, 1) << ByHand.Err.toStdString();
    const QJsonObject OneByOne = ReadJson(ByHand.Out);
    EXPECT_EQ(OneByOne["settleWaits"].toInt(), 4 * 11);
    for (const int Channel : {0, 1, 2, 6}) {
        SCOPED_TRACE(testing::Message() << "channel " << Channel);
        const QJsonArray A = ChannelIn(Stepped, Channel)["points"].toArray();
        const QJsonArray B = ChannelIn(OneByOne, Channel)["points"].toArray();
        ASSERT_EQ(A.size(), 11);
        ASSERT_EQ(B.size(), 11);
        for (qsizetype Point = 0; Point < A.size(); ++Point)
            EXPECT_EQ(A[Point]["reading"].toDouble(), B[Point]["reading"].toDouble()) << Point;
        EXPECT_EQ(DaRegister(Channel),
                  LineOf(Channel).Code(boardfacts::Ranges()[RangeOf(Channel)].Zero).Code);
    }
}

TEST_F(VerifyTest, TheCertificateSaysWhatTheJsonSays)
{
    Trim();
    const int Range = RangeOf(3);
    const uint8_t Zero = Card16Block()[boardfacts::ZeroByte(3, Range)];
    OutPortB(0xD400 + boardfacts::ZeroByte(3, Range), static_cast<uint32_t>(Zero + 4));
    const QString Pdf = Path("certificate.pdf");
    const TRun Verified = Verify(Routes
                                 + QStringList{"--report", Pdf, "--asset", "A-17", "--operator",
                                               "J. Doe", "--meter-due", "2027-03-01"});
    ASSERT_EQ(Verified.Status, 1) << Verified.Err.toStdString();
    const QJsonObject Report = ReadJson(Verified.Out);
    EXPECT_EQ(Report["report"].toString(), Pdf);
    const QString Text = PdfText(Pdf);
    ASSERT_FALSE(Text.isEmpty());
    EXPECT_TRUE(Text.contains("Verification certificate"));
    const QJsonObject Card = Report["card"].toObject();
    for (const QString &Expected :
         {Card["model"].toString(), Card["deviceId"].toString(), Card["text"].toString(),
          Report["meter"].toString(), Report["time"].toString(), QString("A-17"), QString("J. Doe"),
          QString("2027-03-01"), QString("2 codes")})
        EXPECT_TRUE(Text.contains(Expected)) << Expected.toStdString();
    EXPECT_TRUE(Text.contains(QRegularExpression(R"(Result\s+FAIL)")));
    for (const QJsonValue &Value : Report["channels"].toArray()) {
        const QJsonObject Channel = Value.toObject();
        SCOPED_TRACE(testing::Message() << "channel " << Channel["channel"].toInt());
        // Its summary row: channel, range, worst error, verdict.
        const QString Row = QString(R"(\n%1\s+%2\s+%3 codes\s+%4\n)")
                                .arg(Channel["channel"].toInt())
                                .arg(QRegularExpression::escape(Channel["rangeName"].toString()),
                                     QRegularExpression::escape(QString::asprintf(
                                         "%+.2f", Channel["worstCodes"].toDouble())),
                                     Channel["passed"].toBool() ? "PASS" : "FAIL");
        EXPECT_TRUE(Text.contains(QRegularExpression(Row))) << Row.toStdString();
        // A reading of its table.
        const QJsonObject Last = Channel["points"].toArray().last().toObject();
        EXPECT_TRUE(Text.contains(QString::asprintf("%+.6f", Last["reading"].toDouble())));
    }
}

TEST_F(VerifyTest, AutoVerifiesAsFoundAndAsLeftInOneRunAndCertificate)
{
    const TRun Trimmed = Run(QStringList{"auto", "1", "--meter", MeterAddress, "--yes", "--settle",
                                         "0", "--json", "--verify", "--report", "auto",
                                         "--channels", "0-7"}
                             + Routes);
    ASSERT_EQ(Trimmed.Status, 0) << Trimmed.Err.toStdString();
    const QJsonObject Report = ReadJson(Trimmed.Out);
    const QJsonObject Found = Report["asFound"].toObject();
    const QJsonObject Left = Report["asLeft"].toObject();
    EXPECT_FALSE(Found["passed"].toBool());
    EXPECT_TRUE(Left["passed"].toBool());
    EXPECT_TRUE(Report["written"].toBool());
    const QString Pdf = Report["report"].toString();
    EXPECT_TRUE(Pdf.startsWith(Env->StateDir() + "/reports/6CB0-D000-D400-")) << Pdf.toStdString();
    const QString Text = PdfText(Pdf);
    EXPECT_TRUE(Text.contains("as found and as left"));
    EXPECT_TRUE(Text.contains(QFileInfo(Report["backup"].toString()).fileName()));
    for (const QJsonValue &Value : Report["channels"].toArray()) {
        const QJsonObject Zero = Value.toObject()["zero"].toObject();
        EXPECT_TRUE(Text.contains(
            QString("%1 -> %2").arg(Zero["oldCode"].toInt()).arg(Zero["newCode"].toInt())));
    }
    EXPECT_EQ(Text.count(QRegularExpression(R"(as left PASS)")), 8);
    // The outputs end at the zero points of the new calibration.
    for (int Channel = 0; Channel < 8; ++Channel)
        EXPECT_EQ(DaRegister(Channel),
                  LineOf(Channel).Code(boardfacts::Ranges()[RangeOf(Channel)].Zero).Code)
            << Channel;
    const QString History = QString::fromUtf8(
        ReadFile(Env->StateDir() + "/history/6CB0-D000-D400.log"));
    EXPECT_TRUE(History.contains(
        " tesscal verify as found ch=0,1,2,3,4,5,6,7 points=11 tolerance=2codes FAIL "));
    EXPECT_TRUE(History.contains(
        " tesscal verify as left ch=0,1,2,3,4,5,6,7 points=11 tolerance=2codes PASS "));

    // The certificate is of a verification.
    const TRun Alone = Run({"auto", "1", "--meter", MeterAddress, "--yes", "--report", "auto"});
    EXPECT_EQ(Alone.Status, 2);
    EXPECT_TRUE(Alone.Err.contains("--report needs --verify"));
}

} // namespace
