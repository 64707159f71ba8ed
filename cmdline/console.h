#pragma once
// Where a command-line program speaks: data on standard output (as text, or
// as JSON with --json), messages on standard error under the program's name,
// and a progress line on standard error only while that is a terminal.

#include <QJsonValue>
#include <QString>
#include <QTextStream>

#include <functional>

enum TExitStatus {
    esSuccess = 0,
    esFailure = 1, // a failure the program reports
    esUsage = 2,   // the command line is wrong
};

class TConsole {
public:
    explicit TConsole(const QString &ProgramName);

    bool Json() const { return FJson; }
    void SetJson(bool Json) { FJson = Json; }

    // Data: one line of text, or a whole JSON document.
    void Print(const QString &Line);
    void PrintJson(const QJsonValue &Value);
    // A message on standard error, "PROGRAM: " first.
    void Message(const QString &Text);
    // The message, and the status to exit with.
    int Fail(const QString &Text);
    int UsageError(const QString &Text);
    // Status, or a failure when standard output could not be written (a
    // full disk): output that was lost is no success.
    int Finish(int Status);

    // "Reading card 0: 56/240" on one line that is rewritten, and cleared
    // at the end; nothing when standard error is no terminal.
    std::function<void(int Done, int Total)> Progress(const QString &Label);
    // The same line with any text; EndProgress clears it, before a prompt or
    // a message that must start a line of its own.
    std::function<void(const QString &Text)> ProgressText();
    void EndProgress();
    // Text on standard error that waits on the same line, as a prompt does.
    void Prompt(const QString &Text);

private:
    QString FProgramName;
    QTextStream FOut;
    QTextStream FErr;
    bool FJson = false;
    bool FTerminal;
};
