/*
 * Opens one card by name, locks it shared, reads every channel's range byte and calibration bytes
 * once into FLines, and then answers each call from FLines, touching the card only through Write.
 * Set tries an inline fast path and falls back to Convert only to choose the status and reason of
 * a refusal. The other calls run CheckChannel or CheckLine before anything else, so a refused call
 * writes nothing. Every public call holds FCallLock through TGuard for its whole run. Reload reads
 * the lines again but keeps the codes already written.
 */
#include "outputcard.h"

#include "cardaccess/cardselection.h"

#include "boardfacts/ranges.h"
#include "boardfacts/registermap.h"

#include <cerrno>
#include <cmath>
#include <cstdio>

namespace {

std::string Number(double Value)
{
    char Text[32];
    // %.6g keeps six significant digits: 2.5 gives "2.5" and 1234567 gives "1.23457e+06", which
    // fits easily in 32 bytes.
    std::snprintf(Text, sizeof Text, "%.6g", Value);
    return Text;
}

std::string Quantity(double Value, const boardfacts::Range &Range)
{
    // For example 2.5 on a volt range gives "2.5 V".
    return Number(Value) + " " + boardfacts::UnitSymbol(Range.Unit);
}

std::string ChannelText(int Channel) { return "channel " + std::to_string(Channel); }

} // namespace

TOutputCard::TOutputCard(const TCardItem &Card, TCardLock Lock)
    : FCard(Card), FLock(std::move(Lock)), FRegisters(Card.CardBase, Card.CalBase)
{}

std::unique_ptr<TOutputCard> TOutputCard::Open(const std::string &Name, TStatus *Status,
                                               std::string *Why)
{
    const std::optional<TCardItem> Card = TCardSelection::Find(Name, Why);
    if (!Card) {
        *Status = TCardSelection::IsCardText(Name) ? TESSAO_E_NO_CARD : TESSAO_E_ARGUMENT;
        return nullptr;
    }
    TCardLock Lock;
    std::string Holder;
    // Holder is filled by Take: on lrBusy it names the program holding the card, and on lrFailed
    // it holds the reason the lock could not be taken.
    switch (Lock.Take(*Card, TCardLock::lmShared, program_invocation_short_name, &Holder)) {
    case TCardLock::lrTaken:
        break;
    case TCardLock::lrBusy:
        *Status = TESSAO_E_BUSY;
        *Why = "card " + std::to_string(Card->Index) + " (" + Card->Text()
            + ") is being calibrated by " + Holder + "; try again when it is done";
        return nullptr;
    case TCardLock::lrFailed:
        *Status = TESSAO_E_LOCK;
        *Why = "cannot lock card " + std::to_string(Card->Index) + ": " + Holder;
        return nullptr;
    }
    // The constructor is private, so new is used here instead of std::make_unique. ReadLines runs
    // only after construction because it reads through FRegisters, which the constructor sets up
    // from the card's two bases.
    std::unique_ptr<TOutputCard> Opened(new TOutputCard(*Card, std::move(Lock)));
    Opened->FLines = Opened->ReadLines();
    Opened->TellUncalibrated();
    *Status = TESSAO_OK;
    return Opened;
}

std::vector<TOutputCard::TChannel> TOutputCard::ReadLines() const
{
    // There is one entry per channel from 0 to LastChannel, so a LastChannel of 15 gives 16
    // entries; ChannelCount is this size.
    std::vector<TChannel> Lines(static_cast<size_t>(FCard.LastChannel + 1));
    for (int Channel = 0; Channel <= FCard.LastChannel; ++Channel) {
        TChannel &Line = Lines[static_cast<size_t>(Channel)];
        const uint16_t Range = FRegisters.ReadRange(Channel);
        // The word is clamped to a byte only for RangeByte and messages, so 0x0142 is kept as 0xFF
        // while 0x03 stays 0x03.
        Line.RangeByte = static_cast<uint8_t>(Range > 0xFF ? 0xFF : Range);
        // A channel whose range word names no range keeps an empty Line, and every call that goes
        // through CheckLine then refuses it with TESSAO_E_NO_RANGE.
        if (!boardfacts::IsRange(Range))
            continue;
        const std::optional<uint8_t> Zero = FRegisters.ReadCalByte(Channel, Range, cbZero);
        const std::optional<uint8_t> Full = FRegisters.ReadCalByte(Channel, Range, cbFullScale);
        // If either calibration byte cannot be read, Line also stays empty, and the channel is
        // treated the same as one with no range.
        if (Zero && Full)
            Line.Line = TOutputLine::For(static_cast<uint8_t>(Range), *Zero, *Full);
    }
    return Lines;
}

