// tesscal: backs up, restores, compares and traces the calibration of the
// analog-output cards from the command line, and trims them with a bench
// meter, and verifies their outputs.

#include "cmdline/commandline.h"
#include "cmdline/console.h"
#include "tesscal/autocommand.h"
#include "tesscal/backupcommand.h"
#include "tesscal/diffcommand.h"
#include "tesscal/historycommand.h"
#include "tesscal/listcommand.h"
#include "tesscal/restorecommand.h"
#include "tesscal/showcommand.h"
#include "tesscal/verifycommand.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <cstring>
#include <memory>

namespace {

// A certificate is drawn with Qt Gui's fonts, which need a QGuiApplication;
// on the offscreen platform, as tesscal shows no window and must run where
// there is no display.
bool WritesCertificate(int argc, char **argv)
{
    for (int Index = 1; Index < argc; ++Index)
        if (std::strcmp(argv[Index], "--report") == 0
            || std::strncmp(argv[Index], "--report=", 9) == 0)
            return true;
    return false;
}

std::unique_ptr<QCoreApplication> MakeApplication(int &argc, char **argv)
{
    if (!WritesCertificate(argc, argv))
        return std::make_unique<QCoreApplication>(argc, argv);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return std::make_unique<QGuiApplication>(argc, argv);
}

} // namespace

int main(int argc, char **argv)
{
    const std::unique_ptr<QCoreApplication> Application = MakeApplication(argc, argv);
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
    CommandLine.Add(std::make_unique<TVerifyCommand>());
    TConsole Console("tesscal");
    return Console.Finish(CommandLine.Run(QCoreApplication::arguments(), Console));
}
