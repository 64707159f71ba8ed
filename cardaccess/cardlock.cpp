#include "cardlock.h"

#include "calibration/statefolder.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString RealBoardFolder = QStringLiteral("/run/lock/tessdrv");
constexpr const char *FolderVariable = "TESSDRV_LOCK_DIR";
// "PROGRAM PID\n" is far shorter; anything longer is no hint of ours.
constexpr int MaxHintSize = 96;

QString Reason(int Error)
{
    return Error == ELOOP ? QStringLiteral("it is a symbolic link")
                          : QString::fromLocal8Bit(strerror(Error));
}

// As sysfs names a PCI device: "0000:05:00.0". Anything else must not become
// part of a path.
bool IsPciAddress(const QString &Text)
{
    static const QRegularExpression Pattern(
        QStringLiteral("^[0-9a-fA-F]{4,8}:[0-9a-fA-F]{2}:[0-9a-fA-F]{2}\\.[0-7]$"));
    return Pattern.match(Text).hasMatch();
}

QString RealBoardLockFolder()
{
    const QString Override = qEnvironmentVariable(FolderVariable);
    return Override.isEmpty() ? RealBoardFolder : Override;
}

// The folder every user of the boards shares, sticky and writable by all
// like /run/lock itself, made when missing; an open handle on it, never
// through a symbolic link, or -1 with the reason.
int OpenSharedFolder(const QString &Folder, QString *Why)
{
    const QByteArray Name = QFile::encodeName(Folder);
    if (::mkdir(Name.constData(), 01777) == 0)
        ::chmod(Name.constData(), 01777); // the umask took bits away
    else if (errno != EEXIST) {
        *Why = QStringLiteral("cannot make the folder %1: %2").arg(Folder, Reason(errno));
        return -1;
    }
    const int Handle = ::open(Name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (Handle >= 0)
        return Handle;
    int Error = errno;
    struct stat Info {};
    if (Error == ENOTDIR && ::lstat(Name.constData(), &Info) == 0 && S_ISLNK(Info.st_mode))
        Error = ELOOP; // O_DIRECTORY reports a link as no folder
    *Why = QStringLiteral("cannot open the folder %1: %2").arg(Folder, Reason(Error));
    return -1;
}

// The user's own state folder, made when missing as the driver makes it.
int OpenStateFolder(const QString &Folder, QString *Why)
{
    if (!QDir().mkpath(Folder)) {
        *Why = QStringLiteral("cannot make the folder %1").arg(Folder);
        return -1;
    }
    const int Handle = ::open(QFile::encodeName(Folder).constData(),
                              O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (Handle < 0)
        *Why = QStringLiteral("cannot open the folder %1: %2").arg(Folder, Reason(errno));
    return Handle;
}

// The lock file in Folder, opened for reading and writing when allowed, else
// for reading (a flock needs no more). An existing file is opened without
// O_CREAT first: in a sticky folder fs.protected_regular refuses O_CREAT on
// another user's file even when it exists. A new file is readable and
// writable by all, so that every user can lock it and leave a hint.
int OpenLockFile(int Folder, const QByteArray &Name, bool *Writable)
{
    constexpr int Flags = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    for (int Attempt = 0; Attempt < 3; ++Attempt) {
        int Handle = ::openat(Folder, Name.constData(), O_RDWR | Flags);
        if (Handle < 0 && (errno == EACCES || errno == EPERM || errno == EROFS)) {
            Handle = ::openat(Folder, Name.constData(), O_RDONLY | Flags);
            *Writable = false;
            return Handle;
        }
        *Writable = true;
        if (Handle >= 0 || errno != ENOENT)
            return Handle;
        Handle = ::openat(Folder, Name.constData(), O_RDWR | O_CREAT | O_EXCL | Flags, 0666);
        if (Handle >= 0) {
            ::fchmod(Handle, 0666); // the umask took bits away
            return Handle;
        }
        if (errno != EEXIST)
            return Handle;
        // Another program made it in between: open that one.
    }
    return -1;
}

bool Alive(pid_t Process) { return ::kill(Process, 0) == 0 || errno == EPERM; }

// "tesscal (process 1234)" from the file's hint, or "another program" when
// there is no hint, it is no hint of ours, or its process is gone.
QString Holder(int Handle)
{
    const QString Unknown = QStringLiteral("another program");
    char Buffer[MaxHintSize + 1];
    const ssize_t Size = ::pread(Handle, Buffer, MaxHintSize + 1, 0);
    if (Size <= 0 || Size > MaxHintSize)
        return Unknown;
    static const QRegularExpression Pattern(
        QStringLiteral("^([A-Za-z0-9._+-]{1,32}) (\\d{1,9})\n?$"));
    const QRegularExpressionMatch Match = Pattern.match(
        QString::fromLatin1(Buffer, static_cast<qsizetype>(Size)));
    if (!Match.hasMatch())
        return Unknown;
    const auto Process = static_cast<pid_t>(Match.captured(2).toInt());
    if (Process <= 0 || !Alive(Process))
        return Unknown;
    return QStringLiteral("%1 (process %2)").arg(Match.captured(1)).arg(Process);
}

} // namespace

TCardLock::~TCardLock() { Release(); }

TCardLock::TCardLock(TCardLock &&Other) noexcept
    : FHandle(std::exchange(Other.FHandle, -1)),
      FHintWritten(std::exchange(Other.FHintWritten, false)),
      FPath(std::exchange(Other.FPath, QString()))
{}

TCardLock &TCardLock::operator=(TCardLock &&Other) noexcept
{
    if (this != &Other) {
        Release();
        FHandle = std::exchange(Other.FHandle, -1);
        FHintWritten = std::exchange(Other.FHintWritten, false);
        FPath = std::exchange(Other.FPath, QString());
    }
    return *this;
}

QString TCardLock::PathFor(const TCardItem &Card)
{
    if (!Card.PciAddress.isEmpty())
        return IsPciAddress(Card.PciAddress)
            ? RealBoardLockFolder() + "/" + Card.PciAddress + ".lock"
            : QString();
    const QString Folder = TStateFolder::Path();
    if (Folder.isEmpty() || Card.Model == nullptr)
        return {};
    return Folder + "/" + TStateFolder::CardStem(Card.Model->DeviceID, Card.CardBase, Card.CalBase)
        + ".lock";
}

TCardLock::TResult TCardLock::Take(const TCardItem &Card, TMode Mode, const QString &Program,
                                   QString *Why)
{
    Release();
    const QString Path = PathFor(Card);
    if (Path.isEmpty()) {
        *Why = Card.PciAddress.isEmpty()
            ? QStringLiteral("no state folder can be named (set TESSDRV_STATE_DIR or HOME)")
            : QStringLiteral("the PCI address '%1' names no lock file").arg(Card.PciAddress);
        return lrFailed;
    }
    const QString FolderPath = Path.section('/', 0, -2);
    const int Folder = Card.PciAddress.isEmpty() ? OpenStateFolder(FolderPath, Why)
                                                 : OpenSharedFolder(FolderPath, Why);
    if (Folder < 0)
        return lrFailed;
    bool Writable = false;
    const int Handle = OpenLockFile(Folder, QFile::encodeName(Path.section('/', -1)), &Writable);
    const int OpenError = errno;
    ::close(Folder);
    if (Handle < 0) {
        *Why = QStringLiteral("cannot open %1: %2").arg(Path, Reason(OpenError));
        return lrFailed;
    }
    struct stat Info {};
    if (::fstat(Handle, &Info) != 0 || !S_ISREG(Info.st_mode)) {
        ::close(Handle);
        *Why = QStringLiteral("%1 is not a regular file").arg(Path);
        return lrFailed;
    }
    if (::flock(Handle, (Mode == lmExclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0) {
        const int LockError = errno;
        *Why = LockError == EWOULDBLOCK
            ? Holder(Handle)
            : QStringLiteral("cannot lock %1: %2").arg(Path, Reason(LockError));
        ::close(Handle);
        return LockError == EWOULDBLOCK ? lrBusy : lrFailed;
    }
    FHandle = Handle;
    FPath = Path;
    if (Mode == lmExclusive && Writable) {
        const QByteArray Hint = QStringLiteral("%1 %2\n").arg(Program).arg(::getpid()).toUtf8();
        FHintWritten = ::ftruncate(Handle, 0) == 0
            && ::pwrite(Handle, Hint.constData(), static_cast<size_t>(Hint.size()), 0)
                == Hint.size();
    }
    return lrTaken;
}

void TCardLock::Release()
{
    if (FHandle < 0)
        return;
    // The hint goes while the lock is still held, so that it never names a
    // program that holds nothing. Should that fail, the hint is left to name
    // a process that ends soon; it decides nothing.
    [[maybe_unused]] const int Cleared = FHintWritten ? ::ftruncate(FHandle, 0) : 0;
    ::close(FHandle);
    FHandle = -1;
    FHintWritten = false;
    FPath.clear();
}
