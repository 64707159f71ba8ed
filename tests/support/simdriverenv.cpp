/*
 * Gives tests a view of the simulated driver's files inside the temporary folder that the header
 * creates and exports. The constructor writes the card list once, TraceCalls and ClearTrace read
 * or empty the trace, and StateFile names a card's state file from its three numbers. BaseBlock
 * and CalBlock then cut fixed slices from that file past its header. Every read goes to disk anew,
 * so it shows whatever the driver wrote last.
 */
#include "simdriverenv.h"

#include "tracecalls.h"

#include <QFile>
#include <QTextStream>

#include <cstdlib>

namespace {

// Header of a state file: magic, version, device ID, base, register-3 base.
constexpr int HeaderSize = 8 + 4 * 4;

} // namespace

SimDriverEnv::SimDriverEnv(const QStringList &CardLines)
{
    // If the card file cannot be opened, this is passed over without a report and no card lines
    // are written.
    QFile Cards(CardFile());
    if (Cards.open(QIODevice::WriteOnly | QIODevice::Text)) {
        QTextStream Out(&Cards);
        for (const QString &Line : CardLines)
            Out << Line << '\n';
    }
}

QStringList SimDriverEnv::TraceCalls() const { return ReadTraceCalls(TraceFile()); }

// The trace is truncated only when it exists, so a missing trace stays missing instead of being
// created empty.
void SimDriverEnv::ClearTrace() const
{
    QFile Trace(TraceFile());
    if (Trace.exists() && Trace.open(QIODevice::WriteOnly | QIODevice::Truncate))
        Trace.close();
}

QString SimDriverEnv::StateFile(uint32_t DeviceID, uint32_t Base, uint32_t Bar3Base) const
{
    const auto Hex = [](uint32_t Value) {
        // Each number becomes at least four upper-case hex digits, so cards 0x6C98, 0xE800 and
        // 0xEC00 give "state/6C98-E800-EC00.regs"; a wider value keeps all its digits.
        return QStringLiteral("%1").arg(Value, 4, 16, QLatin1Char('0')).toUpper();
    };
    return StateDir() + "/" + Hex(DeviceID) + "-" + Hex(Base) + "-" + Hex(Bar3Base) + ".regs";
}

std::vector<uint8_t> SimDriverEnv::BaseBlock(uint32_t DeviceID, uint32_t Base,
                                             uint32_t Bar3Base) const
{
    // The base block starts right after the 24-byte header.
    return Block(StateFile(DeviceID, Base, Bar3Base), HeaderSize, 32);
}

std::vector<uint8_t> SimDriverEnv::CalBlock(uint32_t DeviceID, uint32_t Base,
                                            uint32_t Bar3Base) const
{
    // The calibration block follows the base block at offset 56.
    return Block(StateFile(DeviceID, Base, Bar3Base), HeaderSize + 32, 256);
}

std::vector<uint8_t> SimDriverEnv::Block(const QString &File, int Offset, int Size) const
{
    QFile State(File);
    // A missing file or a failed seek gives an empty vector, and a short file gives fewer than
    // Size bytes.
    if (!State.open(QIODevice::ReadOnly) || !State.seek(Offset))
        return {};
    const QByteArray Bytes = State.read(Size);
    return std::vector<uint8_t>(Bytes.begin(), Bytes.end());
}
