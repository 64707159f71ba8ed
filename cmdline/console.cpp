/*
 * Writes data to standard output, and writes messages, prompts and a rewritable progress line to
 * standard error. Each write is flushed at once, so the two streams interleave in the order of the
 * calls. Whether standard error is a terminal is decided once, at construction. When it is not,
 * the progress functions are empty, so callers must test them before calling.
 */
#include "console.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>
#include <unistd.h>

TConsole::TConsole(const QString &ProgramName)
    : FProgramName(ProgramName), FOut(stdout), FErr(stderr), FTerminal(isatty(STDERR_FILENO) == 1)
{}

void TConsole::Print(const QString &Line)
{
    FOut << Line << '\n';
    FOut.flush();
}

void TConsole::PrintJson(const QJsonValue &Value)
{
    // A value that is neither array nor object turns into an empty object document, as toObject
    // gives {} then.
    const QJsonDocument Document = Value.isArray() ? QJsonDocument(Value.toArray())
                                                   : QJsonDocument(Value.toObject());
    FOut << Document.toJson(QJsonDocument::Indented);
    FOut.flush();
}

void TConsole::Message(const QString &Text)
{
    FErr << FProgramName << ": " << Text << '\n';
    FErr.flush();
}

int TConsole::Fail(const QString &Text)
{
    Message(Text);
    return esFailure;
}

int TConsole::UsageError(const QString &Text)
{
    Message(Text);
    FErr << "Try '" << FProgramName << " --help' for more information.\n";
    FErr.flush();
    return esUsage;
}

int TConsole::Finish(int Status)
{
    FOut.flush();
    // A failed status is returned as it is; only a success becomes a failure when standard output
    // could not be written.
    if (Status != esSuccess || FOut.status() == QTextStream::Ok)
        return Status;
    return Fail(QStringLiteral("cannot write to standard output"));
}

std::function<void(int, int)> TConsole::Progress(const QString &Label)
{
    const auto Line = ProgressText();
    if (!Line)
        return {};
    return [this, Line, Label](int Done, int Total) {
        Line(QStringLiteral("%1: %2/%3").arg(Label).arg(Done).arg(Total));
        // The line is cleared on the last step, so a Total of 0 clears it on the first call.
        if (Done >= Total)
            EndProgress();
    };
}

std::function<void(const QString &)> TConsole::ProgressText()
{
    if (!FTerminal)
        return {};
    return [this](const QString &Text) {
        // The carriage return goes back to the line's start, and ESC [K erases whatever a longer
        // earlier text left behind.
        FErr << '\r' << Text << "\033[K";
        FErr.flush();
    };
}

void TConsole::EndProgress()
{
    if (!FTerminal)
        return;
    FErr << "\r\033[K";
    FErr.flush();
}

void TConsole::Prompt(const QString &Text)
{
    FErr << Text;
    FErr.flush();
}
