#pragma once
// tesscal auto on the virtual bench: the 16-channel card with its channels
// on the seven ranges in turn (channel 15 on none) and old codes apart from
// the factory values, and Meter as the SCPI meter, its own process reading
// the same state folder, its probe on that card.

#include "tesscalfixture.h"

#include "trim/trimcard.h"

#include "simdriver/cardlist.h"

#include "boardfacts/ranges.h"

#include <QProcess>
#include <QRegularExpression>

#include <csignal>
#include <functional>
#include <utility>
#include <vector>

inline const simdriver::CardInfo Card16Info{0x6CB0, 0xD000, 0xD400};
inline constexpr int Channels = 16;
inline constexpr int NoRangeChannel = 15;

inline int RangeOf(int Channel) { return Channel % boardfacts::NumRanges; }
inline uint8_t OldZero(int Channel) { return static_cast<uint8_t>(90 + Channel); }
inline uint8_t OldComplement(int Channel) { return static_cast<uint8_t>(40 + Channel); }

class AutoTest : public TessCalTest {
protected:
    void SetUp() override;
    void TearDown() override;

    uint16_t DaRegister(int Channel) const;
    std::vector<uint8_t> Card16Block() const { return Env->CalBlock(0x6CB0, 0xD000, 0xD400); }
    QStringList CalibrationWrites() const;
    void ExpectUntouched() const;

    // Moves Meter's probe as a user at the bench would (Channel from 0).
    void MoveProbe(int Channel) const;

    // A prompt tesscal shows, and what the user does before pressing Enter.
    using TPromptAction = std::pair<QString, std::function<void()>>;
    // tesscal answering each prompt in turn as it appears on standard error.
    static TRun RunWithPrompts(const QStringList &Arguments,
                               const std::vector<TPromptAction> &Prompts);

    QProcess Meter;
    QString MeterAddress;
};

// tesscal with its standard input written by the test, and Signal sent
// once the output on Channel (standard error unless given) matches Trigger.
TRun RunWithInput(const QStringList &Arguments, const QByteArray &Input,
                  const QRegularExpression &Trigger = {},
                  QProcess::ProcessChannel Channel = QProcess::StandardError, int Signal = SIGINT);
