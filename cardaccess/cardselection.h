#pragma once
// Finding the card a command names. CARD is the driver's card index as
// "tesscal list" prints it, or the card's two addresses as Calib shows them,
// "E800:EC00" (Calib's whole entry, "BASE: E800:EC00:4", is taken too).

#include "calibration/carditem.h"

#include <QList>
#include <QString>

#include <cstdint>
#include <optional>

class TCardSelection {
public:
    // True when Text has the form of a CARD, whether or not such a card exists.
    static bool IsCardText(const QString &Text);

    // The driver's cards of a supported model, as Calib lists them; an
    // empty list with the reason when there are none.
    static QList<TCardItem> Cards(QString *Error);

    // The card Text names, with a calibration block; none with the reason.
    static std::optional<TCardItem> Find(const QString &Text, QString *Error);

    // The listed card at these addresses, if any.
    static std::optional<TCardItem> AtAddresses(uint32_t Base, uint32_t CalBase, QString *Error);

    // The listed real card in this PCI slot, if any.
    static std::optional<TCardItem> AtPciAddress(const QString &Address, QString *Error);
    // The card a backup was taken from: a real card by its PCI slot alone
    // (its I/O addresses may have moved, and another card may sit at the old
    // ones now), a simulated one (no PCI address) by its addresses.
    static std::optional<TCardItem> Own(const QString &PciAddress, uint32_t Base, uint32_t CalBase,
                                        QString *Error);

private:
    static std::optional<TCardItem> WithCalBlock(const TCardItem &Item, QString *Error);
};
