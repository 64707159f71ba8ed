#include "setupctrls/supportform.h"

#include "platform/fonts.h"

#include <QPushButton>
#include <QResizeEvent>
#include <QShortcut>

TSupportForm::TSupportForm(QWidget *Owner) : QWidget(Owner, Qt::Window | Qt::WindowStaysOnTopHint)
{
    // The main window alone decides when the program ends.
    setAttribute(Qt::WA_QuitOnClose, false);
    setFont(OldFont(QStringLiteral("MS Sans Serif"), -11));
    resize(320, 240);

    for (const QKeySequence &Key : {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)}) {
        connect(new QShortcut(Key, this), &QShortcut::activated, this,
                [this] { PressButton(FDefaultButton); });
    }
    connect(new QShortcut(QKeySequence(Qt::Key_Escape), this), &QShortcut::activated, this,
            [this] { PressButton(FCancelButton); });
}

void TSupportForm::PressButton(QPushButton *Button)
{
    if (Button && Button->isVisible() && Button->isEnabled())
        Button->click();
}

void TSupportForm::FitToControls()
{
    QRect Extent;
    for (QWidget *Child : findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (!Child->isWindow() && !Child->isHidden())
            Extent |= Child->geometry();
    }
    if (Extent.isEmpty())
        return;
    resize(Extent.right() + 1 + Extent.left(), Extent.bottom() + 1 + Extent.top());
}

void TSupportForm::Anchor(QWidget *Child, TAnchors Anchors)
{
    const TAnchoredChild Entry{Child, Anchors, Child->geometry(), size()};
    for (TAnchoredChild &Existing : FAnchored) {
        if (Existing.Child == Child) {
            Existing = Entry;
            return;
        }
    }
    FAnchored.push_back(Entry);
}

void TSupportForm::AlignTop(QWidget *Child)
{
    FTopAligned.emplace_back(Child);
    Child->setGeometry(0, 0, width(), Child->height());
}

void TSupportForm::resizeEvent(QResizeEvent *Event)
{
    QWidget::resizeEvent(Event);
    for (const QPointer<QWidget> &Child : FTopAligned) {
        if (Child)
            Child->setGeometry(0, 0, width(), Child->height());
    }
    PlaceAnchored();
}

void TSupportForm::PlaceAnchored()
{
    // Start and Length of one axis of a child, for a window grown from Old to New.
    const auto Axis = [](int &Start, int &Length, int Old, int New, bool Near, bool Far) {
        if (Near && Far) {
            Length += New - Old;
        } else if (Far) {
            Start += New - Old;
        } else if (!Near && Old > 0) {
            const double Centre = (Start + Length / 2.0) * New / Old;
            Start = static_cast<int>(Centre - Length / 2.0);
        }
    };
    for (const TAnchoredChild &Entry : FAnchored) {
        if (!Entry.Child)
            continue;
        int Left = Entry.Bounds.left(), Width = Entry.Bounds.width();
        int Top = Entry.Bounds.top(), Height = Entry.Bounds.height();
        Axis(Left, Width, Entry.ClientSize.width(), width(), Entry.Anchors & akLeft,
             Entry.Anchors & akRight);
        Axis(Top, Height, Entry.ClientSize.height(), height(), Entry.Anchors & akTop,
             Entry.Anchors & akBottom);
        Entry.Child->setGeometry(Left, Top, Width, Height);
    }
}

void TSupportForm::showEvent(QShowEvent *Event)
{
    // Placed once, at the first showing; shown again, the window keeps the
    // place it had.
    if (!FPositioned && FPosition == poMainFormCenter && parentWidget()) {
        const QRect Owner = parentWidget()->window()->frameGeometry();
        move(Owner.center() - QPoint(width() / 2, height() / 2));
    }
    FPositioned = true;
    QWidget::showEvent(Event);
}
