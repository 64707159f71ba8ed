#include "scpiinstrument.h"

#include "boardfacts/ranges.h"
#include "boardfacts/registermap.h"

#include "scpi/scpiheader.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <span>

namespace {

using P = TScpiParser::TParameters;

// The meter's ranges, smallest first, in volts and amperes, and the range
// each function starts on after *RST (autoranging from there).
constexpr std::array VoltRanges{0.1, 1.0, 10.0, 100.0, 1000.0};
constexpr std::array AmpRanges{0.01, 0.1, 1.0, 3.0};
constexpr double ResetVoltRange = 10;
constexpr double ResetAmpRange = 1;
// Integration times in power-line cycles, as the meter offers them.
constexpr std::array NplcSteps{0.02, 0.2, 1.0, 10.0, 100.0};
constexpr double ResetNplc = 10;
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

// A quoted string parameter without its quotes; unquoted text as it is.
QString Unquoted(const QString &Text)
{
    if (Text.size() >= 2 && (Text.front() == '"' || Text.front() == '\'')
        && Text.back() == Text.front())
        return Text.mid(1, Text.size() - 2);
    return Text;
}

bool IsChannelList(const QString &Parameter) { return Parameter.startsWith('('); }

} // namespace

TScpiInstrument::TScpiInstrument(std::function<TCardReading()> Source, QObject *Parent)
    : QObject(Parent), FSource(std::move(Source)), FParser(Identity(), [this] { Reset(); })
{
    Reset();
    AddMeasureCommands();
    AddSenseCommands(Function::DcVolts, "VOLTage[:DC]");
    AddSenseCommands(Function::DcAmps, "CURRent[:DC]");
    AddRouteCommands();
}

QString TScpiInstrument::Identity() { return "Tess Suite,Virtual Bench Meter (simulated),0,1.0"; }

void TScpiInstrument::SetProbe(int Channel)
{
    if (Channel == FProbe || Channel < 0)
        return;
    FProbe = Channel;
    emit ProbeMoved(Channel);
}

// *RST: DC volts, autoranging, 10 PLC; the probe stays where it is, as a
// scanner's wiring does.
void TScpiInstrument::Reset()
{
    FFunction = Function::DcVolts;
    Setting(Function::DcVolts) = {true, ResetVoltRange, ResetNplc};
    Setting(Function::DcAmps) = {true, ResetAmpRange, ResetNplc};
    FInitiated.reset();
}

void TScpiInstrument::AddMeasureCommands()
{
    const auto Command = [](auto Action) {
        return [Action](const QString &Parameters) -> TAnswer {
            Action(Parameters);
            return std::nullopt;
        };
    };
    const auto Measured = [this](Function Of) {
        return [this, Of](const QString &Parameters) -> TAnswer {
            if (!Configure(Of, Parameters))
                return std::nullopt;
            return Measure();
        };
    };
    FParser.Add("CONFigure:VOLTage[:DC]", P::Optional,
                Command([this](const QString &Ps) { Configure(Function::DcVolts, Ps); }));
    FParser.Add("CONFigure:CURRent[:DC]", P::Optional,
                Command([this](const QString &Ps) { Configure(Function::DcAmps, Ps); }));
    FParser.Add("CONFigure?", P::None,
                [this](const QString &) -> TAnswer { return Configuration(); });
    FParser.Add("MEASure:VOLTage[:DC]?", P::Optional, Measured(Function::DcVolts));
    FParser.Add("MEASure:CURRent[:DC]?", P::Optional, Measured(Function::DcAmps));
    FParser.Add("READ?", P::None, [this](const QString &) -> TAnswer { return Measure(); });
    FParser.Add("INITiate[:IMMediate]", P::None,
                Command([this](const QString &) { FInitiated = Measure(); }));
    FParser.Add("FETCh?", P::None, [this](const QString &) -> TAnswer {
        if (FInitiated)
            return FInitiated;
        FParser.Status().PushError(-230, "Data corrupt or stale");
        return NoReading;
    });
    FParser.Add("[SENSe:]FUNCtion[:ON]", P::Required,
                Command([this](const QString &Ps) { SetFunction(Ps); }));
    FParser.Add("[SENSe:]FUNCtion[:ON]?", P::None, [this](const QString &) -> TAnswer {
        return FFunction == Function::DcVolts ? "\"VOLT\"" : "\"CURR\"";
    });
}

