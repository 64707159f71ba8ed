/*
 * The SCPI source behind tessout serve. The constructor registers the voltage, current and
 * channel-count handlers. Each handler gets the card through Card(), which opens it on first need
 * and queues -200 while the open fails. Set parses the value, turns the list into channels counted
 * from 0, plans every channel's code through the calibration, and only then writes. FSettings
 * keeps the value each write asked for, and ValueNow answers it while the register still holds
 * that code. *RST and --zero-on-exit share Zero.
 */
#include "scpisource.h"

#include "tessout/scpichannellist.h"

#include <tessao.h>

#include <QRegularExpression>

#include <cmath>

namespace {

using P = TScpiParser::TParameters;

// The library's values are in the range's unit: volts, or milliamperes on
// 4-20mA; the commands' are in volts and amperes.
double PerScpiUnit(const TChannelRange &Range) { return Range.Unit == "mA" ? 1000 : 1; }

// Signed scientific notation with eight decimals: 2.5 becomes "+2.50000000E+00".
QString Number(double Value) { return QString::asprintf("%+.8E", Value); }

// A message quoted in an error string: no line ends or other control
// characters, which would break the answer's line, and quotes doubled.
QString Quotable(const QString &Message)
{
    QString Text;
    for (const QChar C : Message) {
        if (C == '"')
            Text += QStringLiteral("\"\"");
        else
            Text += C.unicode() < 0x20 || C.unicode() == 0x7F ? QChar('?') : C;
    }
    return Text;
}

} // namespace

// The lambda is the reset action the parser runs. It captures this, which stays valid because the
// parser is a member of this source.
TScpiSource::TScpiSource(const QString &CardName, const QString &Version)
    : FCardName(CardName),
      FParser(
          QStringLiteral("Tess Suite,Analog Output Source (card %1),0,%2").arg(CardName, Version),
          [this] { Reset(); })
{
    FParser.SetStatusPerClient(true);
    AddQuantityCommands(TQuantity::Voltage, QStringLiteral("VOLTage"));
    AddQuantityCommands(TQuantity::Current, QStringLiteral("CURRent"));
    // P::None: the count query takes no parameters.
    FParser.Add("SYSTem:CHANnel:COUNt?", P::None,
                [this](const QString &) { return ChannelCount(); });
}

TScpiSource::TValueWord TScpiSource::ParseValue(const QString &Text, bool Current)
{
    // Upper-casing makes words and suffixes case-insensitive, so "max", "250mv" and "12ma" are all
    // accepted.
    const QString Word = Text.trimmed().toUpper();
    if (Word == "MIN" || Word == "MINIMUM")
        return {TValueWord::Minimum};
    if (Word == "MAX" || Word == "MAXIMUM")
        return {TValueWord::Maximum};
    if (Word == "DEF" || Word == "DEFAULT")
        return {TValueWord::Default};
    static const QRegularExpression Pattern(
        QStringLiteral("^([+-]?(?:\\d+\\.?\\d*|\\.\\d+)(?:E[+-]?\\d+)?)\\s*([A-Z]*)$"));
    const QRegularExpressionMatch Match = Pattern.match(Word);
    bool Ok = false;
    const double Number = Match.hasMatch() ? Match.captured(1).toDouble(&Ok) : 0;
    if (!Ok || !std::isfinite(Number))
        return {TValueWord::Given, 0, -102};
    const QString Suffix = Match.captured(2);
    const double Milli = 1e-3;
    // A bare number is in the base unit: "2.5" means 2.5 V for VOLT and 2.5 A for CURR.
    if (Suffix.isEmpty() || Suffix == (Current ? "A" : "V"))
        return {TValueWord::Given, Number};
    if (Suffix == (Current ? "MA" : "MV"))
        return {TValueWord::Given, Number * Milli};
    // "UA" is accepted only for current: "500UA" gives 0.0005 A, and "12MA" above gives 0.012 A.
    if (Current && Suffix == "UA")
        return {TValueWord::Given, Number * Milli * Milli};
    // Any other suffix is -131, for example "5MV" on CURR or "2KV" on VOLT.
    return {TValueWord::Given, 0, -131};
}

