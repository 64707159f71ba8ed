// tesscal: backs up, restores, compares and traces the calibration of the
// analog-output cards from the command line, and trims them with a bench
// meter.

#include "tesscal/autocommand.h"
#include "tesscal/backupcommand.h"
#include "tesscal/commandline.h"
#include "tesscal/console.h"
#include "tesscal/diffcommand.h"
#include "tesscal/historycommand.h"
#include "tesscal/listcommand.h"
#include "tesscal/restorecommand.h"
#include "tesscal/showcommand.h"

#include <QCoreApplication>

int main(int argc, char **argv)
{
    QCoreApplication Application(argc, argv);
    QCoreApplication::setApplicationName("tesscal");
    QCoreApplication::setApplicationVersion(TESSCAL_VERSION);

    TCommandLine CommandLine;
    CommandLine.Add(std::make_unique<TListCommand>());
    CommandLine.Add(std::make_unique<TShowCommand>());
    CommandLine.Add(std::make_unique<TBackupCommand>());
    CommandLine.Add(std::make_unique<TRestoreCommand>());
    CommandLine.Add(std::make_unique<TDiffCommand>());
    CommandLine.Add(std::make_unique<THistoryCommand>());
    CommandLine.Add(std::make_unique<TAutoCommand>());
    TConsole Console;
    return Console.Finish(CommandLine.Run(QCoreApplication::arguments(), Console));
}