// [SENSe:]VOLTage[:DC]:RANGe, its AUTO and NPLCycles, and their queries.
void TScpiInstrument::AddSenseCommands(Function Of, const QString &Node)
{
    const QString Root = "[SENSe:]" + Node;
    FParser.Add(Root + ":RANGe", P::Required, [this, Of](const QString &Parameter) -> TAnswer {
        if (const std::optional<TSetting> Ranged = ParseRange(Of, Parameter, Setting(Of))) {
            Setting(Of) = *Ranged;
            FInitiated.reset();
        }
        return std::nullopt;
    });
    FParser.Add(Root + ":RANGe?", P::None,
                [this, Of](const QString &) -> TAnswer { return Number(RangeInUse(Of)); });
    FParser.Add(Root + ":RANGe:AUTO", P::Required, [this, Of](const QString &Parameter) -> TAnswer {
        SetAutoRange(Of, Parameter);
        return std::nullopt;
    });
    FParser.Add(Root + ":RANGe:AUTO?", P::None,
                [this, Of](const QString &) -> TAnswer { return Setting(Of).Auto ? "1" : "0"; });
    FParser.Add(Root + ":NPLCycles", P::Required, [this, Of](const QString &Parameter) -> TAnswer {
        SetNplc(Of, Parameter);
        return std::nullopt;
    });
    FParser.Add(Root + ":NPLCycles?", P::None,
                [this, Of](const QString &) -> TAnswer { return Number(Setting(Of).Nplc); });
    // Readings always have 6½ digits: a resolution asked for is accepted,
    // and the query tells the one the readings have.
    FParser.Add(Root + ":RESolution", P::Required, [this](const QString &Parameter) -> TAnswer {
        CheckResolution(Parameter);
        return std::nullopt;
    });
    FParser.Add(Root + ":RESolution?", P::None,
                [this, Of](const QString &) -> TAnswer { return Number(RangeInUse(Of) / Counts); });
}

void TScpiInstrument::AddRouteCommands()
{
    FParser.Add("ROUTe:CLOSe", P::Required, [this](const QString &List) -> TAnswer {
        Route(List, true);
        return std::nullopt;
    });
    FParser.Add("ROUTe:CLOSe?", P::None,
                [this](const QString &) -> TAnswer { return QString("(@%1)").arg(FProbe + 1); });
    // The probe has one tip and stays on its channel until it is closed
    // elsewhere; opening a channel is accepted for scripts that open before
    // they close.
    FParser.Add("ROUTe:OPEN", P::Optional, [this](const QString &List) -> TAnswer {
        if (!List.isEmpty())
            Route(List, false);
        return std::nullopt;
    });
}

// CONF and MEAS: [range[,resolution]][,(@channel)]. The resolution is
// accepted; readings always have 6½ digits.
bool TScpiInstrument::Configure(Function Of, const QString &Parameters)
{
    QStringList Words = TScpiParser::SplitParameters(Parameters);
    if (!Words.isEmpty() && IsChannelList(Words.back())) {
        if (!Route(Words.takeLast(), true))
            return false;
    }
    if (Words.size() > 2) {
        FParser.Status().PushError(-108, "Parameter not allowed");
        return false;
    }
    TSetting Ranged = Setting(Of);
    Ranged.Auto = true;
    const std::optional<TSetting> Chosen = ParseRange(
        Of, Words.isEmpty() ? QString() : Words.front(), Ranged);
    if (!Chosen)
        return false;
    FFunction = Of;
    Setting(Of) = *Chosen;
    FInitiated.reset();
    return true;
}