void TOutputCard::TellUncalibrated() const
{
    std::string Channels;
    int Count = 0;
    for (size_t Channel = 0; Channel < FLines.size(); ++Channel)
        if (FLines[Channel].Line && !FLines[Channel].Line->Calibrated()) {
            // This builds a comma list: channels 2 and 5 give "2, 5" with Count 2, which selects
            // the plural "channels", "have" and "their" in the message.
            Channels += (Count++ ? ", " : "") + std::to_string(Channel);
        }
    if (Count == 0)
        return;
    std::fprintf(stderr,
                 "tessao: card %d (%s): channel%s %s %s no calibration in %s range; the "
                 "nominal codes are used (128 or 2048 at the zero point, 3968 at full scale)\n",
                 FCard.Index, FCard.Text().c_str(), Count == 1 ? "" : "s", Channels.c_str(),
                 Count == 1 ? "has" : "have", Count == 1 ? "its" : "their");
}

TOutputCard::TStatus TOutputCard::CheckChannel(int Channel, std::string *Why) const
{
    // A negative channel is rejected here as well. With 16 channels the message reads "the card
    // has channels 0 to 15".
    if (Channel >= 0 && Channel < ChannelCount())
        return TESSAO_OK;
    *Why = ChannelText(Channel) + ": the card has channels 0 to "
        + std::to_string(ChannelCount() - 1);
    return TESSAO_E_CHANNEL;
}

TOutputCard::TStatus TOutputCard::CheckLine(int Channel, std::string *Why) const
{
    if (const TStatus Status = CheckChannel(Channel, Why); Status != TESSAO_OK)
        return Status;
    if (FLines[static_cast<size_t>(Channel)].Line)
        return TESSAO_OK;
    *Why = ChannelText(Channel) + ": its range byte ("
        + std::to_string(FLines[static_cast<size_t>(Channel)].RangeByte)
        + ") names no range; only a raw code can be set";
    return TESSAO_E_NO_RANGE;
}

TOutputCard::TStatus TOutputCard::Convert(int Channel, double Value, unsigned *Code,
                                          std::string *Why) const
{
    if (const TStatus Status = CheckLine(Channel, Why); Status != TESSAO_OK)
        return Status;
    const TOutputLine &Line = *FLines[static_cast<size_t>(Channel)].Line;
    const boardfacts::Range &Range = Line.RangeFacts();
    // Line.Code does the whole conversion. Result.Exact carries the unrounded code, which is used
    // only to word lrCodeOutside.
    const TOutputLine::TCode Result = Line.Code(Value);
    switch (Result.Refusal) {
    case TOutputLine::lrNone:
        *Code = Result.Code;
        return TESSAO_OK;
    case TOutputLine::lrNotFinite:
        *Why = ChannelText(Channel) + ": " + Number(Value) + " is no value";
        return TESSAO_E_VALUE;
    case TOutputLine::lrOutsideRange:
        *Why = ChannelText(Channel) + ": " + Quantity(Value, Range) + " is outside its range "
            + Range.Name + " (" + Quantity(Range.Low(), Range) + " to "
            + Quantity(Range.FullScale, Range) + ")";
        return TESSAO_E_OUT_OF_RANGE;
    case TOutputLine::lrCodeOutside:
        *Why = ChannelText(Channel) + ": " + Quantity(Value, Range) + " needs code "
            + Number(std::nearbyint(Result.Exact))
            + " on the channel's calibration, outside 0..4095";
        return TESSAO_E_CODE;
    }
    // This is reached only when Refusal holds a value other than the four handled above.
    return TESSAO_E_VALUE;
}

TOutputCard::TStatus TOutputCard::Set(int Channel, double Value, std::string *Why)
{
    const TGuard Guard(FCallLock);
    // The path a program takes thousands of times a second, checked inline;
    // Convert words any refusal.
    if (Channel >= 0 && Channel < ChannelCount()) [[likely]] {
        const std::optional<TOutputLine> &Line = FLines[static_cast<size_t>(Channel)].Line;
        if (Line) [[likely]] {
            const TOutputLine::TCode Result = Line->Code(Value);
            if (Result.Refusal == TOutputLine::lrNone) [[likely]] {
                Write(Channel, Result.Code);
                return TESSAO_OK;
            }
        }
    }
    // On any refusal, Convert repeats the checks to pick the status and fill Why. Its code output
    // is thrown away, and nothing has been written.
    unsigned Code = 0;
    return Convert(Channel, Value, &Code, Why);
}

