/*
 * Converts a card's calibration block to and from the backup JSON, and stores it on disk. OfCard
 * records the card's identity, the UTC time and the program together with a block, and ToJson
 * writes them out. Save refuses an existing entry that is not a regular file and commits through
 * QSaveFile. Load opens without blocking, checks the type and size of the handle it opened, and
 * passes the bytes to FromJson. FromJson validates every field through TFields, which keeps only
 * the first problem it finds. DefaultPath picks an unused, timestamped name in the state folder.
 */
#include "backupfile.h"

#include "boardfacts/models.h"
#include "boardfacts/ranges.h"
#include "tessbus/statefolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSaveFile>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <functional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// FromJson refuses a file whose "format" is not this string, before it reads the other fields.
const QString Format = QStringLiteral("tesscal backup");
// FromJson compares this as a number, so a file holding 1.0 passes as well.
constexpr int FormatVersion = 1;

// Pads the value to at least four hex digits and upper-cases them, so 0xe800 gives "0xE800" and 5
// gives "0x0005". The "0x" is added after toUpper, so it stays lower case, which is the prefix
// Address requires.
QString Hex(uint32_t Value)
{
    return "0x" + QStringLiteral("%1").arg(Value, 4, 16, QLatin1Char('0')).toUpper();
}

// Builds a JSON list by asking Byte for each index from 0 up to Count - 1; each caller passes one
// value per channel.
QJsonArray Bytes(int Count, const std::function<uint8_t(int)> &Byte)
{
    QJsonArray Array;
    for (int Index = 0; Index < Count; ++Index)
        Array.append(Byte(Index));
    return Array;
}

// Reads the fields of a parsed backup; the first problem stops it.
class TFields {
public:
    // Stays empty while every check passes. Each check sets it only when Ok(), so the first
    // failure's message is never overwritten.
    QString Problem;

    bool Ok() const { return Problem.isEmpty(); }

