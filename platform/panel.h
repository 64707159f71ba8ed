#pragma once
// A panel in the manner of the old toolkit's TPanel: a face in its Color with
// its caption centred, an outer and an inner bevel drawn raised or lowered in
// BevelWidth rings, and mouse press and release events. The bevels are kept
// out of contentsRect(), so that aligned children sit inside them.

#include "platform/colors.h"

#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>

// Bevel cuts of a panel's edges.
enum TBevelCut : uint8_t { bvNone, bvLowered, bvRaised, bvSpace };

class TPanel : public QWidget {
    Q_OBJECT
    Q_PROPERTY(TColor Color READ Color WRITE SetColor)
    Q_PROPERTY(TBevelCut BevelInner READ BevelInner WRITE SetBevelInner)
    Q_PROPERTY(TBevelCut BevelOuter READ BevelOuter WRITE SetBevelOuter)
    Q_PROPERTY(int BevelWidth READ BevelWidth WRITE SetBevelWidth)
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)

public:
    // Sender, button, modifier keys, position in the control.
    using TMouseEvent = std::function<void(QObject *Sender, Qt::MouseButton Button,
                                           Qt::KeyboardModifiers Shift, int X, int Y)>;

    explicit TPanel(QWidget *Parent = nullptr);

    TColor Color() const { return FColor; }
    void SetColor(TColor Value);
    TBevelCut BevelInner() const { return FBevelInner; }
    void SetBevelInner(TBevelCut Value);
    TBevelCut BevelOuter() const { return FBevelOuter; }
    void SetBevelOuter(TBevelCut Value);
    // Widths below 1 are refused.
    int BevelWidth() const { return FBevelWidth; }
    void SetBevelWidth(int Value);
    const QString &Caption() const { return FCaption; }
    void SetCaption(const QString &Value);

    // Unassigned, a press or release goes on to the parent as usual.
    TMouseEvent OnMouseDown;
    TMouseEvent OnMouseUp;

protected:
    void paintEvent(QPaintEvent *Event) override;
    void changeEvent(QEvent *Event) override;
    void mousePressEvent(QMouseEvent *Event) override;
    void mouseReleaseEvent(QMouseEvent *Event) override;

private:
    void BevelsChanged();

    TColor FColor = clBtnFace;
    TBevelCut FBevelInner = bvNone;
    TBevelCut FBevelOuter = bvRaised;
    int FBevelWidth = 1;
    QString FCaption;
};
