// tesscal: backs up, restores, compares and traces the calibration of the
// analog-output cards from the command line, and trims them with a bench
// meter.

#include "cmdline/commandline.h"
#include "cmdline/console.h"
#include "tesscal/autocommand.h"
#include "tesscal/backupcommand.h"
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

    TCommandLine CommandLine(
        {"tesscal", TESSCAL_VERSION,
         "Back up, restore, compare and trace the calibration of the analog-output cards.",
         "CARD is a card's index as 'tesscal list' prints it, or its two addresses as Calib shows "
         "them (E800:EC00). Backups, and the history of every code Calib or tesscal changed, are "
         "kept in the driver's state folder: TESSDRV_STATE_DIR, else $XDG_STATE_HOME/tessdrv, "
         "else ~/.local/state/tessdrv."});
    CommandLine.Add(std::make_unique<TListCommand>());
    CommandLine.Add(std::make_unique<TShowCommand>());
    CommandLine.Add(std::make_unique<TBackupCommand>());
    CommandLine.Add(std::make_unique<TRestoreCommand>());
    CommandLine.Add(std::make_unique<TDiffCommand>());
    CommandLine.Add(std::make_unique<THistoryCommand>());
    CommandLine.Add(std::make_unique<TAutoCommand>());
    TConsole Console("tesscal");
    return Console.Finish(CommandLine.Run(QCoreApplication::arguments(), Console));
}
