/*
 * Keeps a per-card calibration log in the state folder's history subfolder. Append and AppendNote
 * format lines and hand them to AppendLines, which writes them in one append; Read gathers the
 * lines of an earlier address-named file and of the current file, parses each with ParseLine and
 * returns them in time order.
 */
#include "calhistory.h"

#include "tessbus/statefolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace {

// UTC to the millisecond; ParseLine reads stamps back with this same format.
const QString TimeFormat = QStringLiteral("yyyy-MM-dd'T'HH:mm:ss.zzz'Z'");

// A history is a few lines a calibration; a file beyond this is no history.
constexpr qint64 MaxHistorySize = 64 * 1024 * 1024;

} // namespace

// Names the file by addresses alone; an empty state folder marks the history missing, so writing
// lines fails with a message and MarkerPath is empty.
TCalHistory::TCalHistory(const QString &StateFolder, uint32_t DeviceID, uint32_t Base,
                         uint32_t CalBase)
    : FFolderMissing(StateFolder.isEmpty()),
      FFilePath(StateFolder + "/history/"
                + QString::fromStdString(tessbus::CardStem(DeviceID, Base, CalBase)) + ".log")
{}

TCalHistory::TCalHistory(const QString &StateFolder, const TCardItem &Card)
    : FFolderMissing(StateFolder.isEmpty()),
      FFilePath(StateFolder + "/history/" + QString::fromStdString(Card.Stem()) + ".log")
{
    // The name the card would have by its addresses alone; when the card's stem differs, that file
    // is read too, before the current one. Without a model the device ID counts as 0.
    const QString ByAddresses = StateFolder + "/history/"
        + QString::fromStdString(tessbus::CardStem(Card.Model ? Card.Model->DeviceID : 0,
                                                   Card.CardBase, Card.CalBase))
        + ".log";
    if (ByAddresses != FFilePath)
        FEarlierPath = ByAddresses;
}

QString TCalHistory::MarkerPath() const
{
    if (FFolderMissing)
        return {};
    // history/X.log gives history/X.writing beside it.
    return FFilePath.chopped(QStringLiteral(".log").size()) + ".writing";
}

QString TCalHistory::ByteName(TCalByte Which)
{
    return Which == cbFullScale ? QStringLiteral("full-scale") : QStringLiteral("zero");
}

QString TCalHistory::Line(const QDateTime &Time, const QString &By, const TCalChange &Change)
{
    // The codes come from OldCode and NewCode; e.g. a full-scale byte going 5 to 7 ends
    // "full-scale byte=5->7 code=4090->4088".
    return QStringLiteral("%1 %2 ch=%3 range=%4 %5 byte=%6->%7 code=%8->%9")
        .arg(Time.toUTC().toString(TimeFormat), By)
        .arg(Change.Channel)
        .arg(Change.Range)
        .arg(ByteName(Change.Which))
        .arg(Change.OldByte)
        .arg(Change.NewByte)
        .arg(Change.OldCode())
        .arg(Change.NewCode());
}

std::optional<TCalHistory::TEntry> TCalHistory::ParseLine(const QString &Line)
{
    static const QRegularExpression Pattern(
        R"(^(\S+) (\S+) ch=(\d+) range=(\d) (zero|full-scale) byte=(\d+)->(\d+) code=\d+->\d+$)");
    const QRegularExpressionMatch Match = Pattern.match(Line.trimmed());
    if (!Match.hasMatch())
        return std::nullopt;
    TEntry Entry;
    Entry.Time = QDateTime::fromString(Match.captured(1), TimeFormat);
    // The stamp was written in UTC; marking it so keeps Read's time ordering right.
    Entry.Time.setTimeSpec(Qt::UTC);
    Entry.By = Match.captured(2);
    const int Channel = Match.captured(3).toInt();
    const int Range = Match.captured(4).toInt();
    const int Old = Match.captured(6).toInt();
    const int New = Match.captured(7).toInt();
    // Digits alone do not bound the values: the channel must be below MaxChannels, the range a
    // known index and each byte at most 255.
    if (!Entry.Time.isValid() || Channel >= boardfacts::MaxChannels || !boardfacts::IsRange(Range)
        || Old > 255 || New > 255)
        return std::nullopt;
    Entry.Change = {Channel,
                    false,
                    Range,
                    Match.captured(5) == "zero" ? cbZero : cbFullScale,
                    static_cast<uint8_t>(Old),
                    static_cast<uint8_t>(New)};
    return Entry;
}

