#pragma once
// Starting another program of the suite by its Windows file name.
//
// "Calib.exe" names the program Calib. It is looked for in the folder of the
// running program first, then in the absolute folders of PATH. The current
// directory is never searched, not even through an empty or relative PATH
// entry, so that a program planted there cannot be started in place of ours.
// A command line whose program part holds a directory is taken only as an
// absolute path.
//
// Test seam: SetProgramFolder replaces the folder of the running program
// (QCoreApplication::applicationDirPath()) for every later search and returns
// the folder it replaced; an empty string restores the real one.
// ScopedProgramFolder does both for its lifetime.

#include <QString>
#include <QStringList>

namespace platform {

// Show commands of the old API. Here a started program opens its windows as
// it chooses itself, so the show command is accepted and not passed on.
constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_SHOWMINIMIZED = 2;
constexpr int SW_SHOWMAXIMIZED = 3;

// The folder searched first: the running program's, unless a test replaced it.
QString ProgramFolder();
QString SetProgramFolder(const QString &Folder);

class ScopedProgramFolder {
public:
    explicit ScopedProgramFolder(const QString &Folder) : Previous(SetProgramFolder(Folder)) {}
    ~ScopedProgramFolder() { SetProgramFolder(Previous); }
    ScopedProgramFolder(const ScopedProgramFolder &) = delete;
    ScopedProgramFolder &operator=(const ScopedProgramFolder &) = delete;

private:
    QString Previous;
};

// The absolute path of the program that FileName ("Larkfield.exe" or
// "Larkfield") names, searched as described above; empty when there is none.
QString FindProgram(const QString &FileName);

// Starts the program as a process of its own that outlives the caller, with
// Arguments, in the caller's working directory and environment. False when
// the program is not found or cannot be started.
bool StartProgram(const QString &FileName, const QStringList &Arguments = {});

// The old API's shape: the first word of CommandLine is the program, the rest
// its arguments (quoted as a shell would). Show is accepted and not used (see
// above). True when the program was started; nothing is shown otherwise.
bool WinExec(const QString &CommandLine, int Show);

} // namespace platform
