/*
 * Performs one card register's port accesses as preads and pwrites on its sysfs resource file, and
 * tells the user on stderr why an access is not performed. The constructor opens the file
 * read-write, falls back to read-only on a permission error, and keeps only a regular file. Each
 * Read and Write first reports a bad open, then checks that the card is still present, then
 * performs the access; Failed sorts a failure into card gone, lockdown or other. The CardTold
 * record shared by a card's files lets the gone, access and lockdown messages appear once per
 * card, while ToldFailure allows one other failure message per file.
 */
#include "resourcefile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace pcidriver {

namespace {

// This is appended to the messages about a resource file that could not be opened for permission
// reasons.
constexpr const char *Fix = "let a group read and write the cards' resource files with the udev "
                            "rule that \"tessdrv-info --udev-rule GROUP\" prints (see the README, "
                            "\"Real boards\"), and add the user to that group";

// Errors of a device that is no longer there.
bool MeansGone(int Errno) { return Errno == ENODEV || Errno == ENXIO || Errno == ENOENT; }

} // namespace

ResourceFile::ResourceFile(std::string Path, std::string Card, std::shared_ptr<CardTold> Told)
    : FPath(std::move(Path)), FCard(std::move(Card)), FTold(std::move(Told))
{
    // O_NOFOLLOW refuses a symbolic link at the path.
    Fd = open(FPath.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    Writable = Fd >= 0;
    if (Fd < 0) {
        OpenErrno = errno;
        // Only permission errors retry read-only; any other error, such as ENOENT, leaves the file
        // unopened, so reads fail too.
        if (OpenErrno == EACCES || OpenErrno == EPERM || OpenErrno == EROFS)
            Fd = open(FPath.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    }
    // Only a regular file takes port accesses; sysfs attribute files are.
    struct stat Info {};
    // EINVAL is recorded so that TellAccessProblem gives the "not a regular file" message.
    if (Fd >= 0 && (fstat(Fd, &Info) != 0 || !S_ISREG(Info.st_mode))) {
        close(Fd);
        Fd = -1;
        Writable = false;
        OpenErrno = EINVAL;
    }
}

ResourceFile::~ResourceFile()
{
    if (Fd >= 0)
        close(Fd);
}

void ResourceFile::Tell(const std::string &Message)
{
    std::fputs(("tessdrv: " + Message + "\n").c_str(), stderr);
    std::fflush(stderr);
}

void ResourceFile::TellGone(const std::string &Why)
{
    // Gone is set for this file even when the card's other file has already told the message.
    Gone = true;
    if (FTold->Gone)
        return;
    FTold->Gone = true;
    Tell("card " + FCard + " is gone (" + Why + "): it reads all ones and takes no writes");
}

void ResourceFile::TellAccessProblem()
{
    // Nothing is told once this card has been told, or when the file opened read-write; a
    // read-only file gives the writes-dropped message, and an unopened one the all-ones message.
    if (FTold->Access || (Fd >= 0 && Writable))
        return;
    FTold->Access = true;
    const std::string Reason = std::strerror(OpenErrno);
    if (OpenErrno == EINVAL)
        Tell(FPath + " is not a regular file; card " + FCard
             + " reads all ones and takes no writes");
    else if (Fd >= 0)
        Tell("cannot open " + FPath + " for writing (" + Reason + "): writes to card " + FCard
             + " are dropped; " + Fix);
    else
        Tell("cannot open " + FPath + " (" + Reason + "): card " + FCard
             + " reads all ones and takes no writes; " + Fix);
}

bool ResourceFile::Present()
{
    if (Gone)
        return false;
    // Between looks, Present answers true without a system call.
    if (!FLookPeriod.Due())
        return true;
    FLookPeriod.Looked();
    struct stat Info {};
    // An open file with no links left has been removed from sysfs; without an open file, the path
    // itself is checked.
    if (Fd >= 0 && fstat(Fd, &Info) == 0 && Info.st_nlink > 0)
        return true;
    if (Fd < 0 && access(FPath.c_str(), F_OK) == 0)
        return true;
    TellGone(FPath + " was removed");
    return false;
}

void ResourceFile::Failed(int Errno, const char *Doing)
{
    // A card that is gone is marked and told once; no failure message follows.
    if (MeansGone(Errno)) {
        TellGone(std::string(Doing) + " " + FPath + ": " + std::strerror(Errno));
        return;
    }
    if (Errno == EPERM) {
        // The lockdown message is told once per card.
        if (!FTold->Lockdown)
            Tell("the kernel refused to write " + FPath + " (" + std::strerror(Errno)
                 + "): kernel lockdown (as under Secure Boot) forbids port access from programs; "
                   "writes to card "
                 + FCard + " are dropped");
        FTold->Lockdown = true;
        return;
    }
    // Any other failure is told once per file and marked as told either way.
    if (!ToldFailure)
        Tell(std::string("cannot ") + Doing + " " + FPath + ": " + std::strerror(Errno)
             + "; the access to card " + FCard + " is not performed");
    ToldFailure = true;
}

const char *ResourceFile::Read(uint64_t Offset, uint8_t *Data, size_t Size)
{
    TellAccessProblem();
    if (!Present())
        return "the card is gone";
    if (Fd < 0)
        return "the card's resource file cannot be opened";
    const ssize_t Done = pread(Fd, Data, Size, static_cast<off_t>(Offset));
    // A short transfer counts as a failure and is reported as EIO.
    if (Done == static_cast<ssize_t>(Size))
        return nullptr;
    Failed(Done < 0 ? errno : EIO, "read");
    // Failed may just have marked the card as gone.
    return Gone ? "the card is gone" : "the read failed";
}

const char *ResourceFile::Write(uint64_t Offset, const uint8_t *Data, size_t Size)
{
    TellAccessProblem();
    if (!Present())
        return "the card is gone";
    // A read-only file refuses writes without a system call.
    if (Fd < 0 || !Writable)
        return "the card's resource file is not writable";
    const ssize_t Done = pwrite(Fd, Data, Size, static_cast<off_t>(Offset));
    if (Done == static_cast<ssize_t>(Size))
        return nullptr;
    const int Errno = Done < 0 ? errno : EIO;
    Failed(Errno, "write");
    if (Gone)
        return "the card is gone";
    return Errno == EPERM ? "kernel lockdown" : "the write failed";
}

} // namespace pcidriver