void TScpiSource::AddQuantityCommands(TQuantity Of, const QString &Node)
{
    // In the command patterns, bracketed nodes are optional, so VOLT, SOUR:VOLT and
    // VOLT:LEV:IMM:AMPL reach the same handler.
    const QString Root = "[SOURce:]" + Node;
    FParser.Add(Root + "[:LEVel][:IMMediate][:AMPLitude]", P::Required,
                [this, Of](const QString &Parameters) { return Set(Of, Parameters); });
    FParser.Add(Root + "[:LEVel][:IMMediate][:AMPLitude]?", P::Required,
                [this, Of](const QString &Parameters) { return Query(Of, Parameters); });
    FParser.Add(Root + ":RANGe?", P::Required,
                [this, Of](const QString &Parameters) { return RangeQuery(Of, Parameters); });
}

int TScpiSource::Open(QString &Problem)
{
    // Once open, the card stays open for the source's lifetime, and later calls return OK without
    // calling the library.
    if (FCard)
        return TESSAO_OK;
    int Status = TESSAO_OK;
    // On failure FCard stays empty, so the next command tries again. This is how a card that a
    // calibration held is taken up afterwards.
    FCard = TCardOutputs::Open(FCardName, Problem, &Status);
    return Status;
}

QStringList TScpiSource::Zero(QStringList &LeftAlone)
{
    QString Problem;
    // Only a failure to open gives a single line; after that each failing channel adds its own
    // line.
    if (Open(Problem) != TESSAO_OK)
        return {Problem};
    QStringList Problems;
    for (int Channel = 0; Channel < FCard->Channels(); ++Channel) {
        int Status = TESSAO_OK;
        const std::optional<TChannelRange> Range = FCard->Range(Channel, Status);
        // Such a channel is named both from 0 and as a SCPI list entry: channel 2 is (@3).
        if (Status == TESSAO_E_NO_RANGE) {
            LeftAlone << QStringLiteral(
                             "channel %1 (@%2) left alone: its range byte names no range")
                             .arg(Channel)
                             .arg(Channel + 1);
            continue;
        }
        unsigned Code = 0;
        // A failure on one channel is recorded and the loop goes on, so the remaining channels are
        // still zeroed.
        if (!Range || FCard->CodeFor(Channel, Range->Zero, Code) != TESSAO_OK
            || FCard->SetCode(Channel, Code) != TESSAO_OK) {
            Problems << FCard->Error();
            continue;
        }
        // The zero point is stored in SCPI units (mA divided by 1000 on 4-20mA), so a later query
        // answers it exactly.
        FSettings[Channel] = {Code, Range->Zero / PerScpiUnit(*Range)};
    }
    return Problems;
}

void TScpiSource::Reset()
{
    // Card() queues -200 itself when the open fails, so Reset just returns.
    if (!Card())
        return;
    // A channel whose range byte names no range has no zero point to go
    // to; *RST leaves it alone, as tessout zero does.
    QStringList LeftAlone;
    // Each channel that could not be zeroed queues its own -200.
    for (const QString &Problem : Zero(LeftAlone))
        ExecutionError(Problem);
}

TCardOutputs *TScpiSource::Card()
{
    QString Problem;
    if (Open(Problem) != TESSAO_OK) {
        ExecutionError(Problem);
        return nullptr;
    }
    return FCard.get();
}

void TScpiSource::Fail(int Code, const QString &Text) { FParser.Status().PushError(Code, Text); }

void TScpiSource::ExecutionError(const QString &Message)
{
    Fail(-200, "Execution error; " + Quotable(Message));
}

