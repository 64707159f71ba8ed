#pragma once
// Finding the card a command names. CARD is the driver's card index as
// "tesscal list" prints it, or the card's two addresses as Calib shows them,
// "E800:EC00" (Calib's whole entry, "BASE: E800:EC00:4", is taken too), or
// a real board's slot, "pci:0000:05:00.0".

#include "cardaccess/carditem.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class TCardSelection {
public:
    // True when Text has the form of a CARD, whether or not such a card exists.
    static bool IsCardText(const std::string &Text);

    // The driver's cards of a supported model, as Calib lists them; an
    // empty list with the reason when there are none.
    static std::vector<TCardItem> Cards(std::string *Error);

    // The card Text names, with a calibration block; none with the reason.
    static std::optional<TCardItem> Find(const std::string &Text, std::string *Error);

    // The listed card at these addresses, if any.
    static std::optional<TCardItem> AtAddresses(uint32_t Base, uint32_t CalBase,
                                                std::string *Error);

    // The listed real card in this PCI slot, if any.
    static std::optional<TCardItem> AtPciAddress(const std::string &Address, std::string *Error);
    // The card a backup was taken from: a real card by its PCI slot alone
    // (its I/O addresses may have moved, and another card may sit at the old
    // ones now), a simulated one (no PCI address) by its addresses.
    static std::optional<TCardItem> Own(const std::string &PciAddress, uint32_t Base,
                                        uint32_t CalBase, std::string *Error);

private:
    static std::optional<TCardItem> WithCalBlock(const TCardItem &Item, std::string *Error);
};
