/*
 * Finds, creates, checks and repairs one card's register file on disk before it is mapped. Open
 * loops over open, Classify and then Mend or Upgrade, and tries again when the file is replaced
 * meanwhile. A missing file is made by Create, which writes the factory image under a private name
 * and hard-links it into place. Mend and Upgrade run under the directory lock, and a refused lock
 * makes the next try wait no time (NextLockWait). Private names carry the creator's pid, so
 * RemoveStaleFiles can delete those left by processes that no longer exist.
 */
#include "statefile.h"

#include "statedirlock.h"
#include "stateimage.h"

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace simdriver {

namespace {

// Matches the names CreatePrivate builds, FilePath plus ".new.<pid>", when the state file name
// ends in ".regs".
constexpr char PrivateInfix[] = ".regs.new.";
constexpr size_t FullSize = sizeof(StateImage);
// The bytes before the base block; they must equal the factory image's, and MendLocked restores
// them when they differ.
constexpr size_t HeaderSize = offsetof(StateImage, BaseBlock);

std::string ErrnoText(int Error) { return std::strerror(Error); }

// Creates Dir and its missing parents.
bool MakeDirs(const std::string &Dir)
{
    // Each '/' and the end of the string mark a prefix to create, e.g. "/a/b" makes "/a", then
    // "/a/b"; starting at 1 keeps a leading '/' from giving an empty prefix.
    for (size_t Pos = 1; Pos <= Dir.size(); ++Pos) {
        if (Pos != Dir.size() && Dir[Pos] != '/')
            continue;
        const std::string Prefix = Dir.substr(0, Pos);
        // EEXIST is accepted even for a non-directory; the stat below rejects that case.
        if (mkdir(Prefix.c_str(), 0755) != 0 && errno != EEXIST)
            return false;
    }
    struct stat Info {};
    return stat(Dir.c_str(), &Info) == 0 && S_ISDIR(Info.st_mode);
}

bool WriteAllAt(int Fd, const void *Data, size_t Size, off_t At)
{
    const auto *Bytes = static_cast<const char *>(Data);
    // pwrite may write fewer bytes than asked, so the loop goes on from where it stopped and
    // retries on EINTR.
    while (Size > 0) {
        const ssize_t Written = pwrite(Fd, Bytes, Size, At);
        if (Written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        Bytes += Written;
        At += Written;
        Size -= static_cast<size_t>(Written);
    }
    return true;
}

bool ReadAllAt(int Fd, void *Data, size_t Size)
{
    // Reads from offset 0; a short read, as from a file shorter than Size, counts as failure.
    return pread(Fd, Data, Size, 0) == static_cast<ssize_t>(Size);
}

// "<pid>" or "<pid>.<n>" after the infix: the pid, else 0.
pid_t CreatorOf(const char *Name)
{
    // E.g. "x.regs.new.4242.3" gives 4242, while "x.regs.new.42x" or a pid that does not fit pid_t
    // gives 0.
    const char *Infix = std::strstr(Name, PrivateInfix);
    if (!Infix)
        return 0;
    const char *PidText = Infix + sizeof PrivateInfix - 1;
    char *End = nullptr;
    const long Pid = std::strtol(PidText, &End, 10);
    if (End == PidText || Pid <= 0 || Pid != static_cast<pid_t>(Pid))
        return 0;
    if (*End == '.') {
        const char *Count = End + 1;
        std::strtol(Count, &End, 10);
        if (End == Count)
            return 0;
    }
    // Any text left after the pid or the count rejects the name.
    return *End == '\0' ? static_cast<pid_t>(Pid) : 0;
}

} // namespace

StateFile::StateFile(const CardInfo &Card, const std::string &Dir)
    : Card(Card), Dir(Dir), FilePath(Dir + "/" + StateFileName(Card))
{}

void StateFile::RemoveStaleFiles(const std::string &Dir)
{
    // No lock needed: a file whose creator is alive is kept.
    DIR *Listing = opendir(Dir.c_str());
    if (!Listing)
        return;
    while (const dirent *Entry = readdir(Listing)) {
        const pid_t Creator = CreatorOf(Entry->d_name);
        struct stat Info {};
        // Only regular files owned by this user are candidates, and links are not followed.
        if (Creator == 0 || fstatat(dirfd(Listing), Entry->d_name, &Info, AT_SYMLINK_NOFOLLOW) != 0
            || !S_ISREG(Info.st_mode) || Info.st_uid != geteuid())
            continue;
        // Signal 0 only tests whether the process exists; EPERM means it lives under another user,
        // so only ESRCH deletes.
        if (kill(Creator, 0) != 0 && errno == ESRCH)
            unlinkat(dirfd(Listing), Entry->d_name, 0);
    }
    closedir(Listing);
}

int StateFile::Open(std::string &Problem, bool &Created)
{
    Created = false;
    // A file that goes or changes between the steps is looked for again.
    for (int Attempt = 0; Attempt < 3; ++Attempt) {
        // O_NOFOLLOW makes a symbolic link fail with ELOOP; O_NONBLOCK keeps open from waiting on
        // a special file, which fstat below then rejects.
        const int Fd = open(FilePath.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        if (Fd < 0) {
            if (errno == ELOOP) {
                Problem = "a symbolic link, not a regular file";
                return -1;
            }
            if (errno != ENOENT) {
                Problem = "cannot open: " + ErrnoText(errno);
                return -1;
            }
            if (!Create(Problem))
                return -1;
            Created = true;
            // The next attempt opens the file by name, so a file that another program linked in
            // first is the one checked.
            continue;
        }
        struct stat Info {};
        Kind Found = Kind::Other;
        if (fstat(Fd, &Info) != 0 || !S_ISREG(Info.st_mode))
            Problem = "not a regular file";
        else
            Found = Classify(Fd, Info.st_size, Problem);
        bool Changed = false;
        // Only a whole or successfully mended file is handed back open.
        if (Found == Kind::Whole || (Found == Kind::CutShort && Mend(Fd, Changed, Problem)))
            return Fd;
        // A successful Upgrade renamed a new file into place, or found the file changed, so the
        // old descriptor is closed and the next attempt opens by name; any other kind ends the
        // search with Problem set.
        const bool Upgraded = Found == Kind::Version1 && Upgrade(Fd, Problem);
        close(Fd);
        if (!Upgraded)
            return -1;
    }
    // Reached only after three attempts that each created, upgraded or found the file changed.
    Problem = "keeps changing while it is opened";
    return -1;
}

StateFile::Kind StateFile::Classify(int Fd, long long Size, std::string &Problem) const
{
    StateImage Found{};
    const size_t Length = static_cast<size_t>(Size);
    // Files larger than a current image are rejected by size here.
    if (Size < 0 || Length > FullSize || !ReadAllAt(Fd, &Found, Length)) {
        Problem = "size " + std::to_string(Size) + " bytes, expected " + std::to_string(FullSize);
        return Kind::Other;
    }
    if (Length == FullSize) {
        if (Found.Names(Card)) {
            if (Found.ErrorsInBounds())
                return Kind::Whole;
            Problem = "its recorded output errors lie outside the model's bounds";
            return Kind::Other;
        }
        Problem = Found.HasMagic() && Found.Version == StateImage::CurrentVersion
            ? "belongs to another card"
            : "not a card state file";
        return Kind::Other;
    }
    // A file of exactly Version1Size that names this card as version 1 goes to Upgrade.
    if (Length == StateImage::Version1Size && Found.NamesAsVersion1(Card))
        return Kind::Version1;
    // Cut short: what is left of the header is this card's.
    const StateImage Factory = StateImage::Factory(Card);
    // Compares only the bytes present, up to the header's end: a file cut to 10 bytes matches when
    // they equal the factory image's first 10, and an empty file always counts as cut short.
    if (std::memcmp(&Found, &Factory, std::min(Length, HeaderSize)) == 0)
        return Kind::CutShort;
    if (Length == StateImage::Version1Size) {
        Problem = Found.HasMagic() && Found.Version == 1 ? "belongs to another card"
                                                         : "not a card state file";
        return Kind::Other;
    }
    Problem = "size " + std::to_string(Size) + " bytes, expected " + std::to_string(FullSize);
    return Kind::Other;
}

int StateFile::CreatePrivate(std::string &Name, std::string &Problem) const
{
    // A name taken already, perhaps by a link planted there, is never opened:
    // the next one is tried.
    const std::string Stem = FilePath + ".new." + std::to_string(getpid());
    // Tries the pid-qualified name, then up to 99 numbered variants; O_EXCL with O_NOFOLLOW never
    // opens or follows an existing entry.
    for (int Attempt = 0; Attempt < 100; ++Attempt) {
        Name = Attempt == 0 ? Stem : Stem + "." + std::to_string(Attempt);
        const int Fd = open(Name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                            0644);
        if (Fd >= 0)
            return Fd;
        if (errno != EEXIST)
            break;
    }
    // errno is the last open's; when every name was taken it is EEXIST.
    Problem = "cannot create " + Name + ": " + ErrnoText(errno);
    return -1;
}

bool StateFile::Create(std::string &Problem)
{
    if (!MakeDirs(Dir)) {
        Problem = "cannot create the state directory: " + ErrnoText(errno);
        return false;
    }
    std::string Private;
    const int Fd = CreatePrivate(Private, Problem);
    if (Fd < 0)
        return false;
    const StateImage Factory = StateImage::Factory(Card);
    // fsync comes before linking, so the shared name appears only once the contents have been
    // written to disk.
    const bool Written = WriteAllAt(Fd, &Factory, sizeof Factory, 0) && fsync(Fd) == 0;
    int Error = errno;
    close(Fd);
    // A file linked into place meanwhile by another program is kept.
    const bool Linked = Written
        && (link(Private.c_str(), FilePath.c_str()) == 0 || errno == EEXIST);
    if (Written)
        Error = errno;
    // The private name goes in every case; a linked file keeps its data under FilePath.
    unlink(Private.c_str());
    if (!Linked)
        Problem = "cannot create: " + ErrnoText(Error);
    return Linked;
}

// A file from before the output errors were recorded: the same registers
// with the card's errors appended, written under a private name and renamed
// into place. True also when another program upgraded it first.
bool StateFile::Upgrade(int OldFd, std::string &Problem)
{
    StateDirLock Lock(Dir, NextLockWait());
    // A refused lock makes the next try wait no time, so a lock held elsewhere costs one full
    // wait, not one per attempt.
    LockRefused = !Lock.Taken();
    if (LockRefused) {
        Problem = LockProblem();
        return false;
    }
    struct stat Old {
    }, Now{};
    StateImage Upgraded{};
    // The open descriptor must still be the file at FilePath and still a version-1 image of this
    // card; otherwise true sends Open to look again.
    if (fstat(OldFd, &Old) != 0 || lstat(FilePath.c_str(), &Now) != 0 || Old.st_dev != Now.st_dev
        || Old.st_ino != Now.st_ino || static_cast<size_t>(Old.st_size) != StateImage::Version1Size
        || !ReadAllAt(OldFd, &Upgraded, StateImage::Version1Size)
        || !Upgraded.NamesAsVersion1(Card))
        return true; // changed meanwhile: opened again
    Upgraded.RecordErrors(Card);
    std::string Private;
    const int Fd = CreatePrivate(Private, Problem);
    if (Fd < 0)
        return false;
    const bool Written = WriteAllAt(Fd, &Upgraded, sizeof Upgraded, 0) && fsync(Fd) == 0;
    const int WriteError = errno;
    close(Fd);
    // rename replaces the version-1 file in one step, so other programs opening it find either the
    // old file or the whole new one.
    if (!Written || rename(Private.c_str(), FilePath.c_str()) != 0) {
        Problem = "cannot upgrade: " + ErrnoText(Written ? errno : WriteError);
        unlink(Private.c_str());
        return false;
    }
    return true;
}

bool StateFile::Mend(int Fd, bool &Changed, std::string &Problem)
{
    Changed = false;
    StateDirLock Lock(Dir, NextLockWait());
    LockRefused = !Lock.Taken();
    if (LockRefused) {
        Problem = LockProblem();
        return false;
    }
    if (MendLocked(Fd, Changed))
        return true;
    Problem = "cannot be mended: " + ErrnoText(errno);
    return false;
}

// Under the lock, so that two programs never both complete the same cut:
// the second finds the file whole and writes nothing.
bool StateFile::MendLocked(int Fd, bool &Changed)
{
    struct stat Info {};
    if (fstat(Fd, &Info) != 0)
        return false;
    const StateImage Factory = StateImage::Factory(Card);
    const auto *FactoryBytes = reinterpret_cast<const char *>(&Factory);
    const size_t Size = static_cast<size_t>(Info.st_size);
    // A longer file is cut back to the image size.
    if (Size > FullSize) {
        if (ftruncate(Fd, FullSize) != 0)
            return false;
        Changed = true;
    } else if (Size < FullSize) {
        // Only the bytes cut off: a register still in the file may have
        // been written since by another program.
        if (!WriteAllAt(Fd, FactoryBytes + Size, FullSize - Size, static_cast<off_t>(Size)))
            return false;
        Changed = true;
    }
    StateImage Found{};
    // Reads the now full-sized image back to check its header and its recorded errors.
    if (!ReadAllAt(Fd, &Found, FullSize))
        return false;
    // Only the header is restored; the registers after it keep what other programs wrote.
    if (std::memcmp(&Found, &Factory, HeaderSize) != 0) {
        if (!WriteAllAt(Fd, &Factory, HeaderSize, 0))
            return false;
        Changed = true;
    }
    // Out-of-bounds errors are replaced by the card's factory errors alone, leaving the rest of
    // the file as it is.
    if (!Found.ErrorsInBounds()) {
        if (!WriteAllAt(Fd, Factory.Errors, sizeof Factory.Errors, offsetof(StateImage, Errors)))
            return false;
        Changed = true;
    }
    return true;
}

std::chrono::milliseconds StateFile::NextLockWait() const
{
    // Stays at zero until a later try takes the lock and clears LockRefused.
    return LockRefused ? std::chrono::milliseconds(0) : LockWait;
}

std::string StateFile::LockProblem() const
{
    return "the state directory stays locked by another process";
}

} // namespace simdriver