std::optional<std::vector<int>> TScpiSource::Channels(TCardOutputs &Card, const QString &List)
{
    const std::optional<TScpiChannelList> Parsed = TScpiChannelList::Parse(List);
    if (!Parsed) {
        // A malformed list is -102. A list with any channel outside 1..count is -222, such as
        // "(@0)", or "(@9)" on an 8-channel card.
        Fail(-102, "Syntax error");
        return std::nullopt;
    }
    if (!Parsed->Within(Card.Channels())) {
        Fail(-222, "Data out of range");
        return std::nullopt;
    }
    std::vector<int> Channels = Parsed->Channels();
    // SCPI numbers count from 1 and the library's from 0: (@1:3) becomes 0, 1, 2.
    for (int &Channel : Channels)
        --Channel;
    return Channels;
}

std::optional<TChannelRange> TScpiSource::RangeOf(TCardOutputs &Card, TQuantity Of, int Channel)
{
    int Status = TESSAO_OK;
    const std::optional<TChannelRange> Range = Card.Range(Channel, Status);
    if (!Range) {
        ExecutionError(Card.Error());
        return std::nullopt;
    }
    // The command's quantity must match the range: CURR on a voltage channel, or VOLT on a 4-20mA
    // channel, is -221.
    if ((Range->Unit == "mA") != (Of == TQuantity::Current)) {
        Fail(-221, "Settings conflict");
        return std::nullopt;
    }
    return Range;
}

// VOLT <value>,(@list): every channel checked and its code worked out
// before the first is written.
TScpiSource::TAnswer TScpiSource::Set(TQuantity Of, const QString &Parameters)
{
    const QStringList Words = TScpiParser::SplitParameters(Parameters);
    // Exactly two parameters, the value and the channel list, are accepted; anything else is -102.
    if (Words.size() != 2) {
        Fail(-102, "Syntax error");
        return std::nullopt;
    }
    // The value is parsed before the card is opened, so a malformed value queues its own error
    // even while the card is unavailable.
    const TValueWord Value = ParseValue(Words[0], Of == TQuantity::Current);
    if (Value.Error != 0) {
        Fail(Value.Error, Value.Error == -131 ? "Invalid suffix" : "Syntax error");
        return std::nullopt;
    }
    // this-> is needed because the local variable named Card hides the member function from its
    // own declaration onward.
    TCardOutputs *Card = this->Card();
    if (!Card)
        return std::nullopt;
    const std::optional<std::vector<int>> Channels = this->Channels(*Card, Words[1]);
    if (!Channels)
        return std::nullopt;
    std::vector<std::pair<int, TSetting>> Writes;
    for (const int Channel : *Channels) {
        const std::optional<TSetting> Setting = Planned(*Card, Of, Value, Channel);
        if (!Setting)
            return std::nullopt;
        Writes.emplace_back(Channel, *Setting);
    }
    for (const auto &[Channel, Setting] : Writes) {
        if (Card->SetCode(Channel, Setting.Code) != TESSAO_OK) {
            ExecutionError(Card->Error());
            return std::nullopt;
        }
        // FSettings changes only after a successful write, so a query never answers a value whose
        // code was not written.
        FSettings[Channel] = Setting;
    }
    // A set command returns no answer on success either; its outcome is only what it queued.
    return std::nullopt;
}

// The code a value gives on a channel, and the value in the command's
// unit; nullopt with the error queued.
std::optional<TScpiSource::TSetting> TScpiSource::Planned(TCardOutputs &Card, TQuantity Of,
                                                          const TValueWord &Value, int Channel)
{
    const std::optional<TChannelRange> Range = RangeOf(Card, Of, Channel);
    if (!Range)
        return std::nullopt;
    const double Scale = PerScpiUnit(*Range);
    // The value in volts or amperes is scaled to the range's unit: 0.012 A on 4-20mA becomes a
    // target of 12. For MIN, MAX and DEF, Number is 0 and the target is replaced by the range's
    // Low, High or Zero.
    double Target = Value.Number * Scale;
    if (Value.Kind == TValueWord::Minimum)
        Target = Range->Low;
    else if (Value.Kind == TValueWord::Maximum)
        Target = Range->High;
    else if (Value.Kind == TValueWord::Default)
        Target = Range->Zero;
    unsigned Code = 0;
    const int Status = Card.CodeFor(Channel, Target, Code);
    // A value the calibration cannot reach is -222; any other library failure is -200 with its
    // message.
    if (Status == TESSAO_E_OUT_OF_RANGE) {
        Fail(-222, "Data out of range");
        return std::nullopt;
    }
    if (Status != TESSAO_OK) {
        ExecutionError(Card.Error());
        return std::nullopt;
    }
    // The stored value goes back to SCPI units: a High of 20 on a 4-20mA range is kept as 0.02.
    return TSetting{Code, Target / Scale};
}