// Empty, DEF or AUTO for autoranging, MIN, MAX, or a value the smallest
// range holding it is chosen for. nullopt with its error queued.
std::optional<TScpiInstrument::TSetting>
TScpiInstrument::ParseRange(Function Of, const QString &Parameter, TSetting Setting)
{
    const std::span<const double> Ranges = RangesOf(Of);
    const QString Word = Parameter.trimmed().toUpper();
    if (Word.isEmpty() || Word == "DEF" || Word == "DEFAULT" || Word == "AUTO") {
        Setting.Auto = true;
        return Setting;
    }
    Setting.Auto = false;
    if (Word == "MIN" || Word == "MINIMUM") {
        Setting.Range = Ranges.front();
        return Setting;
    }
    if (Word == "MAX" || Word == "MAXIMUM") {
        Setting.Range = Ranges.back();
        return Setting;
    }
    bool Ok = false;
    const double Value = std::fabs(Word.toDouble(&Ok));
    if (!Ok || !std::isfinite(Value)) {
        if (Word.front().isLetter())
            FParser.Status().PushError(-224, "Illegal parameter value");
        else
            FParser.Status().PushError(-104, "Data type error");
        return std::nullopt;
    }
    const auto Fits = std::find_if(Ranges.begin(), Ranges.end(),
                                   [&](double Range) { return Value <= Range * OverRange; });
    if (Fits == Ranges.end()) {
        FParser.Status().PushError(-222, "Data out of range");
        return std::nullopt;
    }
    Setting.Range = *Fits;
    return Setting;
}

// FUNC "VOLT:DC" or "CURR:DC", the :DC and the quotes optional.
bool TScpiInstrument::SetFunction(const QString &Parameter)
{
    const QString Name = Unquoted(Parameter.trimmed());
    std::optional<Function> Of;
    if (TScpiHeader("VOLTage[:DC]").Matches(Name))
        Of = Function::DcVolts;
    else if (TScpiHeader("CURRent[:DC]").Matches(Name))
        Of = Function::DcAmps;
    if (!Of) {
        FParser.Status().PushError(-224, "Illegal parameter value");
        return false;
    }
    FFunction = *Of;
    FInitiated.reset();
    return true;
}

// The smallest integration time of the meter's that is at least the one
// asked for.
bool TScpiInstrument::SetNplc(Function Of, const QString &Parameter)
{
    const QString Word = Parameter.trimmed().toUpper();
    double Wanted = 0;
    if (Word == "MIN" || Word == "MINIMUM") {
        Wanted = NplcSteps.front();
    } else if (Word == "MAX" || Word == "MAXIMUM") {
        Wanted = NplcSteps.back();
    } else if (Word == "DEF" || Word == "DEFAULT") {
        Wanted = ResetNplc;
    } else {
        bool Ok = false;
        Wanted = Word.toDouble(&Ok);
        if (!Ok || !std::isfinite(Wanted)) {
            FParser.Status().PushError(-104, "Data type error");
            return false;
        }
    }
    const auto Step = std::find_if(NplcSteps.begin(), NplcSteps.end(),
                                   [&](double Nplc) { return Wanted <= Nplc * (1 + 1e-9); });
    if (Wanted <= 0 || Step == NplcSteps.end()) {
        FParser.Status().PushError(-222, "Data out of range");
        return false;
    }
    Setting(Of).Nplc = *Step;
    return true;
}

// A resolution: MIN, MAX, DEF or a positive number.
bool TScpiInstrument::CheckResolution(const QString &Parameter)
{
    const QString Word = Parameter.trimmed().toUpper();
    if (Word == "MIN" || Word == "MINIMUM" || Word == "MAX" || Word == "MAXIMUM" || Word == "DEF"
        || Word == "DEFAULT")
        return true;
    bool Ok = false;
    const double Value = Word.toDouble(&Ok);
    if (!Ok || !std::isfinite(Value)) {
        FParser.Status().PushError(-104, "Data type error");
        return false;
    }
    if (Value <= 0) {
        FParser.Status().PushError(-222, "Data out of range");
        return false;
    }
    return true;
}

