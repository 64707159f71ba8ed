// The C interface of libtessao.so.1 over TOutputCard. Failures are kept per
// thread, like errno, so that a message read in one thread is never
// rewritten by a call in another.

#include "outputcard.h"

#include <tessao.h>

#include <new>
#include <optional>
#include <string>

// The handle behind the C type owns the card object, so deleting the handle in tessao_close
// destroys that object.
struct tessao_card {
    std::unique_ptr<TOutputCard> Card;
};

namespace {

struct TLastFailure {
    // A failure of tessao_open, or of a call given a null card, is recorded under a null Card,
    // which is what tessao_error_message(NULL) looks up.
    const tessao_card *Card = nullptr; // null: tessao_open
    std::string Text;
};

// There is one record per thread. It holds only the last failure in that thread, whichever card it
// was on.
thread_local TLastFailure LastFailure;

int Fail(const tessao_card *Card, int Status, std::string Why)
{
    LastFailure = {Card, std::move(Why)};
    return Status;
}

int Answer(const tessao_card *Card, int Status, std::string &Why)
{
    // Why is moved into LastFailure only on failure; a success leaves the last failure as it was.
    return Status == TESSAO_OK ? Status : Fail(Card, Status, std::move(Why));
}

int NoCard() { return Fail(nullptr, TESSAO_E_ARGUMENT, "no card object (a null pointer)"); }

int NoPointer(const tessao_card *Card, const char *Name)
{
    return Fail(Card, TESSAO_E_ARGUMENT, std::string(Name) + " is a null pointer");
}

// Runs Call on the card's object and keeps its reason when it fails.
template <typename TCall> int Forward(const tessao_card *Card, TCall Call)
{
    // A null card is reported before Call runs, under a null Card.
    if (!Card)
        return NoCard();
    std::string Why;
    return Answer(Card, Call(*Card->Card, &Why), Why);
}

// The channel's line, for the calls that describe it.
int LineOf(const tessao_card *Card, int Channel, std::optional<TOutputLine> *Line)
{
    return Forward(Card, [&](TOutputCard &Object, std::string *Why) {
        return Object.Line(Channel, Line, Why);
    });
}

} // namespace

extern "C" {

int tessao_open(const char *card, tessao_card **out)
{
    if (!out)
        return Fail(nullptr, TESSAO_E_ARGUMENT, "out is a null pointer");
    *out = nullptr;
    if (!card)
        return Fail(nullptr, TESSAO_E_ARGUMENT, "card is a null pointer");
    // Allocation failures inside Open or in the new below turn into TESSAO_E_MEMORY.
    try {
        int Status = TESSAO_OK;
        std::string Why;
        std::unique_ptr<TOutputCard> Opened = TOutputCard::Open(card, &Status, &Why);
        if (!Opened)
            return Fail(nullptr, Status, "card '" + std::string(card) + "': " + Why);
        *out = new tessao_card{std::move(Opened)};
        return TESSAO_OK;
    } catch (const std::bad_alloc &) {
        return Fail(nullptr, TESSAO_E_MEMORY, "out of memory");
    }
}

// Deleting a null pointer does nothing, so closing NULL is harmless.
void tessao_close(tessao_card *card) { delete card; }

int tessao_channel_count(const tessao_card *card)
{
    // A null card returns TESSAO_E_ARGUMENT, which is negative and so never mistaken for a count.
    return card ? card->Card->ChannelCount() : NoCard();
}

int tessao_set(tessao_card *card, int channel, double value)
{
    return Forward(
        card, [&](TOutputCard &Card, std::string *Why) { return Card.Set(channel, value, Why); });
}

int tessao_set_code(tessao_card *card, int channel, unsigned code)
{
    return Forward(card, [&](TOutputCard &Card, std::string *Why) {
        return Card.SetCode(channel, code, Why);
    });
}

int tessao_get_code(const tessao_card *card, int channel, unsigned *code)
{
    // The output pointer is checked only when card is not null, so a null card is still reported
    // as no card object.
    if (card && !code)
        return NoPointer(card, "code");
    return Forward(card, [&](TOutputCard &Card, std::string *Why) {
        return Card.GetCode(channel, code, Why);
    });
}

int tessao_read_code(const tessao_card *card, int channel, unsigned *code)
{
    if (card && !code)
        return NoPointer(card, "code");
    return Forward(card, [&](TOutputCard &Card, std::string *Why) {
        return Card.ReadCode(channel, code, Why);
    });
}

int tessao_code_for(const tessao_card *card, int channel, double value, unsigned *code)
{
    if (card && !code)
        return NoPointer(card, "code");
    return Forward(card, [&](TOutputCard &Card, std::string *Why) {
        return Card.CodeFor(channel, value, code, Why);
    });
}

int tessao_value_of(const tessao_card *card, int channel, unsigned code, double *value)
{
    if (card && !value)
        return NoPointer(card, "value");
    return Forward(card, [&](TOutputCard &Card, std::string *Why) {
        return Card.ValueOf(channel, code, value, Why);
    });
}

int tessao_range(const tessao_card *card, int channel, int *range, const char **name,
                 const char **unit, double *low, double *high, double *zero)
{
    std::optional<TOutputLine> Line;
    // The outputs are touched only after LineOf succeeds, which guarantees that Line holds a
    // value.
    if (const int Status = LineOf(card, channel, &Line); Status != TESSAO_OK)
        return Status;
    const boardfacts::Range &Facts = Line->RangeFacts();
    if (range)
        *range = Line->Range();
    if (name)
        *name = Facts.Name;
    if (unit)
        *unit = boardfacts::UnitSymbol(Facts.Unit);
    if (low)
        *low = Facts.Low();
    if (high)
        *high = Facts.FullScale;
    if (zero)
        *zero = Facts.Zero;
    return TESSAO_OK;
}

int tessao_calibrated(const tessao_card *card, int channel)
{
    std::optional<TOutputLine> Line;
    if (const int Status = LineOf(card, channel, &Line); Status != TESSAO_OK)
        return Status;
    // The result is 1 or 0, and it stays distinct from the negative failure statuses returned
    // above.
    return Line->Calibrated() ? 1 : 0;
}

int tessao_reload(tessao_card *card)
{
    return Forward(card, [](TOutputCard &Card, std::string *Why) { return Card.Reload(Why); });
}

const char *tessao_error_message(const tessao_card *card)
{
    // A card other than the one that failed last in this thread gets "". The text stays valid
    // until the next failure in this thread replaces LastFailure.
    return LastFailure.Card == card ? LastFailure.Text.c_str() : "";
}

} // extern "C"
