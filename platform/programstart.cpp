#include "programstart.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <utility>

namespace platform {

namespace {

QString &ProgramFolderOverride()
{
    static QString Folder;
    return Folder;
}

// A Windows program name maps to the file name without ".exe".
QString LinuxProgramName(const QString &FileName)
{
    const QLatin1String Exe(".exe");
    if (FileName.endsWith(Exe, Qt::CaseInsensitive))
        return FileName.chopped(Exe.size());
    return FileName;
}

// PATH without the entries that would mean the current directory: empty
// entries, "." and every other relative folder.
QStringList AbsolutePathFolders()
{
    QStringList Folders;
    const QString Path = qEnvironmentVariable("PATH");
    for (const QString &Entry : Path.split(QDir::listSeparator(), Qt::SkipEmptyParts)) {
        if (QDir::isAbsolutePath(Entry))
            Folders << Entry;
    }
    return Folders;
}

bool IsExecutableFile(const QString &Path)
{
    const QFileInfo Info(Path);
    return Info.isFile() && Info.isExecutable();
}

} // namespace

QString ProgramFolder()
{
    const QString &Override = ProgramFolderOverride();
    return Override.isEmpty() ? QCoreApplication::applicationDirPath() : Override;
}

QString SetProgramFolder(const QString &Folder)
{
    return std::exchange(ProgramFolderOverride(), Folder);
}

QString FindProgram(const QString &FileName)
{
    const QString Name = LinuxProgramName(FileName);
    if (Name.isEmpty())
        return {};
    if (Name.contains(QLatin1Char('/'))) {
        // A relative path would be resolved against the current directory.
        if (!QDir::isAbsolutePath(Name) || !IsExecutableFile(Name))
            return {};
        return QDir::cleanPath(Name);
    }

    const QString Folder = ProgramFolder();
    // findExecutable searches the system PATH when given no folders, which
    // would let empty and relative entries back in; it is always given some.
    if (!Folder.isEmpty()) {
        const QString Beside = QStandardPaths::findExecutable(Name, {Folder});
        if (!Beside.isEmpty())
            return Beside;
    }
    const QStringList Folders = AbsolutePathFolders();
    if (Folders.isEmpty())
        return {};
    return QStandardPaths::findExecutable(Name, Folders);
}

bool StartProgram(const QString &FileName, const QStringList &Arguments)
{
    const QString Program = FindProgram(FileName);
    if (Program.isEmpty())
        return false;
    return QProcess::startDetached(Program, Arguments);
}

bool WinExec(const QString &CommandLine, int Show)
{
    Q_UNUSED(Show);
    QStringList Words = QProcess::splitCommand(CommandLine);
    if (Words.isEmpty())
        return false;
    const QString Program = Words.takeFirst();
    return StartProgram(Program, Words);
}

} // namespace platform