std::optional<double> TScpiSource::ValueNow(TCardOutputs &Card, int Channel,
                                            const TChannelRange &Range)
{
    unsigned Code = 0;
    int Status = Card.ReadCode(Channel, Code);
    if (Status == TESSAO_E_UNREADABLE)
        Status = Card.WrittenCode(Channel, Code);
    if (Status != TESSAO_OK) {
        ExecutionError(Card.Error());
        return std::nullopt;
    }
    const auto Setting = FSettings.find(Channel);
    // While the code is unchanged, the query answers the value that was asked for. Otherwise it
    // answers the value computed from the code through the calibration, which can differ slightly
    // because codes are whole steps.
    if (Setting != FSettings.end() && Setting->second.Code == Code)
        return Setting->second.Value;
    double Value = 0;
    if (Card.ValueOf(Channel, Code, Value) != TESSAO_OK) {
        ExecutionError(Card.Error());
        return std::nullopt;
    }
    // ValueOf answers in the range's unit, so milliamperes are divided by 1000 to give amperes.
    return Value / PerScpiUnit(Range);
}

TScpiSource::TAnswer TScpiSource::Query(TQuantity Of, const QString &Parameters)
{
    // PerChannel joins each channel's number with commas: "VOLT? (@1,2)" can answer
    // "+2.50000000E+00,+1.00000000E+00".
    return PerChannel(Of, Parameters,
                      [this](TCardOutputs &Card, int Channel,
                             const TChannelRange &Range) -> std::optional<QString> {
                          const std::optional<double> Value = ValueNow(Card, Channel, Range);
                          if (!Value)
                              return std::nullopt;
                          return Number(*Value);
                      });
}

TScpiSource::TAnswer TScpiSource::RangeQuery(TQuantity Of, const QString &Parameters)
{
    // Each channel contributes its low and high limits, so "VOLT:RANG? (@1:2)" answers four
    // numbers.
    return PerChannel(Of, Parameters, [](TCardOutputs &, int, const TChannelRange &Range) {
        return std::optional<QString>(Number(Range.Low / PerScpiUnit(Range)) + ','
                                      + Number(Range.High / PerScpiUnit(Range)));
    });
}

TScpiSource::TAnswer TScpiSource::PerChannel(TQuantity Of, const QString &Parameters,
                                             const TChannelPart &Part)
{
    TCardOutputs *Card = this->Card();
    if (!Card)
        return std::nullopt;
    const std::optional<std::vector<int>> Channels = this->Channels(*Card, Parameters);
    if (!Channels)
        return std::nullopt;
    QStringList Parts;
    for (const int Channel : *Channels) {
        const std::optional<TChannelRange> Range = RangeOf(*Card, Of, Channel);
        // A failing RangeOf has already queued its error. Any missing part ends the query, and no
        // partial answer is returned.
        const std::optional<QString> Answer = Range ? Part(*Card, Channel, *Range) : std::nullopt;
        if (!Answer)
            return std::nullopt;
        Parts << *Answer;
    }
    return Parts.join(',');
}

TScpiSource::TAnswer TScpiSource::ChannelCount()
{
    TCardOutputs *Card = this->Card();
    if (!Card)
        return std::nullopt;
    // The count is the library's number of channels, which is also the highest valid SCPI channel
    // number.
    return QString::number(Card->Channels());
}
