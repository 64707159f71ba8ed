#include "scpiinstrument.h"

#include "boardfacts/ranges.h"
#include "boardfacts/registermap.h"

#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <cmath>
#include <span>

namespace {

// The meter's ranges, smallest first, in volts and amperes.
constexpr std::array VoltRanges{0.1, 1.0, 10.0, 100.0, 1000.0};
constexpr std::array AmpRanges{0.01, 0.1, 1.0, 3.0};
// A reading may run this far beyond its range before it is an overload.
constexpr double OverRange = 1.2;
constexpr double Counts = 1e6; // 6½ digits: a millionth of the range
constexpr const char *Overload = "+9.90000000E+37";
constexpr const char *NoReading = "+9.91000000E+37";

std::span<const double> RangesOf(TScpiInstrument::Function Of)
{
    if (Of == TScpiInstrument::Function::DcVolts)
        return VoltRanges;
    return AmpRanges;
}

QString Number(double Value) { return QString::asprintf("%+.8E", Value); }

// One node of a command header in the SCPI way: "VOLTage" matches VOLT and
// VOLTAGE in any letter case; a node in brackets may be left out.
struct TNode {
    QString Short;
    QString Long;
    bool Optional = false;
};

std::vector<TNode> Pattern(const QString &Text)
{
    std::vector<TNode> Nodes;
    TNode Node;
    const auto Finish = [&] {
        if (!Node.Long.isEmpty())
            Nodes.push_back(Node);
        Node = {};
    };
    for (const QChar C : Text) {
        if (C == ':') {
            if (!Node.Optional)
                Finish();
        } else if (C == '[') {
            Finish();
            Node.Optional = true;
        } else if (C == ']') {
            Finish();
        } else {
            Node.Long += C.toUpper();
            if (!C.isLower())
                Node.Short += C;
        }
    }
    Finish();
    return Nodes;
}

bool Matches(const QStringList &Words, size_t At, const std::vector<TNode> &Nodes, size_t Node)
{
    if (Node == Nodes.size())
        return At == static_cast<size_t>(Words.size());
    const TNode &N = Nodes[Node];
    if (At < static_cast<size_t>(Words.size())) {
        const QString Word = Words[static_cast<qsizetype>(At)].toUpper();
        if ((Word == N.Short || Word == N.Long) && Matches(Words, At + 1, Nodes, Node + 1))
            return true;
    }
    return N.Optional && Matches(Words, At, Nodes, Node + 1);
}

bool Is(const QString &Header, const char *Of)
{
    QString Text = Header;
    if (Text.startsWith(':'))
        Text.remove(0, 1);
    const QString Pat = QString::fromLatin1(Of);
    if (Text.endsWith('?') != Pat.endsWith('?'))
        return false;
    if (Text.endsWith('?'))
        Text.chop(1);
    return Matches(Text.split(':'), 0, Pattern(Pat.endsWith('?') ? Pat.chopped(1) : Pat), 0);
}

} // namespace

TScpiInstrument::TScpiInstrument(std::function<TCardReading()> Source, QObject *Parent)
    : QObject(Parent), FSource(std::move(Source))
{}

QString TScpiInstrument::Identity() const
{
    return "Tess Suite,Virtual Bench Meter (simulated),0,1.0";
}

void TScpiInstrument::SetProbe(int Channel)
{
    if (Channel == FProbe || Channel < 0)
        return;
    FProbe = Channel;
    emit ProbeMoved(Channel);
}

QString TScpiInstrument::Execute(const QString &Line)
{
    QStringList Answers;
    for (const QString &Command : Line.split(';')) {
        if (Command.trimmed().isEmpty())
            continue;
        if (std::optional<QString> Answer = ExecuteOne(Command.trimmed()))
            Answers << *Answer;
    }
    return Answers.join(';');
}

std::optional<QString> TScpiInstrument::ExecuteOne(const QString &Command)
{
    const QString Header = Command.section(QRegularExpression("\\s+"), 0, 0);
    const QString Parameter = Command.mid(Header.size()).trimmed();
    const auto NoParameter = [&] {
        if (Parameter.isEmpty())
            return true;
        PushError(-108, "Parameter not allowed");
        return false;
    };

    if (Is(Header, "*IDN?"))
        return NoParameter() ? std::optional(Identity()) : std::nullopt;
    if (Is(Header, "*RST")) {
        if (NoParameter())
            FSetting = {};
        return std::nullopt;
    }
    if (Is(Header, "*CLS")) {
        if (NoParameter())
            FErrors.clear();
        return std::nullopt;
    }
    if (Is(Header, "SYSTem:ERRor[:NEXT]?"))
        return NoParameter() ? std::optional(PopError()) : std::nullopt;
    if (Is(Header, "CONFigure:VOLTage[:DC]")) {
        Configure(Function::DcVolts, Parameter);
        return std::nullopt;
    }
    if (Is(Header, "CONFigure:CURRent[:DC]")) {
        Configure(Function::DcAmps, Parameter);
        return std::nullopt;
    }
    if (Is(Header, "CONFigure?")) {
        if (!NoParameter())
            return std::nullopt;
        const double Resolution = FSetting.Range / Counts;
        return QString("\"%1 %2,%3\"")
            .arg(FSetting.Of == Function::DcVolts ? "VOLT" : "CURR", Number(FSetting.Range),
                 Number(Resolution));
    }
    if (Is(Header, "READ?"))
        return NoParameter() ? std::optional(Measure()) : std::nullopt;
    if (Is(Header, "MEASure:VOLTage[:DC]?"))
        return Configure(Function::DcVolts, Parameter) ? std::optional(Measure()) : std::nullopt;
    if (Is(Header, "MEASure:CURRent[:DC]?"))
        return Configure(Function::DcAmps, Parameter) ? std::optional(Measure()) : std::nullopt;
    if (Is(Header, "ROUTe:CLOSe")) {
        Route(Parameter);
        return std::nullopt;
    }
    if (Is(Header, "ROUTe:CLOSe?"))
        return NoParameter() ? std::optional(QString("(@%1)").arg(FProbe + 1)) : std::nullopt;
    PushError(-113, "Undefined header");
    return std::nullopt;
}

