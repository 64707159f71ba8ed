/*
 * Builds card-list entries from a PCI device ID and names them. IDs with no model give no entry,
 * and Heading is empty when there is no model.
 */
#include "carditem.h"

std::optional<TCardItem> TCardItem::ForCard(uint32_t DeviceID, uint32_t Base, uint32_t Bar)
{
    const boardfacts::Model *Model = boardfacts::FindModel(DeviceID);
    if (!Model)
        return std::nullopt;
    return TCardItem{Base, Bar, Model, Model->Channels - 1};
}

QString TCardItem::Text() const
{
    return QString::fromStdString(boardfacts::CardText(CardBase, CalBase, Model));
}

QString TCardItem::Heading() const
{
    return Model ? QString::fromLatin1(Model->CalibHeading) : QString();
}
