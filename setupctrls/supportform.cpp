#include "setupctrls/supportform.h"

#include "platform/fonts.h"

#include <QKeyEvent>
#include <QPushButton>
#include <QResizeEvent>

TSupportForm::TSupportForm(QWidget *Owner) : QWidget(Owner, Qt::Window | Qt::WindowStaysOnTopHint)
{
    // The main window alone decides when the program ends.
    setAttribute(Qt::WA_QuitOnClose, false);
    setFont(SuiteFormFont());
    resize(320, 240);
}

// As a dialog does: keys that no control took press the default or the
// cancel button.
void TSupportForm::keyPressEvent(QKeyEvent *Event)
{
    if (Event->modifiers() & ~Qt::KeypadModifier) {
        QWidget::keyPressEvent(Event);
        return;
    }
    switch (Event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (PressButton(FDefaultButton))
            return;
        break;
    case Qt::Key_Escape:
        if (PressButton(FCancelButton))
            return;
        break;
    default:
        break;
    }
    QWidget::keyPressEvent(Event);
}

bool TSupportForm::PressButton(QPushButton *Button)
{
    if (!Button || !Button->isVisible() || !Button->isEnabled())
        return false;
    Button->click();
    return true;
}

void TSupportForm::SetClientSize(int Width, int Height)
{
    resize(Width, Height);
    Realign();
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
    SetClientSize(Extent.right() + 1 + Extent.left(), Extent.bottom() + 1 + Extent.top());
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
    Realign();
}

void TSupportForm::Realign()
{
    for (const QPointer<QWidget> &Child : FTopAligned) {
        if (Child)
            Child->setGeometry(0, 0, width(), Child->height());
    }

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
