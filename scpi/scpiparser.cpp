/*
 * Holds a table of header patterns, each with its parameter rule and handler; the common commands
 * are entered first, so they win over any later pattern for the same header. Execute cuts a line
 * at ';' and joins its answers. ExecuteOne separates header from parameters at the first
 * whitespace, checks the first matching entry's rule and calls its handler. Errors go to Status():
 * the shared status, or a client's own for the length of one call.
 */
#include "scpiparser.h"

#include <QRegularExpression>
#include <QScopedValueRollback>

#include <cmath>

namespace {

// Splits at Separator where it is outside quotes ('...' or "...") and,
// when asked, outside parentheses (channel lists).
QStringList SplitOutside(const QString &Text, QChar Separator, bool Parentheses)
{
    // Quote marks and parentheses stay in the parts. A quote closes only at its own kind, so an
    // apostrophe inside double quotes opens nothing: "a;b";*CLS gives "a;b" and *CLS.
    QStringList Parts;
    QString Part;
    QChar Quote;
    int Depth = 0;
    for (const QChar C : Text) {
        if (!Quote.isNull()) {
            if (C == Quote)
                Quote = QChar();
        } else if (C == '"' || C == '\'') {
            Quote = C;
        } else if (Parentheses && C == '(') {
            ++Depth;
        } else if (Parentheses && C == ')' && Depth > 0) {
            --Depth;
        } else if (C == Separator && Depth == 0) {
            Parts << Part.trimmed();
            Part.clear();
            continue;
        }
        Part += C;
    }
    // The last part is always appended, so empty text or a trailing separator yields an empty
    // part.
    Parts << Part.trimmed();
    return Parts;
}

// A '+' before the number, as in +32.
QString Register(int Value) { return '+' + QString::number(Value); }

} // namespace

TScpiParser::TScpiParser(const QString &Identity, std::function<void()> Reset) : FIdentity(Identity)
{
    AddCommonCommands(std::move(Reset));
}

void TScpiParser::Add(const QString &Pattern, TParameters Parameters, THandler Handler)
{
    FCommands.push_back({TScpiHeader(Pattern), Parameters, std::move(Handler)});
}

QStringList TScpiParser::Split(const QString &Line)
{
    QStringList Commands = SplitOutside(Line, ';', false);
    // A;;B; thus runs A and B only.
    Commands.removeAll(QString());
    return Commands;
}

QStringList TScpiParser::SplitParameters(const QString &Parameters)
{
    // Without this, empty parameters would give one empty entry instead of none.
    if (Parameters.trimmed().isEmpty())
        return {};
    return SplitOutside(Parameters, ',', true);
}

std::optional<QString> TScpiParser::ExecuteOne(const QString &Command, TScpiStatus &ClientStatus)
{
    if (!FPerClient)
        return ExecuteOne(Command);
    // The rollback restores FCurrent on return or when a handler throws, so later calls without a
    // client act on the shared status again.
    const QScopedValueRollback Current(FCurrent, &ClientStatus);
    return ExecuteOne(Command);
}

std::optional<QString> TScpiParser::ExecuteOne(const QString &Command)
{
    static const QRegularExpression Space("\\s");
    // "CONF:VOLT:DC 10" gives header CONF:VOLT:DC and parameters 10; the header is split once for
    // all patterns.
    const qsizetype End = Command.indexOf(Space);
    const QString Header = End < 0 ? Command : Command.left(End);
    const QString Parameters = End < 0 ? QString() : Command.mid(End).trimmed();
    bool Query = false;
    const QStringList Words = TScpiHeader::Split(Header, Query);
    for (const TCommand &Entry : FCommands) {
        if (!Entry.Header.Matches(Words, Query))
            continue;
        // Optional parameters pass both checks. Only the first matching entry is tried, so a rule
        // failure here is final.
        if (Entry.Parameters == TParameters::None && !Parameters.isEmpty()) {
            Status().PushError(-108, "Parameter not allowed");
            return std::nullopt;
        }
        if (Entry.Parameters == TParameters::Required && Parameters.isEmpty()) {
            Status().PushError(-109, "Missing parameter");
            return std::nullopt;
        }
        return Entry.Handler(Parameters);
    }
    Status().PushError(-113, "Undefined header");
    return std::nullopt;
}

QString TScpiParser::Execute(const QString &Line)
{
    QStringList Answers;
    for (const QString &Command : Split(Line))
        if (std::optional<QString> Answer = ExecuteOne(Command))
            Answers << *Answer;
    return Answers.join(';');
}

void TScpiParser::AddCommonCommands(std::function<void()> Reset)
{
    using P = TParameters;
    // Wraps an action as a handler that ignores its parameters and answers nothing.
    const auto Nothing = [](auto Action) {
        return [Action](const QString &) -> std::optional<QString> {
            Action();
            return std::nullopt;
        };
    };
    const auto Answer = [](auto Text) {
        return [Text](const QString &) -> std::optional<QString> { return Text(); };
    };
    Add("*IDN?", P::None, Answer([this] { return FIdentity; }));
    Add("*RST", P::None, Nothing(std::move(Reset)));
    Add("*CLS", P::None, Nothing([this] { Status().Clear(); }));
    // Every command completes before the next is read.
    Add("*OPC", P::None, Nothing([this] { Status().SetEvents(TScpiStatus::OperationComplete); }));
    Add("*OPC?", P::None, Answer([] { return QString("1"); }));
    Add("*WAI", P::None, Nothing([] {}));
    Add("*TST?", P::None, Answer([] { return QString("+0"); }));
    Add("*OPT?", P::None, Answer([] { return QString("0"); }));
    Add("*ESR?", P::None, Answer([this] { return Register(Status().TakeEvents()); }));
    Add("*ESE?", P::None, Answer([this] { return Register(Status().EventEnable()); }));
    Add("*ESE", P::Required, [this](const QString &Parameter) -> std::optional<QString> {
        // On a bad mask, Mask has queued the error and the register stays as it was.
        if (const std::optional<int> Value = Mask(Parameter))
            Status().SetEventEnable(*Value);
        return std::nullopt;
    });
    Add("*SRE?", P::None, Answer([this] { return Register(Status().ServiceEnable()); }));
    Add("*SRE", P::Required, [this](const QString &Parameter) -> std::optional<QString> {
        if (const std::optional<int> Value = Mask(Parameter))
            Status().SetServiceEnable(*Value);
        return std::nullopt;
    });
    Add("*STB?", P::None, Answer([this] { return Register(Status().StatusByte()); }));
    Add("SYSTem:ERRor[:NEXT]?", P::None, Answer([this] { return Status().PopError(); }));
    Add("SYSTem:VERSion?", P::None, Answer([] { return QString("1999.0"); }));
    // No front panel to lock or free.
    Add("SYSTem:REMote", P::None, Nothing([] {}));
    Add("SYSTem:LOCal", P::None, Nothing([] {}));
}

std::optional<int> TScpiParser::Mask(const QString &Parameter)
{
    bool Ok = false;
    // Read as a number, so 32, 32.0 and 3.2E1 all give 32. The range is checked before rounding:
    // 255.4 gives 255, while 255.6 fails.
    const double Value = Parameter.toDouble(&Ok);
    if (!Ok) {
        Status().PushError(-104, "Data type error");
        return std::nullopt;
    }
    if (Value < 0 || Value > 255) {
        Status().PushError(-222, "Data out of range");
        return std::nullopt;
    }
    return static_cast<int>(std::lround(Value));
}
