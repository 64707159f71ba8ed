/*
 * Reads a card's state through one file descriptor kept open across calls. Each Read stats the
 * path once and compares the result with the descriptor's device, inode and size. On a match it
 * reads at once; otherwise Open reopens the file. An unusable file, or a failed open, is read once
 * through TBenchReader::ReadFile, and having no state directory falls back to TBenchReader::Read.
 * FSize, fixed at open, is how many bytes each pread asks for.
 */
#include "statefile.h"

#include "simdriver/stateimage.h"
#include "tessbus/statefolder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using simdriver::StateImage;

TCardReading TStateFile::Read(const simdriver::CardInfo &Card)
{
    const std::string Dir = tessbus::StateDirectory();
    if (Dir.empty()) {
        Close();
        return TBenchReader::Read(Card);
    }
    const QString Path = QString::fromStdString(Dir + "/" + simdriver::StateFileName(Card));
    struct stat Info {};
    // Only a regular file of one of the two image sizes is read here; any other size goes through
    // ReadFile.
    const bool Usable = stat(Path.toLocal8Bit().constData(), &Info) == 0 && S_ISREG(Info.st_mode)
        && (static_cast<size_t>(Info.st_size) == sizeof(StateImage)
            || static_cast<size_t>(Info.st_size) == StateImage::Version1Size);
    const auto Size = static_cast<size_t>(Info.st_size);
    // A replaced file has a new inode and a resized one a new size, and either one is opened
    // again.
    const bool Same = FFd >= 0 && Path == FPath && Info.st_dev == FDevice && Info.st_ino == FInode
        && Size == FSize;
    if (!Usable || (!Same && !Open(Path, Info.st_dev, Info.st_ino, Size))) {
        Close();
        return TBenchReader::ReadFile(Card, Path);
    }
    StateImage Image{};
    // Each read starts from offset 0 into a zeroed image, so it always sees the file's current
    // contents. A short read is passed on as length 0.
    const ssize_t Got = pread(FFd, &Image, FSize, 0);
    return TBenchReader::FromImage(Card, Image, Got == static_cast<ssize_t>(FSize) ? FSize : 0,
                                   Path);
}

// Opens the file that stat found at Path; false when another took its
// place in between.
bool TStateFile::Open(const QString &Path, dev_t Device, ino_t Inode, size_t Size)
{
    Close();
    const int Fd = open(Path.toLocal8Bit().constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    struct stat Info {};
    // stat and open are separate steps, so fstat on the open descriptor confirms it is the same
    // file that stat found.
    if (Fd < 0 || fstat(Fd, &Info) != 0 || Info.st_dev != Device || Info.st_ino != Inode) {
        if (Fd >= 0)
            close(Fd);
        return false;
    }
    FFd = Fd;
    FPath = Path;
    FDevice = Device;
    FInode = Inode;
    FSize = Size;
    return true;
}

void TStateFile::Close()
{
    if (FFd >= 0)
        close(FFd);
    FFd = -1;
}