    // Returns the value even when the member is missing (an undefined value), so callers can carry
    // on and let Problem decide the outcome.
    QJsonValue Field(const QJsonObject &Object, const QString &Where, const QString &Name)
    {
        if (Ok() && !Object.contains(Name))
            Problem = QStringLiteral("%1 has no \"%2\"").arg(Where, Name);
        return Object.value(Name);
    }
    // A string without control characters, which messages would otherwise
    // pass on to the terminal.
    QString String(const QJsonObject &Object, const QString &Where, const QString &Name)
    {
        const QJsonValue Value = Field(Object, Where, Name);
        if (Ok() && !Value.isString())
            Problem = QStringLiteral("\"%1\" is not a string").arg(Name);
        // Both the type check and the control-character check run only while Ok(), so a missing
        // field is reported as missing, not as "not a string".
        if (Ok() && HasControl(Value.toString()))
            Problem = QStringLiteral("\"%1\" holds control characters").arg(Name);
        return Value.toString();
    }
    // Always reads from the top level, which is why messages name "the file". A missing or
    // non-object value yields an empty object.
    QJsonObject Object(const QJsonObject &Parent, const QString &Name)
    {
        const QJsonValue Value = Field(Parent, "the file", Name);
        if (Ok() && !Value.isObject())
            Problem = QStringLiteral("\"%1\" is not an object").arg(Name);
        return Value.toObject();
    }
    QJsonArray Array(const QJsonObject &Object, const QString &Where, const QString &Name)
    {
        const QJsonValue Value = Field(Object, Where, Name);
        if (Ok() && !Value.isArray())
            Problem = QStringLiteral("\"%1\" of %2 is not a list").arg(Name, Where);
        return Value.toArray();
    }
    // A whole number within Low..High.
    int Integer(const QJsonValue &Value, const QString &What, int Low, int High)
    {
        // After a problem it returns Low without looking at the value. Callers that index with the
        // result, such as Seen[Range], therefore stay in bounds.
        if (!Ok())
            return Low;
        const double Number = Value.toDouble(-1.0);
        // The range first: converting a number beyond int (1e10) is undefined.
        if (!Value.isDouble() || !(Number >= Low && Number <= High)
            || Number != static_cast<int>(Number)) {
            // For example, 2.5 with the range 1..16 fails the whole-number test because 2.5 != 2.
            // A string "4" fails as a non-number and is quoted through Describe.
            Problem = QStringLiteral("%1 is %2, not a whole number from %3 to %4")
                          .arg(What, Value.isDouble() ? QString::number(Number) : Describe(Value))
                          .arg(Low)
                          .arg(High);
            return Low;
        }
        return static_cast<int>(Number);
    }
    // Needs a lower-case "0x" followed by at most eight hex digits, so the value always fits in
    // uint32_t. "0xE800" gives 0xE800, while "E800" or a bare "0x" fails.
    uint32_t Address(const QJsonObject &Object, const QString &Name)
    {
        const QString Text = String(Object, "\"card\"", Name);
        bool Valid = Text.startsWith("0x") && Text.size() <= 10;
        const uint32_t Value = Valid ? Text.mid(2).toUInt(&Valid, 16) : 0;
        // If String has already failed, Valid may be false as well, but the earlier problem is the
        // one kept.
        if (Ok() && !Valid)
            Problem = QStringLiteral(
                          "\"%1\" is \"%2\", not a hexadecimal number such as \"0xE800\"")
                          .arg(Name, Text);
        return Value;
    }
    // "DDDD:BB:SS.F", as sysfs names a device.
    QString PciAddress(const QJsonObject &Object)
    {
        // Lower-case hex only: four domain digits, two bus digits, a device from 00 to 1f, and a
        // function from 0 to 7.
        static const QRegularExpression Pattern(
            QStringLiteral("^[0-9a-f]{4}:[0-9a-f]{2}:[01][0-9a-f]\\.[0-7]$"));
        const QString Text = String(Object, "\"card\"", "pciAddress");
        if (Ok() && !Pattern.match(Text).hasMatch())
            Problem = QStringLiteral(
                          "\"pciAddress\" is \"%1\", not a PCI address such as \"0000:05:00.0\"")
                          .arg(Text.left(20));
        return Text;
    }
    // Count bytes 0..255 from a list of exactly that length.
    void Bytes(const QJsonArray &Array, const QString &What, int Count,
               const std::function<void(int, uint8_t)> &Store, int High = 255)
    {
        if (Ok() && Array.size() != Count)
            Problem = QStringLiteral("%1 holds %2 values for %3 channels")
                          .arg(What)
                          .arg(Array.size())
                          .arg(Count);
        for (int Index = 0; Ok() && Index < Count; ++Index)
            Store(
                Index,
                static_cast<uint8_t>(Integer(
                    Array[Index], QStringLiteral("%1, channel %2").arg(What).arg(Index), 0, High)));
    }

    // Other_Control is the Unicode Cc category, which includes escape and newline.
    static bool HasControl(const QString &Text)
    {
        return std::any_of(Text.begin(), Text.end(),
                           [](QChar C) { return C.category() == QChar::Other_Control; });
    }
    // Used only where Describe quotes a string value; each control character becomes '?'.
    static QString Printable(QString Text)
    {
        std::replace_if(
            Text.begin(), Text.end(), [](QChar C) { return C.category() == QChar::Other_Control; },
            QChar('?'));
        return Text;
    }

    // Undefined values, which Field returns for a missing member, fall to the default and read as
    // "missing". Numbers would also fall there, but callers print those with QString::number after
    // checking isDouble.
    static QString Describe(const QJsonValue &Value)
    {
        switch (Value.type()) {
        case QJsonValue::Null:
            return "null";
        case QJsonValue::Bool:
            return Value.toBool() ? "true" : "false";
        case QJsonValue::String:
            return '"' + Printable(Value.toString().left(20)) + '"';
        case QJsonValue::Array:
            return "a list";
        case QJsonValue::Object:
            return "an object";
        default:
            return "missing";
        }
    }
};

} // namespace

QString TBackupFile::CardText() const
{
    return QString::fromStdString(
        boardfacts::CardText(Base, CalBase, boardfacts::FindModel(DeviceID)));
}

