/*
 * Reads Meter's view of the simulated bench without the driver. Cards lists the cards the library
 * would simulate. Read finds a card's state file in the state directory and ReadFile opens and
 * sizes it. FromImage then checks that the image belongs to the card and turns each channel's
 * range byte and D/A code into an output with the driver's output model. Any failure comes back as
 * a Problem text with no channels. FormatOutput prints a reading in its range's unit.
 */
#include "benchreader.h"

#include "libtessdrv/simulatedcards.h"
#include "simdriver/stateimage.h"
#include "tessbus/statefolder.h"

#include "boardfacts/models.h"
#include "boardfacts/ranges.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using simdriver::CardInfo;
using simdriver::OutputModel;
using simdriver::StateImage;

namespace {

// Closes a file descriptor when it leaves scope.
class TFileHandle {
public:
    explicit TFileHandle(int Fd) : Fd(Fd) {}
    ~TFileHandle()
    {
        if (Fd >= 0)
            close(Fd);
    }
    TFileHandle(const TFileHandle &) = delete;
    TFileHandle &operator=(const TFileHandle &) = delete;
    int Fd;
};

QString ErrnoText() { return QString::fromLocal8Bit(std::strerror(errno)); }

} // namespace

std::vector<CardInfo> TBenchReader::Cards(QString &Problem)
{
    std::string Errors;
    std::vector<CardInfo> Found = libtessdrv::SimulatedCards(Errors);
    // The library's lines start with "tessdrv: " and end in a newline; Meter shows them without
    // either.
    Problem = QString::fromLocal8Bit(Errors).trimmed().replace("tessdrv: ", QString());
    return Found;
}

QString TBenchReader::CardText(const CardInfo &Card)
{
    return QString::fromStdString(
        boardfacts::CardText(Card.Base, Card.Bar3Base, boardfacts::FindModel(Card.DeviceID)));
}

TCardReading TBenchReader::Read(const CardInfo &Card)
{
    const std::string Dir = tessbus::StateDirectory();
    if (Dir.empty())
        return {"No state directory: set TESSDRV_STATE_DIR or HOME.", {}};
    return ReadFile(Card, QString::fromStdString(Dir + "/" + simdriver::StateFileName(Card)));
}

TCardReading TBenchReader::ReadFile(const CardInfo &Card, const QString &Path)
{
    // O_NONBLOCK keeps open from waiting when the path names a FIFO, which the regular-file check
    // below then refuses.
    const TFileHandle File(open(Path.toLocal8Bit().constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (File.Fd < 0) {
        // A missing file is the normal state of a card no program has driven yet, so it gets its
        // own message.
        if (errno == ENOENT)
            return {"No state file " + Path
                        + " yet: no program has used this card. Its outputs show here once a "
                          "program such as Calib drives them.",
                    {}};
        return {"Cannot read the state file " + Path + ": " + ErrnoText() + ".", {}};
    }
    struct stat Info {};
    if (fstat(File.Fd, &Info) != 0 || !S_ISREG(Info.st_mode))
        return {"The state file " + Path + " is not a regular file.", {}};
    const auto Size = static_cast<size_t>(Info.st_size);
    // Both the current image size and the version-1 size are accepted; any other size is refused
    // before a byte is read.
    if (Size != sizeof(StateImage) && Size != StateImage::Version1Size)
        return {QString("The state file %1 is %2 bytes long, not %3: it is truncated or not a "
                        "card's state file. The driver leaves it alone; delete it to start the "
                        "card again from its factory values.")
                    .arg(Path)
                    .arg(Info.st_size)
                    .arg(sizeof(StateImage)),
                {}};
    StateImage Image{};
    // A short or failed read is passed on as Size 0, which FromImage reports as a file that
    // changed while it was read.
    const ssize_t Got = pread(File.Fd, &Image, Size, 0);
    return FromImage(Card, Image, Got == static_cast<ssize_t>(Size) ? Size : 0, Path);
}

TCardReading TBenchReader::FromImage(const CardInfo &Card, StateImage Image, size_t Size,
                                     const QString &Path)
{
    if (Size == 0)
        return {"The state file " + Path + " changed while it was read; trying again.", {}};
    const bool Old = Size == StateImage::Version1Size;
    // Version-1 and current images are matched to the card by their own checks. On a mismatch, the
    // magic tells a file of another card or version from one that is no state file at all.
    if (Old ? !Image.NamesAsVersion1(Card) : !Image.Names(Card))
        return {"The state file " + Path
                    + (Image.HasMagic() ? " belongs to another card or version."
                                        : " is not a card's state file."),
                {}};
    // A file from before the errors were recorded gets the same errors from
    // the driver when a program next uses the card.
    if (Old)
        Image.RecordErrors(Card);
    else if (!Image.ErrorsInBounds())
        return {QString("The state file %1 records output errors beyond the model's bounds (zero "
                        "error %2 codes, gain %3 ppm at most): it is damaged. Delete it to start "
                        "the card again from its factory values.")
                    .arg(Path)
                    .arg(OutputModel::MaxZeroError)
                    .arg(OutputModel::MaxGainPpm),
                {}};

    TCardReading Reading;
    const int Channels = simdriver::ChannelCount(Card.DeviceID);
    for (int Channel = 0; Channel < Channels; ++Channel) {
        TChannelReading Out;
        Out.RangeByte = Image.RangeByte(Channel);
        Out.Code = Image.DaRegister(Channel);
        // A range byte that names no range leaves Range at -1 and Output at 0, yet the raw byte
        // and code are still listed.
        if (boardfacts::IsRange(Out.RangeByte)) {
            Out.Range = Out.RangeByte;
            Out.Output = OutputModel::Output(Out.Range, Out.Code,
                                             Card.Ideal ? simdriver::ChannelErrors{}
                                                        : Image.Errors[Channel],
                                             OutputModel::BowFor(Card, Channel));
        }
        Reading.Channels.push_back(Out);
    }
    return Reading;
}

QString TBenchReader::FormatOutput(int Range, double Output)
{
    const boardfacts::Unit Unit = boardfacts::Ranges()[Range].Unit;
    QString Text = QString::number(Output, 'f', Unit == boardfacts::Unit::Milliampere ? 3 : 4);
    // A rounded zero such as "-0.0000" holds one '-', one '.' and otherwise only zeros, so its
    // sign is dropped. "-0.0010" keeps its sign.
    if (Text.startsWith('-') && Text.count('0') == Text.size() - 2)
        Text.remove(0, 1);
    return Text + ' ' + QString::fromLatin1(boardfacts::UnitSymbol(Unit));
}
