/*
 * Starts a program as the user running the tests, or as uid and gid 65534 when that user is root.
 * In the root case the program and the driver library beside it are first copied into Folder/bin,
 * and a copy already there is reused. The caller's environment is kept, with LD_LIBRARY_PATH
 * pointing at the copies.
 */
#include "unprivileged.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

// The owner gets rwx and others get r-x, so the unprivileged user may enter the folder and run the
// copies; the group gets nothing.
constexpr QFile::Permissions Open = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
    | QFile::ReadOther | QFile::ExeOther;

// Program and libtessdrv.so.1 beside it, copied into Folder/bin; the copy's
// path, or empty.
QString ReachableCopy(const QString &Program, const QString &Folder)
{
    const QString Bin = Folder + "/bin";
    const QFileInfo Original(Program);
    if (!QDir().mkpath(Bin) || !QFile::setPermissions(Bin, Open))
        return {};
    // An existing copy is kept as it is, so several programs started into one Folder share one
    // copy of the library.
    for (const QString &Name : {Original.fileName(), QStringLiteral("libtessdrv.so.1")}) {
        const QString Copy = Bin + "/" + Name;
        if (!QFile::exists(Copy)
            && (!QFile::copy(Original.dir().filePath(Name), Copy)
                || !QFile::setPermissions(Copy, Open)))
            return {};
    }
    return Bin + "/" + Original.fileName();
}

} // namespace

bool StartUnprivileged(QProcess &Process, const QString &Program, const QStringList &Arguments,
                       const QString &Folder)
{
    Process.setWorkingDirectory(Folder);
    // Without root, Folder serves only as the working directory. The result is true because
    // QProcess::start reports failure later, not here.
    if (geteuid() != 0) {
        Process.start(Program, Arguments);
        return true;
    }
    const QString Copy = ReachableCopy(Program, Folder);
    EXPECT_FALSE(Copy.isEmpty()) << "cannot copy " << Program.toStdString() << " into "
                                 << Folder.toStdString();
    if (Copy.isEmpty())
        return false;
    // An empty environment means the caller set none, so the system's is taken as the base;
    // otherwise LD_LIBRARY_PATH would become the only variable.
    QProcessEnvironment Environment = Process.processEnvironment().isEmpty()
        ? QProcessEnvironment::systemEnvironment()
        : Process.processEnvironment();
    // A program's build run path names the build tree, which nobody may enter.
    Environment.insert("LD_LIBRARY_PATH", QFileInfo(Copy).path());
    Process.setProcessEnvironment(Environment);
    // setpriv sets the real and effective uid and gid to 65534 and drops supplementary groups,
    // then runs the copy with Arguments.
    Process.start("setpriv",
                  QStringList{"--reuid=65534", "--regid=65534", "--clear-groups", Copy}
                      + Arguments);
    return true;
}
