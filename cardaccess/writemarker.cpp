#include "writemarker.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A marker is a few hundred bytes; more is read no further.
constexpr qint64 MaxMarkerSize = 64 * 1024;

QString SystemError() { return QString::fromLocal8Bit(strerror(errno)); }

// Text from the file goes into messages: a terminal would act on an escape
// sequence in it.
QString Printable(QString Text)
{
    std::replace_if(
        Text.begin(), Text.end(), [](QChar C) { return C.category() == QChar::Other_Control; },
        QChar('?'));
    return Text;
}

bool WriteAll(int Handle, const QByteArray &Bytes)
{
    qsizetype Done = 0;
    while (Done < Bytes.size()) {
        const ssize_t Count = ::write(Handle, Bytes.constData() + Done,
                                      static_cast<size_t>(Bytes.size() - Done));
        if (Count < 0 && errno == EINTR)
            continue;
        if (Count <= 0)
            return false;
        Done += Count;
    }
    return true;
}

} // namespace

TWriteMarker::TInfo TWriteMarker::Now(const QString &Program, const QString &Backup)
{
    return {Program, QCoreApplication::applicationPid(), QDateTime::currentDateTimeUtc(), Backup};
}

bool TWriteMarker::Place(const TInfo &Info, QString *Error) const
{
    if (FPath.isEmpty()) {
        *Error = QStringLiteral("no state folder can be named (set TESSDRV_STATE_DIR or HOME)");
        return false;
    }
    const QString Folder = QFileInfo(FPath).path();
    if (!QDir().mkpath(Folder)) {
        *Error = QStringLiteral("cannot make the folder %1").arg(Folder);
        return false;
    }
    const QByteArray Json = QJsonDocument(
                                QJsonObject{{"program", Info.Program},
                                            {"pid", Info.Pid},
                                            {"time", Info.Time.toString(Qt::ISODateWithMs)},
                                            {"backup", Info.Backup}})
                                .toJson(QJsonDocument::Compact)
        + '\n';
    const QByteArray Private = QFile::encodeName(
        FPath + ".new." + QString::number(QCoreApplication::applicationPid()));
    // A name of this process's number can only be left by a killed process
    // that had the same number.
    ::unlink(Private.constData());
    const int Handle = ::open(Private.constData(),
                              O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (Handle < 0) {
        *Error
            = QStringLiteral("cannot make %1: %2").arg(QFile::decodeName(Private), SystemError());
        return false;
    }
    const bool Written = WriteAll(Handle, Json) && ::fsync(Handle) == 0;
    const QString WriteError = SystemError();
    ::close(Handle);
    if (!Written || ::rename(Private.constData(), QFile::encodeName(FPath).constData()) != 0) {
        *Error = QStringLiteral("cannot write %1: %2")
                     .arg(FPath, Written ? SystemError() : WriteError);
        ::unlink(Private.constData());
        return false;
    }
    return true;
}

bool TWriteMarker::Remove(QString *Error) const
{
    if (FPath.isEmpty() || ::unlink(QFile::encodeName(FPath).constData()) == 0 || errno == ENOENT)
        return true;
    *Error = QStringLiteral("cannot remove %1: %2").arg(FPath, SystemError());
    return false;
}

std::optional<TWriteMarker::TInfo> TWriteMarker::Find() const
{
    if (FPath.isEmpty())
        return std::nullopt;
    const int Handle = ::open(QFile::encodeName(FPath).constData(),
                              O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (Handle < 0)
        return std::nullopt;
    struct stat Status {};
    if (fstat(Handle, &Status) != 0 || !S_ISREG(Status.st_mode)) {
        ::close(Handle);
        return std::nullopt;
    }
    QFile File;
    QByteArray Bytes;
    if (File.open(Handle, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
        Bytes = File.read(MaxMarkerSize);
    else
        ::close(Handle);
    const QJsonObject Object = QJsonDocument::fromJson(Bytes).object();
    TInfo Info;
    Info.Program = Printable(Object.value("program").toString());
    Info.Pid = Object.value("pid").toInteger();
    Info.Time = QDateTime::fromString(Object.value("time").toString(), Qt::ISODateWithMs);
    Info.Backup = Printable(Object.value("backup").toString());
    return Info;
}

QString TWriteMarker::Notice(const TInfo &Info)
{
    QString By;
    if (!Info.Program.isEmpty())
        By += QStringLiteral(", by %1").arg(Info.Program);
    if (Info.Pid > 0)
        By += QStringLiteral(" (process %1)").arg(Info.Pid);
    if (Info.Time.isValid())
        By += QStringLiteral(" at %1").arg(Info.Time.toUTC().toString(Qt::ISODateWithMs));
    const QString Interrupted
        = QStringLiteral("the last write of calibration bytes to this card%1 was interrupted: the "
                         "card may hold only part of it")
              .arg(By.isEmpty() ? QString() : By + ",");
    if (Info.Backup.isEmpty())
        return Interrupted
            + QStringLiteral(". No backup was named before it; see what was written with "
                             "'tesscal history' and calibrate the card again");
    return Interrupted
        + QStringLiteral(". What it held before is in %1; 'tesscal restore %1' puts it back")
              .arg(Info.Backup);
}