// RANG:AUTO ON|OFF|1|0|ONCE; off keeps the range autoranging is on now.
bool TScpiInstrument::SetAutoRange(Function Of, const QString &Parameter)
{
    const QString Word = Parameter.trimmed().toUpper();
    if (Word == "ON" || Word == "1") {
        Setting(Of).Auto = true;
    } else if (Word == "OFF" || Word == "0" || Word == "ONCE") {
        Setting(Of).Range = RangeInUse(Of);
        Setting(Of).Auto = false;
    } else {
        FParser.Status().PushError(-224, "Illegal parameter value");
        return false;
    }
    FInitiated.reset();
    return true;
}

// The range a reading would be taken on now: autoranging picks it from the
// probed value; without one it stays where it last was.
double TScpiInstrument::RangeInUse(Function Of)
{
    TSetting &Chosen = Setting(Of);
    if (Chosen.Auto && Of == FFunction)
        if (const std::optional<double> Value = ModelValue())
            Chosen.Range = AutoRange(Of, *Value);
    return Chosen.Range;
}

// "VOLT +1.00000000E+01,+1.00000000E-05": the range and resolution the
// readings have.
QString TScpiInstrument::Configuration()
{
    const double Range = RangeInUse(FFunction);
    return QString("\"%1 %2,%3\"")
        .arg(FFunction == Function::DcVolts ? "VOLT" : "CURR", Number(Range),
             Number(Range / Counts));
}

QString TScpiInstrument::Measure()
{
    const std::optional<double> Value = ModelValue();
    if (!Value) {
        FParser.Status().PushError(-230, "Data corrupt or stale");
        return NoReading;
    }
    TSetting &Chosen = Setting(FFunction);
    if (Chosen.Auto)
        Chosen.Range = AutoRange(FFunction, *Value);
    if (std::fabs(*Value) > Chosen.Range * OverRange)
        return Overload;
    return Number(Noisy(*Value, Chosen.Range / Counts));
}

// The probed channel's output in the function measured; nullopt when the
// channel has no range or the card cannot be read.
std::optional<double> TScpiInstrument::ModelValue()
{
    const TCardReading Reading = FSource();
    if (FProbe >= static_cast<int>(Reading.Channels.size())
        || Reading.Channels[static_cast<size_t>(FProbe)].Range < 0)
        return std::nullopt;
    const TChannelReading &Channel = Reading.Channels[static_cast<size_t>(FProbe)];
    const bool Current = boardfacts::Ranges()[Channel.Range].Unit == boardfacts::Unit::Milliampere;
    if (Current != (FFunction == Function::DcAmps))
        return 0.0;
    return Current ? Channel.Output / 1000.0 : Channel.Output;
}

double TScpiInstrument::AutoRange(Function Of, double Value) const
{
    const std::span<const double> Ranges = RangesOf(Of);
    const auto Fits = std::find_if(Ranges.begin(), Ranges.end(),
                                   [&](double R) { return std::fabs(Value) <= R * OverRange; });
    return Fits == Ranges.end() ? Ranges.back() : *Fits;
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

// "(@N)", N from 1, one channel: the probe has one tip. Move: put the probe
// there; else only check the list. False with its error queued.
bool TScpiInstrument::Route(const QString &List, bool Move)
{
    static const QRegularExpression One("^\\(\\s*@\\s*(\\d+)\\s*\\)$");
    const QRegularExpressionMatch Match = One.match(List.trimmed());
    if (!Match.hasMatch()) {
        FParser.Status().PushError(-102, "Syntax error");
        return false;
    }
    bool Ok = false;
    const int Channel = Match.captured(1).toInt(&Ok);
    if (!Ok || Channel < 1 || Channel > ChannelCount()) {
        FParser.Status().PushError(-222, "Data out of range");
        return false;
    }
    if (Move)
        SetProbe(Channel - 1);
    return true;
}
