/*
 * Defines and reads the verify options. Options lists --points, --tolerance and --report, then one
 * text option for each FieldOptions entry. Read checks each option and gathers them into a
 * TVerifyOptions. It stops at the first usage error, with that error's status left in Status.
 * Certificate fields are stored under their Key; of the five, only meter-due's Key, meterDue,
 * differs from its option name.
 */
#include "verifyoptions.h"

#include "verify/verifyrun.h"

#include <array>

namespace {

const QString PointsOption = QStringLiteral("points");
const QString ToleranceOption = QStringLiteral("tolerance");
const QString ReportOption = QStringLiteral("report");

// Option is the command-line name, and Key is the name the value is stored under in Fields.
struct TField {
    const char *Option;
    const char *Key;
    const char *Description;
};

constexpr std::array<TField, 5> FieldOptions{{
    {"asset", "asset", "The card's asset number, for the certificate."},
    {"operator", "operator", "Who verified, for the certificate."},
    {"certificate", "certificate", "The certificate's number."},
    {"temperature", "temperature", "The room's temperature, e.g. 23C, for the certificate."},
    {"meter-due", "meterDue", "When the meter's own calibration is due, for the certificate."},
}};

// A field is printed in a PDF and quoted in messages: a control character
// would act on a terminal, and a field of pages would break the layout.
bool FieldIsText(const QString &Value)
{
    // Counted in UTF-16 units, since that is what QString::size gives.
    if (Value.size() > 200)
        return false;
    // Other_Control covers the C0 and C1 controls, such as newline, tab and escape.
    for (const QChar Char : Value)
        if (Char.category() == QChar::Other_Control)
            return false;
    return true;
}

} // namespace

QList<QCommandLineOption> TVerifyOptions::Options()
{
    QList<QCommandLineOption> Options{
        {PointsOption,
         QStringLiteral("Values verified a channel, spread evenly over its range, both ends "
                        "included (11)."),
         QStringLiteral("N"), QStringLiteral("11")},
        {ToleranceOption,
         QStringLiteral("How far a reading may be off its value: codes (2, 2LSB) or a value with "
                        "its unit (2mV, 0.01mA, 5uA). 2 codes by default."),
         QStringLiteral("T"), QStringLiteral("2")},
        {ReportOption,
         QStringLiteral("Write a PDF certificate to FILE; 'auto' puts it in reports/ of the "
                        "driver's state folder."),
         QStringLiteral("FILE")},
    };
    for (const TField &Field : FieldOptions)
        Options.append({QString::fromUtf8(Field.Option), QString::fromUtf8(Field.Description),
                        QStringLiteral("TEXT")});
    return Options;
}

std::optional<TVerifyOptions> TVerifyOptions::Read(const QCommandLineParser &Parser,
                                                   TConsole &Console, int &Status)
{
    // Sets Status and yields no options, so each failed check is one return.
    const auto Usage = [&](const QString &Problem) -> std::optional<TVerifyOptions> {
        Status = Console.UsageError(Problem);
        return std::nullopt;
    };
    TVerifyOptions Options;
    bool Ok = false;
    // Without the option the default "11" applies. A non-number fails toInt. A count of 1 cannot
    // hold both ends of the range, so 2 is the least accepted.
    Options.Points = Parser.value(PointsOption).toInt(&Ok);
    if (!Ok || Options.Points < 2 || Options.Points > TVerifyRun::MaxPoints)
        return Usage(QStringLiteral("--points takes a count of 2..%1").arg(TVerifyRun::MaxPoints));
    QString Problem;
    const std::optional<TVerifyTolerance> Tolerance = TVerifyTolerance::Parse(
        Parser.value(ToleranceOption), Problem);
    if (!Tolerance)
        return Usage(Problem);
    Options.Tolerance = *Tolerance;
    // --report given as an empty value is refused; when the option is unset, Report stays empty.
    if (Parser.isSet(ReportOption)) {
        Options.Report = Parser.value(ReportOption);
        if (Options.Report.isEmpty())
            return Usage(QStringLiteral("--report takes a file name, or 'auto' for the state "
                                        "folder"));
    }
    for (const TField &Field : FieldOptions) {
        const QString Name = QString::fromUtf8(Field.Option);
        // Unset fields are left out of Fields rather than stored empty.
        if (!Parser.isSet(Name))
            continue;
        const QString Value = Parser.value(Name);
        if (!FieldIsText(Value))
            return Usage(QStringLiteral("--%1 takes text of at most 200 characters without "
                                        "control characters")
                             .arg(Name));
        Options.Fields.insert(QString::fromUtf8(Field.Key), Value);
    }
    return Options;
}