bool TCalHistory::Append(const std::vector<TCalChange> &Changes, const QString &By,
                         QString *Error) const
{
    const QDateTime Now = QDateTime::currentDateTimeUtc();
    QByteArray Lines;
    for (const TCalChange &Change : Changes)
        if (!Change.IsRangeByte)
            Lines += Line(Now, By, Change).toUtf8() + '\n';
    // Nothing to log counts as success, even with no state folder.
    if (Lines.isEmpty())
        return true;
    return AppendLines(Lines, Error);
}

bool TCalHistory::AppendNote(const QString &Text, const QString &By, QString *Error) const
{
    const QString Line = QStringLiteral("%1 %2 %3")
                             .arg(QDateTime::currentDateTimeUtc().toString(TimeFormat), By,
                                  Text.simplified());
    return AppendLines(Line.toUtf8() + '\n', Error);
}

bool TCalHistory::AppendLines(const QByteArray &Lines, QString *Error) const
{
    if (FFolderMissing) {
        *Error = QStringLiteral("no state folder can be named (set TESSDRV_STATE_DIR or HOME)");
        return false;
    }

    const QString Folder = QFileInfo(FFilePath).path();
    if (!QDir().mkpath(Folder)) {
        *Error = QStringLiteral("cannot make the folder %1").arg(Folder);
        return false;
    }
    // One unbuffered write in append mode, so that lines of two programs
    // never interleave within a store. A symbolic link planted at the log's
    // name in a shared state folder is refused, never followed.
    const int Handle = ::open(QFile::encodeName(FFilePath).constData(),
                              O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (Handle < 0) {
        *Error = QStringLiteral("cannot open %1: %2")
                     .arg(FFilePath,
                          errno == ELOOP ? QStringLiteral("it is a symbolic link")
                                         : QString::fromLocal8Bit(strerror(errno)));
        return false;
    }
    QFile File;
    // The descriptor is handed to QFile, which closes it itself; if the handoff fails it is closed
    // here.
    if (!File.open(Handle, QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered,
                   QFileDevice::AutoCloseHandle)) {
        ::close(Handle);
        *Error = QStringLiteral("cannot open %1: %2").arg(FFilePath, File.errorString());
        return false;
    }
    // Anything short of the whole buffer counts as failure.
    if (File.write(Lines) != Lines.size()) {
        *Error = QStringLiteral("cannot write %1: %2").arg(FFilePath, File.errorString());
        return false;
    }
    return true;
}

bool TCalHistory::Read(QList<TEntry> *Entries, QString *Error) const
{
    QList<TEntry> Found;
    // The earlier file is read first; a missing file counts as empty, but an unreadable one fails
    // the call and leaves Entries untouched.
    if ((!FEarlierPath.isEmpty() && !ReadFile(FEarlierPath, &Found, Error))
        || !ReadFile(FFilePath, &Found, Error))
        return false;
    // Stable, so entries with equal stamps, such as one store's lines, keep their file order.
    std::stable_sort(Found.begin(), Found.end(),
                     [](const TEntry &A, const TEntry &B) { return A.Time < B.Time; });
    *Entries += Found;
    return true;
}

bool TCalHistory::ReadFile(const QString &Path, QList<TEntry> *Entries, QString *Error)
{
    QFile File(Path);
    if (!File.exists())
        return true;
    if (!File.open(QIODevice::ReadOnly | QIODevice::Text)) {
        *Error = QStringLiteral("cannot read %1: %2").arg(Path, File.errorString());
        return false;
    }
    // Files above 64 MB are refused whole rather than partly read.
    if (File.size() > MaxHistorySize) {
        *Error = QStringLiteral("%1 is larger than %2 MB").arg(Path).arg(MaxHistorySize >> 20);
        return false;
    }
    while (!File.atEnd())
        if (const auto Entry = ParseLine(QString::fromUtf8(File.readLine())))
            Entries->append(*Entry);
    return true;
}
