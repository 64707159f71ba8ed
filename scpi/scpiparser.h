#pragma once
// The command side of a SCPI instrument: a table of command headers with
// their handlers, which an instrument of the suite fills with its own
// commands, over the common commands every IEEE 488.2 instrument answers
// (*IDN?, *RST, *CLS, *OPC, *OPC?, *WAI, *TST?, *ESR?, *ESE, *SRE, *STB?,
// *OPT?) and SYST:ERR?, SYST:VERS?, SYST:REM, SYST:LOC. A line holds
// commands separated by ';'; what they answer is joined by ';'. An unknown
// header, or parameters where none are allowed or missing where needed,
// queue their error in the instrument's queue, as real instruments do.
//
// The error queue and status registers are the instrument's, shared by its
// clients as one front panel is, unless the instrument keeps them per
// client (SetStatusPerClient): each client then reads only its own errors,
// and the handlers' Status() is the one of the client being served.

#include "scpi/scpiheader.h"
#include "scpi/scpistatus.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

class TScpiParser {
public:
    enum class TParameters { None, Optional, Required };
    // A command's answer; nullopt for a command that answers nothing, or a
    // query that failed and queued its error.
    using THandler = std::function<std::optional<QString>(const QString &Parameters)>;

    // Reset: what *RST puts back, besides the status the parser keeps.
    TScpiParser(const QString &Identity, std::function<void()> Reset);

    // A header pattern such as "[SENSe:]FUNCtion?" (see TScpiHeader). The
    // first pattern that matches a header wins.
    void Add(const QString &Pattern, TParameters Parameters, THandler Handler);

    // The commands of a line, split at ';' outside quoted strings, trimmed,
    // empty ones left out.
    static QStringList Split(const QString &Line);
    // The parameters of a command, split at ',' outside quoted strings and
    // channel lists, trimmed.
    static QStringList SplitParameters(const QString &Parameters);

    // Each client's own error queue and status registers from now on.
    void SetStatusPerClient(bool PerClient) { FPerClient = PerClient; }
    bool StatusPerClient() const { return FPerClient; }

    // One command, header and parameters.
    std::optional<QString> ExecuteOne(const QString &Command);
    // The same for a client whose own status is ClientStatus; it is used
    // only while the status is kept per client.
    std::optional<QString> ExecuteOne(const QString &Command, TScpiStatus &ClientStatus);
    // A whole line: the answers of its queries joined by ';'.
    QString Execute(const QString &Line);

    // The status the command being executed acts on.
    TScpiStatus &Status() { return *FCurrent; }
    const QString &Identity() const { return FIdentity; }

private:
    struct TCommand {
        TScpiHeader Header;
        TParameters Parameters;
        THandler Handler;
    };

    void AddCommonCommands(std::function<void()> Reset);
    // A register mask of 0..255 from *ESE or *SRE; nullopt with its error
    // queued.
    std::optional<int> Mask(const QString &Parameter);

    QString FIdentity;
    TScpiStatus FStatus;
    TScpiStatus *FCurrent = &FStatus;
    bool FPerClient = false;
    std::vector<TCommand> FCommands;
};