// Card.Model must be set, because its id and name are copied. The UTC time is taken here, at the
// moment the backup is made.
TBackupFile TBackupFile::OfCard(const TCardItem &Card, const TCalBlock &Block)
{
    TBackupFile File;
    File.DeviceID = Card.Model->DeviceID;
    File.Base = Card.CardBase;
    File.CalBase = Card.CalBase;
    File.Model = QString::fromLatin1(Card.Model->Name);
    File.PciAddress = QString::fromStdString(Card.PciAddress);
    File.Time = QDateTime::currentDateTimeUtc();
    File.Program = QCoreApplication::applicationName() + ' '
        + QCoreApplication::applicationVersion();
    File.Block = Block;
    return File;
}

// Writes the NumRanges ranges in index order, each with its name and one zero byte and one
// full-scale byte per channel. It also writes the card's addresses as "0x" hex strings and one
// range byte per channel. FromJson reads this same layout back.
QByteArray TBackupFile::ToJson() const
{
    QJsonArray Ranges;
    for (int Range = 0; Range < boardfacts::NumRanges; ++Range)
        Ranges.append(QJsonObject{
            {"range", Range},
            {"name", boardfacts::Ranges()[Range].Name},
            {"zero", Bytes(Channels(), [&](int Ch) { return Block.Byte(Ch, Range, cbZero); })},
            {"fullScale",
             Bytes(Channels(), [&](int Ch) { return Block.Byte(Ch, Range, cbFullScale); })},
        });
    QJsonObject Card{{"deviceId", Hex(DeviceID)},
                     {"base", Hex(Base)},
                     {"calBase", Hex(CalBase)},
                     {"model", Model},
                     {"channels", Channels()}};
    // A simulated card has no PCI address, so the key is left out rather than written empty.
    // FromJson checks it only when it is present.
    if (!PciAddress.isEmpty())
        Card["pciAddress"] = PciAddress;
    const QJsonObject Root{
        {"format", Format},
        {"formatVersion", FormatVersion},
        {"program", Program},
        {"time", Time.toUTC().toString(Qt::ISODateWithMs)},
        {"card", Card},
        {"rangeBytes", Bytes(Channels(), [&](int Ch) { return Block.RangeByte(Ch); })},
        {"ranges", Ranges},
    };
    return QJsonDocument(Root).toJson(QJsonDocument::Indented);
}

bool TBackupFile::Save(const QString &Path, QString *Error) const
{
    // Saving renames a new file into place: a device or a FIFO at the name
    // would be replaced by a regular file rather than written to.
    struct stat Existing {};
    // When the name does not exist yet, stat fails and the save goes ahead; only an existing entry
    // that is not a regular file is refused.
    if (stat(QFile::encodeName(Path).constData(), &Existing) == 0 && !S_ISREG(Existing.st_mode)) {
        *Error = QStringLiteral("cannot write %1: it exists and is not a regular file").arg(Path);
        return false;
    }
    // absolutePath resolves a relative Path against the working folder, and mkpath also succeeds
    // when the folder already exists.
    const QString Folder = QFileInfo(Path).absolutePath();
    if (!QDir().mkpath(Folder)) {
        *Error = QStringLiteral("cannot make the folder %1").arg(Folder);
        return false;
    }
    QSaveFile File(Path);
    // commit moves the temporary file into place only after a complete write. If the open or the
    // write fails, the uncommitted QSaveFile is discarded and any existing file is left as it was.
    if (!File.open(QIODevice::WriteOnly) || File.write(ToJson()) < 0 || !File.commit()) {
        *Error = QStringLiteral("cannot write %1: %2").arg(Path, File.errorString());
        return false;
    }
    return true;
}

