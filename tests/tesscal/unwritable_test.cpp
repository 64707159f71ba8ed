// A card the user cannot write: the simulated driver would keep it in memory
// (its state file read-only), so every write would seem to succeed and read
// back. Restore refuses it before touching the card and never says
// "Restored".

#include "tesscalfixture.h"

#include "driver/tessdrv.h"
#include "support/unprivileged.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <unistd.h>

namespace {

// tesscal as a user who may not write the card's state file: nobody when
// the tests run as root, who may write any file.
TRun RunUnprivileged(const QStringList &Arguments, const QString &Home)
{
    QProcess Program;
    QProcessEnvironment Environment = QProcessEnvironment::systemEnvironment();
    Environment.insert("HOME", Home);
    Environment.remove("XDG_CONFIG_HOME");
    Program.setProcessEnvironment(Environment);
    if (!StartUnprivileged(Program, TESSCAL_PROGRAM, Arguments, Home))
        return {};
    if (!Program.waitForFinished(60000) || Program.exitStatus() != QProcess::NormalExit)
        return {};
    return {Program.exitCode(), QString::fromUtf8(Program.readAllStandardOutput()),
            QString::fromUtf8(Program.readAllStandardError())};
}

TEST_F(TessCalTest, RestoreRefusesACardThisUserCannotWrite)
{
    Start({Card4});
    const QString File = Path("card0.json");
    ASSERT_EQ(Run({"backup", "0", File}).Status, 0);
    OutPortB(0xEC00 + 2, 9);
    const std::vector<uint8_t> Before = Card4Block();
    const QString State = Env->StateFile(0x6C98, 0xE800, 0xEC00);
    // Everything readable and the trace writable by the other user; the
    // card's state file writable by no one.
    const auto Open = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther
        | QFile::ExeOther;
    ASSERT_TRUE(QFile::setPermissions(Env->Dir(), Open));
    ASSERT_TRUE(QFile::setPermissions(Env->StateDir(), Open));
    ASSERT_TRUE(QFile::setPermissions(File, QFile::ReadOwner | QFile::ReadOther));
    ASSERT_TRUE(QFile::setPermissions(Env->TraceFile(),
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther
                                          | QFile::WriteOther));
    ASSERT_TRUE(QFile::setPermissions(State, QFile::ReadOwner | QFile::ReadOther));
    Env->ClearTrace();

    const TRun Restore = RunUnprivileged({"restore", File}, Env->Dir());
    EXPECT_EQ(Restore.Status, 1);
    EXPECT_EQ(Restore.Out, "");
    // The driver's own warning once, from the card list, then the refusal.
    EXPECT_EQ(Restore.Err.count("tessdrv: state file " + State + ": cannot open"), 1)
        << Restore.Err.toStdString();
    EXPECT_TRUE(Restore.Err.endsWith(
        "\ntesscal: card 0 (BASE: E800:EC00:4) cannot be written by this user (" + State
        + ": Permission denied); nothing written\n"))
        << Restore.Err.toStdString();
    EXPECT_EQ(PortCalls(), QStringList());
    EXPECT_EQ(Card4Block(), Before);
    EXPECT_FALSE(QDir(Env->StateDir() + "/backups").exists());
}

} // namespace
