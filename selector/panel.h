#pragma once
// A panel in the manner of the old toolkit's TPanel, as far as the selector
// uses one: a face in the button colour with its caption centred, an outer
// bevel drawn raised or lowered in BevelWidth rings, and mouse press and
// release events. The bevel is kept out of contentsRect(), so that aligned
// children sit inside it.

#include "platform/colors.h"
#include "platform/image.h"

#include <QString>
#include <QWidget>

namespace selector {

class TPanel : public QWidget {
    Q_OBJECT
    Q_PROPERTY(TBevelCut BevelOuter READ BevelOuter WRITE SetBevelOuter)
    Q_PROPERTY(int BevelWidth READ BevelWidth WRITE SetBevelWidth)
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)

public:
    enum TBevelCut { bvNone, bvLowered, bvRaised, bvSpace };
    Q_ENUM(TBevelCut)

    explicit TPanel(QWidget *Parent = nullptr);

    TBevelCut BevelOuter() const { return FBevelOuter; }
    void SetBevelOuter(TBevelCut Value);
    int BevelWidth() const { return FBevelWidth; }
    void SetBevelWidth(int Value);
    const QString &Caption() const { return FCaption; }
    void SetCaption(const QString &Value);

    TImage::TMouseEvent OnMouseDown;
    TImage::TMouseEvent OnMouseUp;

protected:
    void paintEvent(QPaintEvent *Event) override;
    void mousePressEvent(QMouseEvent *Event) override;
    void mouseReleaseEvent(QMouseEvent *Event) override;

private:
    void UpdateMargins();
    void DrawBevel(QPainter &Painter, TColor TopLeft, TColor BottomRight) const;

    TBevelCut FBevelOuter = bvRaised;
    int FBevelWidth = 1;
    QString FCaption;
};

} // namespace selector
