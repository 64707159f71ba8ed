#pragma once
// The simulated driver in other processes, through tessdrv_poke, and small
// file helpers for the tests that change state files under it.

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QThread>

#include <csignal>
#include <cstdio>

// A second program that holds a card: runs "w PORT VALUE" and "r PORT".
class TCardHolder {
public:
    TCardHolder()
    {
        Process.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
        Process.start(TESSDRV_POKE, {"serve"});
    }
    ~TCardHolder()
    {
        Process.closeWriteChannel();
        Process.waitForFinished(10000);
    }
    TCardHolder(const TCardHolder &) = delete;
    TCardHolder &operator=(const TCardHolder &) = delete;

    QString Ask(const QString &Command)
    {
        Process.write((Command + "\n").toLocal8Bit());
        if (!Process.waitForReadyRead(10000))
            return "no answer";
        return QString::fromLocal8Bit(Process.readLine()).trimmed();
    }
    // Standard error once the holder has ended.
    QString Messages()
    {
        Process.closeWriteChannel();
        Process.waitForFinished(10000);
        return QString::fromLocal8Bit(Process.readAllStandardError());
    }
    void Kill()
    {
        ::kill(static_cast<pid_t>(Process.processId()), SIGKILL);
        Process.waitForFinished(10000);
    }

private:
    QProcess Process;
};

// More than the driver's pause between two looks at a state file: the next
// access of a holder looks first.
inline void PastTheNextLook() { QThread::msleep(30); }

// One tessdrv_poke run; its standard output.
inline QString Poke(const QStringList &Args)
{
    QProcess Process;
    Process.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
    Process.start(TESSDRV_POKE, Args);
    Process.waitForFinished(10000);
    return QString::fromLocal8Bit(Process.readAllStandardOutput()).trimmed();
}

inline QByteArray ReadAll(const QString &File)
{
    QFile In(File);
    return In.open(QIODevice::ReadOnly) ? In.readAll() : QByteArray();
}

// Writes Bytes over the file in place (same inode), cutting it to their size.
inline bool WriteInPlace(const QString &File, const QByteArray &Bytes)
{
    QFile Out(File);
    return Out.open(QIODevice::WriteOnly | QIODevice::Truncate) && Out.write(Bytes) == Bytes.size();
}

// Puts a new file with Bytes in File's place by renaming it over (a new
// inode, as a program saving by rename does).
inline bool ReplaceByRename(const QString &File, const QByteArray &Bytes)
{
    QFile Out(File + ".other");
    if (!Out.open(QIODevice::WriteOnly) || Out.write(Bytes) != Bytes.size())
        return false;
    Out.close();
    return std::rename(QFile::encodeName(Out.fileName()).constData(),
                       QFile::encodeName(File).constData())
        == 0;
}
