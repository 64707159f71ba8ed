#pragma once
// A picture control in the manner of the old toolkit's TImage: it paints a
// picture at its own size from the top-left corner, or scaled to the whole
// control (Stretch, proportions not kept), and reports mouse presses and
// releases through OnMouseDown and OnMouseUp. Where the picture does not
// cover the control, the parent shows through.
//
// Align places the control in its parent's contentsRect() and keeps it there
// when the parent is resized or its margins change (alLeft: full height at
// the left edge, keeping the width; alClient: the whole area). Each aligned
// control is placed on its own; siblings do not push each other aside.
// AutoSize sets the size to the picture's when a picture is assigned; the
// side that Align fixes follows the parent instead.

#include <QImage>
#include <QWidget>

#include <functional>

class TImage : public QWidget {
    Q_OBJECT
    Q_PROPERTY(bool Stretch READ Stretch WRITE SetStretch)
    Q_PROPERTY(bool AutoSize READ AutoSize WRITE SetAutoSize)
    Q_PROPERTY(TAlign Align READ Align WRITE SetAlign)

public:
    enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };
    Q_ENUM(TAlign)

    // Sender, button, modifier keys, position in the control.
    using TMouseEvent = std::function<void(QObject *Sender, Qt::MouseButton Button,
                                           Qt::KeyboardModifiers Shift, int X, int Y)>;

    explicit TImage(QWidget *Parent = nullptr);

    const QImage &Picture() const { return FPicture; }
    void SetPicture(const QImage &Picture);

    bool Stretch() const { return FStretch; }
    void SetStretch(bool Value);
    bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool Value);
    TAlign Align() const { return FAlign; }
    void SetAlign(TAlign Value);

    TMouseEvent OnMouseDown;
    TMouseEvent OnMouseUp;

protected:
    void paintEvent(QPaintEvent *Event) override;
    void mousePressEvent(QMouseEvent *Event) override;
    void mouseReleaseEvent(QMouseEvent *Event) override;
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    void AdjustSize();
    void Realign();

    QImage FPicture;
    bool FStretch = false;
    bool FAutoSize = false;
    TAlign FAlign = alNone;
};
