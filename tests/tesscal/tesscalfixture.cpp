/*
 * Helpers for the TessCalTest fixture. Start builds a private SimDriverEnv, which Path, PortCalls,
 * PortWrites and Card4Block all need before their first use. Run starts tesscal as a child process
 * with extra environment entries and returns its exit code and decoded output. The trace filters
 * pick driver port calls, and the file and JSON helpers read and write test files.
 */
#include "tesscalfixture.h"

#include "backupjson.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QRegularExpression>

void TessCalTest::Start(const QStringList &Cards)
{
    // The previous environment is destroyed before the new one is built, so the two never exist at
    // once.
    Env.reset();
    Env = std::make_unique<SimDriverEnv>(Cards);
}

TRun TessCalTest::Run(const QStringList &Arguments, const QStringList &Environment,
                      const QString &OutputFile) const
{
    QProcess Program;
    QProcessEnvironment System = QProcessEnvironment::systemEnvironment();
    // Each entry is split at its first '=': "A=b=c" sets A to "b=c", and an entry without '=' sets
    // an empty value.
    for (const QString &Entry : Environment)
        System.insert(Entry.section('=', 0, 0), Entry.section('=', 1));
    Program.setProcessEnvironment(System);
    if (!OutputFile.isEmpty())
        Program.setStandardOutputFile(OutputFile);
    Program.start(TESSCAL_PROGRAM, Arguments);
    // A run past 60 s or one that crashed returns a default TRun with Status -1, so checks for 0
    // or 1 fail.
    if (!Program.waitForFinished(60000) || Program.exitStatus() != QProcess::NormalExit)
        return {};
    return {Program.exitCode(), QString::fromUtf8(Program.readAllStandardOutput()),
            QString::fromUtf8(Program.readAllStandardError())};
}

QStringList TessCalTest::PortCalls() const
{
    return Env->TraceCalls().filter(QRegularExpression("^(In|Out)Port"));
}

QStringList TessCalTest::PortWrites() const
{
    return Env->TraceCalls().filter(QRegularExpression("^OutPort"));
}

QByteArray TessCalTest::ReadFile(const QString &Path)
{
    QFile File(Path);
    // A file that cannot be opened reads as empty, just like an empty file.
    return File.open(QIODevice::ReadOnly) ? File.readAll() : QByteArray();
}

void TessCalTest::WriteFile(const QString &Path, const QByteArray &Bytes)
{
    QFile File(Path);
    ASSERT_TRUE(File.open(QIODevice::WriteOnly | QIODevice::Truncate)) << Path.toStdString();
    File.write(Bytes);
}

QJsonObject TessCalTest::ReadJson(const QString &Text)
{
    return QJsonDocument::fromJson(Text.toUtf8()).object();
}

QJsonObject TessCalTest::Backup(uint32_t DeviceID, uint32_t Base, uint32_t CalBase,
                                const char *Model, int Channels)
{
    return BackupJson(DeviceID, Base, CalBase, Model, Channels);
}
