#include "cardlock.h"

#include "folders.h"
#include "pciaddress.h"
#include "tessbus/statefolder.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr const char *RealBoardFolder = "/run/lock/tessdrv";
constexpr const char *FolderVariable = "TESSDRV_LOCK_DIR";
// "PROGRAM PID\n" is far shorter; anything longer is no hint of ours.
constexpr int MaxHintSize = 96;

std::string Reason(int Error) { return Error == ELOOP ? "it is a symbolic link" : strerror(Error); }

bool IsHintDigit(char C) { return C >= '0' && C <= '9'; }

// Whether Text[Pos..] starts with Count characters that pass Test; moves
// past them.
template <typename TTest> bool Skip(const std::string &Text, size_t &Pos, size_t Count, TTest Test)
{
    for (size_t End = Pos + Count; Pos < End; ++Pos)
        if (Pos >= Text.size() || !Test(Text[Pos]))
            return false;
    return true;
}

std::string RealBoardLockFolder()
{
    const char *Override = std::getenv(FolderVariable);
    return Override && *Override ? Override : RealBoardFolder;
}

// The folder every user of the boards shares, sticky and writable by all
// like /run/lock itself, made when missing; an open handle on it, never
// through a symbolic link, or -1 with the reason.
int OpenSharedFolder(const std::string &Folder, std::string *Why)
{
    if (::mkdir(Folder.c_str(), 01777) == 0)
        ::chmod(Folder.c_str(), 01777); // the umask took bits away
    else if (errno != EEXIST) {
        *Why = "cannot make the folder " + Folder + ": " + Reason(errno);
        return -1;
    }
    const int Handle = ::open(Folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (Handle >= 0)
        return Handle;
    int Error = errno;
    struct stat Info {};
    if (Error == ENOTDIR && ::lstat(Folder.c_str(), &Info) == 0 && S_ISLNK(Info.st_mode))
        Error = ELOOP; // O_DIRECTORY reports a link as no folder
    *Why = "cannot open the folder " + Folder + ": " + Reason(Error);
    return -1;
}

// The user's own state folder, made when missing as the driver makes it.
int OpenStateFolder(const std::string &Folder, std::string *Why)
{
    if (!cardaccess::MakeFolders(Folder)) {
        *Why = "cannot make the folder " + Folder;
        return -1;
    }
    const int Handle = ::open(Folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (Handle < 0)
        *Why = "cannot open the folder " + Folder + ": " + Reason(errno);
    return Handle;
}

// The lock file in Folder, opened for reading and writing when allowed, else
// for reading (a flock needs no more). An existing file is opened without
// O_CREAT first: in a sticky folder fs.protected_regular refuses O_CREAT on
// another user's file even when it exists. A new file is readable and
// writable by all, so that every user can lock it and leave a hint.
int OpenLockFile(int Folder, const std::string &Name, bool *Writable)
{
    constexpr int Flags = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    for (int Attempt = 0; Attempt < 3; ++Attempt) {
        int Handle = ::openat(Folder, Name.c_str(), O_RDWR | Flags);
        if (Handle < 0 && (errno == EACCES || errno == EPERM || errno == EROFS)) {
            Handle = ::openat(Folder, Name.c_str(), O_RDONLY | Flags);
            *Writable = false;
            return Handle;
        }
        *Writable = true;
        if (Handle >= 0 || errno != ENOENT)
            return Handle;
        Handle = ::openat(Folder, Name.c_str(), O_RDWR | O_CREAT | O_EXCL | Flags, 0666);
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

bool IsNameCharacter(char C)
{
    return (C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z') || IsHintDigit(C) || C == '.'
        || C == '_' || C == '+' || C == '-';
}

// The process a hint "PROGRAM PID\n" names, with the program in Program;
// 0 when Hint is no such line (a name of 1..32 characters, a number of
// 1..9 digits, the line end optional).
pid_t ParseHint(std::string Hint, std::string *Program)
{
    if (!Hint.empty() && Hint.back() == '\n')
        Hint.pop_back();
    const size_t Space = Hint.find(' ');
    if (Space == std::string::npos || Space < 1 || Space > 32)
        return 0;
    const size_t Digits = Hint.size() - Space - 1;
    size_t Pos = 0;
    if (!Skip(Hint, Pos, Space, IsNameCharacter) || Digits < 1 || Digits > 9
        || !Skip(Hint, ++Pos, Digits, IsHintDigit))
        return 0;
    *Program = Hint.substr(0, Space);
    return static_cast<pid_t>(std::atoi(Hint.c_str() + Space + 1));
}

// The live process the file's hint names, with its program in Program; 0
// when there is no hint, it is no hint of ours, or its process is gone.
pid_t HintedProcess(int Handle, std::string *Program)
{
    char Buffer[MaxHintSize + 1];
    const ssize_t Size = ::pread(Handle, Buffer, MaxHintSize + 1, 0);
    if (Size <= 0 || Size > MaxHintSize)
        return 0;
    const pid_t Process = ParseHint(std::string(Buffer, static_cast<size_t>(Size)), Program);
    return Process > 0 && Alive(Process) ? Process : 0;
}

// "tesscal (process 1234)" from the file's hint, or "another program".
std::string Holder(int Handle)
{
    std::string Program;
    const pid_t Process = HintedProcess(Handle, &Program);
    if (Process == 0)
        return "another program";
    return Program + " (process " + std::to_string(Process) + ")";
}

bool WriteHint(int Handle, const std::string &Program)
{
    const std::string Hint = Program + " " + std::to_string(::getpid()) + "\n";
    return ::ftruncate(Handle, 0) == 0
        && ::pwrite(Handle, Hint.data(), Hint.size(), 0) == static_cast<ssize_t>(Hint.size());
}

} // namespace

TCardLock::~TCardLock() { Release(); }

TCardLock::TCardLock(TCardLock &&Other) noexcept
    : FHandle(std::exchange(Other.FHandle, -1)),
      FHintWritten(std::exchange(Other.FHintWritten, false)),
      FPath(std::exchange(Other.FPath, std::string()))
{}

TCardLock &TCardLock::operator=(TCardLock &&Other) noexcept
{
    if (this != &Other) {
        Release();
        FHandle = std::exchange(Other.FHandle, -1);
        FHintWritten = std::exchange(Other.FHintWritten, false);
        FPath = std::exchange(Other.FPath, std::string());
    }
    return *this;
}

std::string TCardLock::PathFor(const TCardItem &Card)
{
    if (!Card.PciAddress.empty())
        return cardaccess::IsPciAddress(Card.PciAddress)
            ? RealBoardLockFolder() + "/" + Card.PciAddress + ".lock"
            : std::string();
    const std::string Folder = tessbus::StateDirectory();
    if (Folder.empty() || Card.Model == nullptr)
        return {};
    return Folder + "/" + tessbus::CardStem(Card.Model->DeviceID, Card.CardBase, Card.CalBase)
        + ".lock";
}

TCardLock::TResult TCardLock::Take(const TCardItem &Card, TMode Mode, const std::string &Program,
                                   std::string *Why)
{
    Release();
    const std::string Path = PathFor(Card);
    if (Path.empty()) {
        *Why = Card.PciAddress.empty()
            ? "no state folder can be named (set TESSDRV_STATE_DIR or HOME)"
            : "the PCI address '" + Card.PciAddress + "' names no lock file";
        return lrFailed;
    }
    const size_t Slash = Path.rfind('/');
    const std::string FolderPath = Path.substr(0, Slash);
    const int Folder = Card.PciAddress.empty() ? OpenStateFolder(FolderPath, Why)
                                               : OpenSharedFolder(FolderPath, Why);
    if (Folder < 0)
        return lrFailed;
    bool Writable = false;
    const int Handle = OpenLockFile(Folder, Path.substr(Slash + 1), &Writable);
    const int OpenError = errno;
    ::close(Folder);
    if (Handle < 0) {
        *Why = "cannot open " + Path + ": " + Reason(OpenError);
        return lrFailed;
    }
    struct stat Info {};
    if (::fstat(Handle, &Info) != 0 || !S_ISREG(Info.st_mode)) {
        ::close(Handle);
        *Why = Path + " is not a regular file";
        return lrFailed;
    }
    if (::flock(Handle, (Mode == lmExclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0) {
        const int LockError = errno;
        *Why = LockError == EWOULDBLOCK ? Holder(Handle)
                                        : "cannot lock " + Path + ": " + Reason(LockError);
        ::close(Handle);
        return LockError == EWOULDBLOCK ? lrBusy : lrFailed;
    }
    FHandle = Handle;
    FPath = Path;
    std::string Named;
    if (Writable && (Mode == lmExclusive || HintedProcess(Handle, &Named) == 0))
        FHintWritten = WriteHint(Handle, Program);
    return lrTaken;
}

void TCardLock::Release()
{
    if (FHandle < 0)
        return;
    // The hint goes while the lock is still held, so that it never names a
    // program that holds nothing. Should that fail, the hint is left to name
    // a process that ends soon; it decides nothing.
    // A shared holder's hint may have been replaced by another's since.
    std::string Named;
    if (FHintWritten && HintedProcess(FHandle, &Named) == ::getpid()) {
        [[maybe_unused]] const int Cleared = ::ftruncate(FHandle, 0);
    }
    ::close(FHandle);
    FHandle = -1;
    FHintWritten = false;
    FPath.clear();
}
