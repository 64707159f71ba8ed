/*
 * Each axis is handled alone. Anchor records a child's bounds together with the client size at
 * that moment, or replaces an earlier record for the same child. Apply places every live child
 * from its recorded values, never from its current geometry, so repeated resizes don't add up
 * rounding errors.
 */
#include "setupctrls/anchors.h"

#include <cstdint>
#include <cstdlib>

namespace {

// Number * Numerator / Denominator, rounded to the nearest whole number,
// halves away from zero.
int MulDiv(int Number, int Numerator, int Denominator)
{
    // The product is taken in 64 bits, so a coordinate times a client size cannot overflow int
    // before the division.
    const int64_t Product = int64_t(Number) * Numerator;
    // Half the divisor is added before dividing, then the sign is put back, so halves round away
    // from zero. For example, MulDiv(-7, 1, 2) gives a magnitude of (7 + 1) / 2 = 4, and the
    // result is -4.
    const int64_t Magnitude = (std::llabs(Product) + std::llabs(Denominator) / 2)
        / std::llabs(Denominator);
    return static_cast<int>((Product < 0) != (Denominator < 0) ? -Magnitude : Magnitude);
}

// Start and Length of one axis, for a client area grown from Old to New.
void PlaceAxis(int &Start, int &Length, int Old, int New, bool Near, bool Far)
{
    if (Near && Far) {
        Length += New - Old;
    } else if (Far) {
        Start += New - Old;
    } else if (!Near && Old != 0) {
        // For example, Start 100, Length 50, Old 400 and New 800 give Centre 125, which scales to
        // 250, so Start becomes 225.
        const int Centre = Start + Length / 2;
        Start = MulDiv(Centre, New, Old) - Length / 2;
    }
}

} // namespace

QRect TAnchorLayout::Place(const QRect &Bounds, TAnchors Anchors, QSize From, QSize To)
{
    int Left = Bounds.left(), Width = Bounds.width();
    int Top = Bounds.top(), Height = Bounds.height();
    PlaceAxis(Left, Width, From.width(), To.width(), Anchors & akLeft, Anchors & akRight);
    PlaceAxis(Top, Height, From.height(), To.height(), Anchors & akTop, Anchors & akBottom);
    return QRect(Left, Top, Width, Height);
}

void TAnchorLayout::Anchor(QWidget *Child, TAnchors Anchors, QSize ClientSize)
{
    const TAnchoredChild Entry{Child, Anchors, Child->geometry(), ClientSize};
    for (TAnchoredChild &Existing : FAnchored) {
        if (Existing.Child == Child) {
            Existing = Entry;
            return;
        }
    }
    FAnchored.push_back(Entry);
}

void TAnchorLayout::Apply(QSize ClientSize) const
{
    for (const TAnchoredChild &Entry : FAnchored) {
        if (Entry.Child)
            Entry.Child->setGeometry(
                Place(Entry.Bounds, Entry.Anchors, Entry.ClientSize, ClientSize));
    }
}