TOutputCard::TStatus TOutputCard::SetCode(int Channel, unsigned Code, std::string *Why)
{
    const TGuard Guard(FCallLock);
    if (const TStatus Status = CheckChannel(Channel, Why); Status != TESSAO_OK)
        return Status;
    // Codes above boardfacts::MaxCode are refused before Write is called, so the card keeps its
    // value.
    if (Code > boardfacts::MaxCode) {
        *Why = ChannelText(Channel) + ": code " + std::to_string(Code) + " is outside 0..4095";
        return TESSAO_E_CODE;
    }
    Write(Channel, Code);
    return TESSAO_OK;
}

TOutputCard::TStatus TOutputCard::GetCode(int Channel, unsigned *Code, std::string *Why) const
{
    const TGuard Guard(FCallLock);
    if (const TStatus Status = CheckChannel(Channel, Why); Status != TESSAO_OK)
        return Status;
    // Written stays -1 until Write stores a code. Reload carries it over, so a reload does not
    // clear it.
    const int Written = FLines[static_cast<size_t>(Channel)].Written;
    if (Written < 0) {
        *Why = ChannelText(Channel) + ": nothing was written to it through this card object yet";
        return TESSAO_E_NOT_WRITTEN;
    }
    *Code = static_cast<unsigned>(Written);
    return TESSAO_OK;
}

TOutputCard::TStatus TOutputCard::ReadCode(int Channel, unsigned *Code, std::string *Why) const
{
    const TGuard Guard(FCallLock);
    if (const TStatus Status = CheckChannel(Channel, Why); Status != TESSAO_OK)
        return Status;
    // Only simulated cards are read back from the register.
    if (!FCard.Simulated) {
        *Why = ChannelText(Channel) + ": a real board's D/A registers do not read back";
        return TESSAO_E_UNREADABLE;
    }
    *Code = FRegisters.ReadOutput(Channel) & boardfacts::MaxCode;
    return TESSAO_OK;
}

TOutputCard::TStatus TOutputCard::CodeFor(int Channel, double Value, unsigned *Code,
                                          std::string *Why) const
{
    const TGuard Guard(FCallLock);
    return Convert(Channel, Value, Code, Why);
}

TOutputCard::TStatus TOutputCard::ValueOf(int Channel, unsigned Code, double *Value,
                                          std::string *Why) const
{
    const TGuard Guard(FCallLock);
    if (const TStatus Status = CheckLine(Channel, Why); Status != TESSAO_OK)
        return Status;
    if (Code > boardfacts::MaxCode) {
        *Why = ChannelText(Channel) + ": code " + std::to_string(Code) + " is outside 0..4095";
        return TESSAO_E_CODE;
    }
    *Value = FLines[static_cast<size_t>(Channel)].Line->Value(static_cast<uint16_t>(Code));
    return TESSAO_OK;
}

TOutputCard::TStatus TOutputCard::Line(int Channel, std::optional<TOutputLine> *Line,
                                       std::string *Why) const
{
    const TGuard Guard(FCallLock);
    if (const TStatus Status = CheckLine(Channel, Why); Status != TESSAO_OK)
        return Status;
    *Line = FLines[static_cast<size_t>(Channel)].Line;
    return TESSAO_OK;
}

TOutputCard::TStatus TOutputCard::RangeByte(int Channel, int *Byte, std::string *Why) const
{
    const TGuard Guard(FCallLock);
    if (const TStatus Status = CheckChannel(Channel, Why); Status != TESSAO_OK)
        return Status;
    *Byte = FLines[static_cast<size_t>(Channel)].RangeByte;
    return TESSAO_OK;
}

// Reload always returns TESSAO_OK, so Why is never filled.
TOutputCard::TStatus TOutputCard::Reload(std::string *)
{
    const TGuard Guard(FCallLock);
    std::vector<TChannel> Lines = ReadLines();
    // ReadLines sizes the new vector from the same FCard.LastChannel, so both vectors have the
    // same length and FLines[Channel] stays within bounds.
    for (size_t Channel = 0; Channel < Lines.size(); ++Channel)
        Lines[Channel].Written = FLines[Channel].Written;
    FLines = std::move(Lines);
    // Uncalibrated channels are reported again, because a reload may have changed which channels
    // have calibration.
    TellUncalibrated();
    return TESSAO_OK;
}
