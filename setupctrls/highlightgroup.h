#pragma once
// THighlightGroup: the highlights on one board image that share a Title and
// a HighlightType. They stand for one option shown at several places on the
// board and share one popup, which the group holds once a member built it.
// The board image keeps its groups; a highlight on any other parent has no
// group.

#include <QList>
#include <QPointer>
#include <QString>

#include <cstdint>

enum THighlightType : uint8_t;
class QObject;
class TBoardHighlight;
class TBoardImage;
class TPopupForm;

class THighlightGroup {
public:
    THighlightGroup(const TBoardImage *Image, QString Title, THighlightType Type);

    const QString &Title() const { return FTitle; }
    THighlightType Type() const { return FType; }

    // A member is a child of the image of exactly the highlight class (a
    // class derived from it does not qualify) with the group's Title and
    // HighlightType, compared exactly.
    bool Contains(const QObject *Child) const;
    // The members in the image's child order, back to front.
    QList<TBoardHighlight *> Members() const;

    // The group's one popup; nullptr until a member built it.
    TPopupForm *Popup() const { return FPopup; }
    void SetPopup(TPopupForm *Popup) { FPopup = Popup; }

private:
    const TBoardImage *FImage;
    QString FTitle;
    THighlightType FType;
    QPointer<TPopupForm> FPopup;
};
