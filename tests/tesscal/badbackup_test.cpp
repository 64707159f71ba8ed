// Backup files that are not what they claim: each is refused with its file
// and what is wrong, before tesscal asks the driver anything.

#include "tesscalfixture.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>

#include <functional>
#include <variant>

namespace {

using TEdit = std::function<void(QJsonObject &)>;

// Sets Root[Path...] = Value, through objects and lists.
QJsonValue Set(QJsonValue Node, QStringList Path, const QJsonValue &Value)
{
    // At the end of the path, the node is replaced by Value.
    if (Path.isEmpty())
        return Value;
    const QString Key = Path.takeFirst();
    bool IsIndex = false;
    // A numeric key indexes a list and any other key names a field. For example, "ranges/4/zero"
    // goes to field ranges, then entry 4, then field zero; the index must already be in the list.
    const int Index = Key.toInt(&IsIndex);
    if (IsIndex) {
        QJsonArray Array = Node.toArray();
        Array[Index] = Set(Array[Index], Path, Value);
        // Lists and objects are values, so the edited child is stored back and the copy is
        // returned up the recursion.
        return Array;
    }
    QJsonObject Object = Node.toObject();
    // Undefined at the last key removes the field, so a case can test a missing field rather than
    // a null one.
    if (Path.isEmpty() && Value.isUndefined())
        Object.remove(Key);
    else
        Object[Key] = Set(Object[Key], Path, Value);
    return Object;
}

TEdit Setting(const QString &Path, const QJsonValue &Value)
{
    // Value and Path are captured by copy, so the edit can run after the case table is built.
    return [=](QJsonObject &Root) { Root = Set(Root, Path.split('/'), Value).toObject(); };
}

TEST_F(TessCalTest, BadBackupFilesAreRefusedWithTheirReasonBeforeAnyDriverCall)
{
    Start({Card4});
    const QJsonObject Valid = Backup(0x6C98, 0xE800, 0xEC00, "PCI-VRX-4", 4);
    const QByteArray ValidText = QJsonDocument(Valid).toJson();
    const struct {
        const char *Name;
        // Content is either the file's bytes as written or an edit applied to a copy of Valid.
        std::variant<QByteArray, TEdit> Content;
        const char *Reason;
    } Cases[] = {
        {"empty", QByteArray(), "not JSON"},
        {"truncated", ValidText.left(ValidText.size() / 2), "not JSON"},
        {"trailing", ValidText + "}", "not JSON"},
        {"array", QByteArray("[1, 2]"), "not a tesscal backup (no JSON object)"},
        {"foreign", QByteArray(R"({"name": "settings", "values": [1, 2]})"),
         R"(not a tesscal backup (no "format": "tesscal backup"))"},
        {"newer", Setting("formatVersion", 2),
         "format version 2 is not 1, the one this tesscal reads"},
        {"no card", Setting("card", QJsonValue::Undefined), R"(the file has no "card")"},
        {"no channels", Setting("card/channels", QJsonValue::Undefined),
         R"("card" has no "channels")"},
        {"no zero", Setting("ranges/4/zero", QJsonValue::Undefined), R"(range 4 has no "zero")"},
        {"channels 17", Setting("card/channels", 17),
         R"("channels" is 17, not a whole number from 1 to 16)"},
        {"address", Setting("card/base", "E800"),
         R"("base" is "E800", not a hexadecimal number such as "0xE800")"},
        {"PCI address", Setting("card/pciAddress", "05:00.0/../x"),
         R"("pciAddress" is "05:00.0/../x", not a PCI address such as "0000:05:00.0")"},
        {"time", Setting("time", "yesterday"), R"("time" is "yesterday", not a date and time)"},
        // A terminal would act on the escape sequence in a message.
        {"escape in model", Setting("card/model", "PCI\x1b]2;title\x07"),
         R"("model" holds control characters)"},
        {"escape as byte", Setting("ranges/0/zero/3", "\x1b[2J"),
         R"(range 0 "zero", channel 3 is "?[2J", not a whole number from 0 to 255)"},
        {"byte 256", Setting("ranges/3/zero/1", 256),
         R"(range 3 "zero", channel 1 is 256, not a whole number from 0 to 255)"},
        {"byte -1", Setting("ranges/6/fullScale/3", -1),
         R"(range 6 "fullScale", channel 3 is -1, not a whole number from 0 to 255)"},
        {"byte 1.5", Setting("ranges/0/zero/0", 1.5),
         R"(range 0 "zero", channel 0 is 1.5, not a whole number from 0 to 255)"},
        {"byte as text", Setting("ranges/0/zero/2", "12"),
         R"(range 0 "zero", channel 2 is "12", not a whole number from 0 to 255)"},
        {"short list", Setting("ranges/2/fullScale", QJsonArray{0, 0, 0}),
         R"(range 2 "fullScale" holds 3 values for 4 channels)"},
        {"range 7", Setting("ranges/5/range", 7),
         R"("range" is 7, not a whole number from 0 to 6)"},
        {"range twice", Setting("ranges/5/range", 1), R"(range 1 appears twice in "ranges")"},
        {"six ranges",
         [](QJsonObject &Root) {
             QJsonArray Ranges = Root["ranges"].toArray();
             // Drops range 6, leaving six entries.
             Ranges.removeLast();
             Root["ranges"] = Ranges;
         },
         R"("ranges" holds 6 entries, not 7)"},
        {"range byte 256", Setting("rangeBytes/2", 256),
         R"("rangeBytes", channel 2 is 256, not a whole number from 0 to 255)"},
        {"huge", ValidText + QByteArray(1024 * 1024, ' '),
         "bytes is too large for a backup (at most 1048576)"},
    };
    for (const auto &Case : Cases) {
        SCOPED_TRACE(Case.Name);
        // The case name becomes the file name, spaces included, and the message must start with
        // that path.
        const QString File = Path(QString::fromLatin1(Case.Name) + ".json");
        if (const auto *Bytes = std::get_if<QByteArray>(&Case.Content)) {
            WriteFile(File, *Bytes);
        } else {
            QJsonObject Root = Valid;
            // The edit is applied to a copy, so Valid stays the starting point for every case.
            std::get<TEdit>(Case.Content)(Root);
            WriteFile(File, QJsonDocument(Root).toJson());
        }
        // Clearing before each case makes the trace check below hold for this file's two commands
        // alone.
        Env->ClearTrace();
        // Restore and diff both load the file, and each must refuse it with status 1 and the
        // reason.
        for (const char *Command : {"restore", "diff"}) {
            const TRun Refused = Run({Command, File});
            EXPECT_EQ(Refused.Status, 1) << Command;
            EXPECT_TRUE(Refused.Err.startsWith("tesscal: " + File + ": "))
                << Refused.Err.toStdString();
            // Reasons are matched as parts of the message, so the huge case's leading byte count
            // is left open.
            EXPECT_TRUE(Refused.Err.contains(Case.Reason)) << Refused.Err.toStdString();
        }
        EXPECT_EQ(Env->TraceCalls(), QStringList());
    }

    Env->ClearTrace();
    // A folder and an absent name are each refused with their own message, and neither reaches the
    // driver.
    QDir(Env->Dir()).mkdir("folder.json");
    EXPECT_EQ(Run({"restore", Path("folder.json")}).Err,
              "tesscal: " + Path("folder.json") + ": not a regular file\n");
    EXPECT_EQ(Run({"restore", Path("absent.json")}).Err,
              "tesscal: " + Path("absent.json") + ": no such file\n");
    EXPECT_EQ(Env->TraceCalls(), QStringList());
    // The valid file itself is taken.
    WriteFile(Path("valid.json"), ValidText);
    // The unedited file passes a dry-run restore, so each refusal above comes from its edit.
    EXPECT_EQ(Run({"restore", "--dry-run", Path("valid.json")}).Status, 0);
}

} // namespace