// Range: empty, DEF or AUTO for autoranging, MIN, MAX, or a value the
// smallest range holding it is chosen for.
bool TScpiInstrument::Configure(Function Of, const QString &Parameter)
{
    const std::span<const double> Ranges = RangesOf(Of);
    TSetting Setting;
    Setting.Of = Of;
    Setting.Range = Ranges.back();
    const QString Word = Parameter.section(',', 0, 0).trimmed().toUpper();
    if (Word.isEmpty() || Word == "DEF" || Word == "DEFAULT" || Word == "AUTO") {
        Setting.Auto = true;
    } else if (Word == "MIN" || Word == "MINIMUM") {
        Setting.Auto = false;
        Setting.Range = Ranges.front();
    } else if (Word == "MAX" || Word == "MAXIMUM") {
        Setting.Auto = false;
    } else {
        bool Ok = false;
        const double Value = std::fabs(Word.toDouble(&Ok));
        if (!Ok || !std::isfinite(Value)) {
            PushError(Word.front().isLetter() ? -224 : -104,
                      Word.front().isLetter() ? "Illegal parameter value" : "Data type error");
            return false;
        }
        const auto Fits = std::find_if(Ranges.begin(), Ranges.end(),
                                       [&](double Range) { return Value <= Range * OverRange; });
        if (Fits == Ranges.end()) {
            PushError(-222, "Data out of range");
            return false;
        }
        Setting.Auto = false;
        Setting.Range = *Fits;
    }
    FSetting = Setting;
    return true;
}

QString TScpiInstrument::Measure()
{
    bool Valid = false;
    const double Value = ModelValue(Valid);
    if (!Valid) {
        PushError(-230, "Data corrupt or stale");
        return NoReading;
    }
    double Range = FSetting.Range;
    if (FSetting.Auto) {
        const std::span<const double> Ranges = RangesOf(FSetting.Of);
        const auto Fits = std::find_if(Ranges.begin(), Ranges.end(),
                                       [&](double R) { return std::fabs(Value) <= R * OverRange; });
        Range = Fits == Ranges.end() ? Ranges.back() : *Fits;
    }
    if (std::fabs(Value) > Range * OverRange)
        return Overload;
    return Number(Noisy(Value, Range / Counts));
}

double TScpiInstrument::ModelValue(bool &Valid)
{
    const TCardReading Reading = FSource();
    Valid = FProbe < static_cast<int>(Reading.Channels.size())
        && Reading.Channels[static_cast<size_t>(FProbe)].Range >= 0;
    if (!Valid)
        return 0;
    const TChannelReading &Channel = Reading.Channels[static_cast<size_t>(FProbe)];
    const bool Current = boardfacts::Ranges()[Channel.Range].Unit == boardfacts::Unit::Milliampere;
    if (Current != (FSetting.Of == Function::DcAmps))
        return 0;
    return Current ? Channel.Output / 1000.0 : Channel.Output;
}

double TScpiInstrument::Noisy(double Value, double Resolution)
{
    int Digits = 0;
    if (FNoise > 0)
        Digits = std::uniform_int_distribution<int>(-FNoise, FNoise)(FRandom);
    return (std::nearbyint(Value / Resolution) + Digits) * Resolution;
}

// The card's channels; any a card can have while its registers cannot be
// read, so a client can place the probe before the card is first used.
int TScpiInstrument::ChannelCount()
{
    const TCardReading Reading = FSource();
    return Reading.Channels.empty() ? boardfacts::MaxChannels
                                    : static_cast<int>(Reading.Channels.size());
}

// "(@N)", N from 1, one channel: the probe has one tip.
void TScpiInstrument::Route(const QString &Parameter)
{
    static const QRegularExpression List("^\\(\\s*@\\s*(\\d+)\\s*\\)$");
    if (Parameter.isEmpty()) {
        PushError(-109, "Missing parameter");
        return;
    }
    const QRegularExpressionMatch Match = List.match(Parameter);
    if (!Match.hasMatch()) {
        PushError(-102, "Syntax error");
        return;
    }
    bool Ok = false;
    const int Channel = Match.captured(1).toInt(&Ok);
    if (!Ok || Channel < 1 || Channel > ChannelCount()) {
        PushError(-222, "Data out of range");
        return;
    }
    SetProbe(Channel - 1);
}

void TScpiInstrument::PushError(int Code, const char *Text)
{
    const QString Entry = QString("%1,\"%2\"").arg(Code).arg(QString::fromLatin1(Text));
    if (static_cast<int>(FErrors.size()) < MaxErrors)
        FErrors.push_back(Entry);
    else
        FErrors.back() = "-350,\"Queue overflow\"";
}

QString TScpiInstrument::PopError()
{
    if (FErrors.empty())
        return "+0,\"No error\"";
    QString Entry = FErrors.front();
    FErrors.pop_front();
    return Entry;
}