// Every failure, whether at the open, the fstat, the type check or the size check, fills Problem
// and leaves Backup empty, so a single message naming Path covers them all. The read asks for
// MaxSize + 1 bytes, so a file that grew after fstat still fails FromJson's size check.
std::optional<TBackupFile> TBackupFile::Load(const QString &Path, QString *Error)
{
    QString Problem;
    std::optional<TBackupFile> Backup;
    // Opened without waiting (a FIFO put at the name would block the open),
    // then judged by what was opened, not by what the name showed before.
    const int Handle = ::open(QFile::encodeName(Path).constData(),
                              O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    struct stat Info {};
    QFile File;
    // errno is read straight after the failing open or fstat, before any other call can change it.
    if (Handle < 0)
        Problem = errno == ENOENT ? QStringLiteral("no such file")
                                  : QString::fromLocal8Bit(strerror(errno));
    else if (fstat(Handle, &Info) != 0)
        Problem = QString::fromLocal8Bit(strerror(errno));
    else if (!S_ISREG(Info.st_mode))
        Problem = QStringLiteral("not a regular file");
    else if (Info.st_size > MaxSize)
        Problem = QStringLiteral("%1 bytes is too large for a backup (at most %2)")
                      .arg(Info.st_size)
                      .arg(MaxSize);
    else if (!File.open(Handle, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
        Problem = File.errorString();
    else
        Backup = FromJson(File.read(MaxSize + 1), &Problem);
    // Once QFile has opened the handle with AutoCloseHandle, QFile closes it itself. The handle is
    // closed here only on the paths where QFile never took it over.
    if (Handle >= 0 && !File.isOpen())
        ::close(Handle);
    if (!Backup)
        *Error = QStringLiteral("%1: %2").arg(Path, Problem);
    return Backup;
}

// The size, JSON-syntax, top-level-object and format checks each return at once. From the version
// onward, TFields keeps the first problem; later fields are still read but cannot replace it.
// Backup is returned only if no problem was found.
std::optional<TBackupFile> TBackupFile::FromJson(const QByteArray &Json, QString *Error)
{
    if (Json.size() > MaxSize) {
        *Error = QStringLiteral("too large for a backup (more than %1 bytes)").arg(MaxSize);
        return std::nullopt;
    }
    QJsonParseError ParseError;
    const QJsonDocument Document = QJsonDocument::fromJson(Json, &ParseError);
    if (ParseError.error != QJsonParseError::NoError) {
        *Error = QStringLiteral("not JSON: %1 at byte %2")
                     .arg(ParseError.errorString())
                     .arg(ParseError.offset);
        return std::nullopt;
    }
    if (!Document.isObject()) {
        *Error = QStringLiteral("not a tesscal backup (no JSON object)");
        return std::nullopt;
    }
    const QJsonObject Root = Document.object();
    TFields Fields;
    // A missing or non-string "format" reads as empty, so it fails here as well.
    if (Root.value("format").toString() != Format) {
        *Error = QStringLiteral("not a tesscal backup (no \"format\": \"%1\")").arg(Format);
        return std::nullopt;
    }
    const QJsonValue Version = Fields.Field(Root, "the file", "formatVersion");
    if (Fields.Ok() && Version.toDouble() != FormatVersion)
        Fields.Problem = QStringLiteral("format version %1 is not %2, the one this tesscal reads")
                             .arg(Version.isDouble() ? QString::number(Version.toDouble())
                                                     : TFields::Describe(Version))
                             .arg(FormatVersion);

    TBackupFile Backup;
    Backup.Program = Fields.String(Root, "the file", "program");
    const QString Time = Fields.String(Root, "the file", "time");
    Backup.Time = QDateTime::fromString(Time, Qt::ISODateWithMs);
    // The time is parsed even after an earlier problem, but its validity is checked only while
    // none stands.
    if (Fields.Ok() && !Backup.Time.isValid())
        Fields.Problem = QStringLiteral("\"time\" is \"%1\", not a date and time").arg(Time);

    const QJsonObject Card = Fields.Object(Root, "card");
    Backup.DeviceID = Fields.Address(Card, "deviceId");
    Backup.Base = Fields.Address(Card, "base");
    Backup.CalBase = Fields.Address(Card, "calBase");
    Backup.Model = Fields.String(Card, "\"card\"", "model");
    // pciAddress is optional. When the key is absent, PciAddress stays empty, as it is for a
    // simulated card.
    if (Card.contains("pciAddress"))
        Backup.PciAddress = Fields.PciAddress(Card);
    // After an earlier problem Integer returns 1, so the block below still gets a valid size.
    const int Channels = Fields.Integer(Fields.Field(Card, "\"card\"", "channels"), "\"channels\"",
                                        1, boardfacts::MaxChannels);
    // The block is sized before any byte is stored, so every Set call indexes channels
    // 0..Channels-1.
    Backup.Block = TCalBlock(Channels);

    // Any byte: a card may hold a range byte that names no range (a blank
    // card), and its backup must bring that back too.
    Fields.Bytes(Fields.Array(Root, "the file", "rangeBytes"), "\"rangeBytes\"", Channels,
                 [&](int Ch, uint8_t Byte) { Backup.Block.SetRangeByte(Ch, Byte); });

    const QJsonArray Ranges = Fields.Array(Root, "the file", "ranges");
    // The count check here and Seen below together require each range exactly once: with NumRanges
    // entries and no repeats, none can be missing.
    if (Fields.Ok() && Ranges.size() != boardfacts::NumRanges)
        Fields.Problem = QStringLiteral("\"ranges\" holds %1 entries, not %2")
                             .arg(Ranges.size())
                             .arg(boardfacts::NumRanges);
    std::array<bool, boardfacts::NumRanges> Seen{};
    for (const QJsonValue &Entry : Ranges) {
        if (Fields.Ok() && !Entry.isObject())
            Fields.Problem = QStringLiteral("an entry of \"ranges\" is not an object");
        const QJsonObject Object = Entry.toObject();
        const int Range = Fields.Integer(Fields.Field(Object, "an entry of \"ranges\"", "range"),
                                         "\"range\"", 0, boardfacts::NumRanges - 1);
        // After an earlier problem Range is 0 and this check is skipped, so setting Seen[0] does
        // no harm.
        if (Fields.Ok() && Seen[Range])
            Fields.Problem = QStringLiteral("range %1 appears twice in \"ranges\"").arg(Range);
        Seen[Range] = true;
        const QString Where = QStringLiteral("range %1").arg(Range);
        Fields.Bytes(Fields.Array(Object, Where, "zero"), Where + " \"zero\"", Channels,
                     [&](int Ch, uint8_t Byte) { Backup.Block.SetByte(Ch, Range, cbZero, Byte); });
        Fields.Bytes(
            Fields.Array(Object, Where, "fullScale"), Where + " \"fullScale\"", Channels,
            [&](int Ch, uint8_t Byte) { Backup.Block.SetByte(Ch, Range, cbFullScale, Byte); });
        // Stops at the first bad entry; the remaining entries could not change the outcome.
        if (!Fields.Ok())
            break;
    }
    if (!Fields.Ok()) {
        *Error = Fields.Problem;
        return std::nullopt;
    }
    return Backup;
}

QString TBackupFile::DefaultPath(const TCardItem &Card)
{
    // An empty result tells SaveBackup that no default place exists.
    const QString Folder = QString::fromStdString(tessbus::StateDirectory());
    if (Folder.isEmpty())
        return {};
    // The stem is the card's Stem followed by the UTC date and time to the millisecond, in a
    // compact form that has no colons.
    const QString Stem = Folder + "/backups/" + QString::fromStdString(Card.Stem()) + "-"
        + QDateTime::currentDateTimeUtc().toString("yyyyMMdd'T'HHmmss.zzz'Z'");
    // A dangling symbolic link counts as taken: the save would follow it.
    const auto Taken = [](const QString &Name) {
        const QFileInfo Info(Name);
        return Info.exists() || Info.isSymLink();
    };
    QString Path = Stem + ".json";
    // If the name is taken, numbers from 2 upward are tried: stem.json, then stem-2.json,
    // stem-3.json and so on.
    for (int Number = 2; Taken(Path); ++Number)
        Path = Stem + "-" + QString::number(Number) + ".json";
    return Path;
}
