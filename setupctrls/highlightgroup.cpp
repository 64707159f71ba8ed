/*
 * Finds a group's members by scanning the image's children on every call and matching each one;
 * membership is never stored.
 */
#include "setupctrls/highlightgroup.h"

#include "setupctrls/boardhighlight.h"
#include "setupctrls/boardimage.h"

THighlightGroup::THighlightGroup(const TBoardImage *Image, QString Title, THighlightType Type)
    : FImage(Image), FTitle(std::move(Title)), FType(Type)
{}

bool THighlightGroup::Contains(const QObject *Child) const
{
    if (!Child || Child->parent() != FImage
        || qstrcmp(Child->metaObject()->className(), "TBoardHighlight") != 0)
        return false;
    // The static cast is valid only because the class name matched exactly just above.
    const auto *Highlight = static_cast<const TBoardHighlight *>(Child);
    return Highlight->Title() == FTitle && Highlight->HighlightType() == FType;
}

QList<TBoardHighlight *> THighlightGroup::Members() const
{
    QList<TBoardHighlight *> Result;
    for (QObject *Child : FImage->children()) {
        if (Contains(Child))
            Result << static_cast<TBoardHighlight *>(Child);
    }
    return Result;
}
