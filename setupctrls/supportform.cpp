#include "setupctrls/supportform.h"

#include "platform/fonts.h"

#include <QChildEvent>
#include <QKeyEvent>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QWindow>

// A dialog keeps the buttons of an ordinary window: the user may still
// minimize it or make it larger.
TSupportForm::TSupportForm(QWidget *Owner)
    : QWidget(Owner,
              Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                  | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint)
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

// A push button outside a dialog leaves Enter to its window; as in a dialog,
// the focused button takes it.
void TSupportForm::childEvent(QChildEvent *Event)
{
    if (Event->polished()) {
        if (auto *Button = qobject_cast<QPushButton *>(Event->child()))
            Button->setAutoDefault(true);
    }
    QWidget::childEvent(Event);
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
    FAnchors.Anchor(Child, Anchors, size());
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

    FAnchors.Apply(size());
}

void TSupportForm::CenterOnOwner() { PlaceCentred(size()); }

void TSupportForm::PlaceCentred(const QSize &ClientSize)
{
    if (!parentWidget())
        return;
    // At start the owner may be maximized before the window system has told
    // it its new size.
    const QWidget *Main = parentWidget()->window();
    const QRect Owner = Main->isMaximized() && Main->screen() ? Main->screen()->availableGeometry()
                                                              : Main->frameGeometry();
    const QMargins Frame = ExpectedFrameMargins();
    const QSize Outer = ClientSize.grownBy(Frame);
    const QPoint FrameTopLeft = Owner.center() - QPoint(Outer.width() / 2, Outer.height() / 2);
    // Placed by the client area: Qt places a window by its frame only once
    // it knows the frame.
    FCentred = QRect(FrameTopLeft + QPoint(Frame.left(), Frame.top()), ClientSize);
    setGeometry(FCentred);
}

QMargins TSupportForm::ExpectedFrameMargins() const
{
    if (const QWindow *Own = windowHandle(); Own && !Own->frameMargins().isNull())
        return Own->frameMargins();
    const QWindow *Owner = parentWidget() ? parentWidget()->window()->windowHandle() : nullptr;
    return Owner ? Owner->frameMargins() : QMargins();
}

void TSupportForm::showEvent(QShowEvent *Event)
{
    // Placed once, at the first showing; shown again, the window keeps the
    // place it had.
    if (!FPositioned && FPosition == poMainFormCenter) {
        CenterOnOwner();
        if (QWindow *Handle = windowHandle())
            Handle->installEventFilter(this);
    }
    FPositioned = true;
    QWidget::showEvent(Event);
}

// The first exposure after the first showing: the window is on screen and
// its own frame is known. Until the window system has answered every change
// the window's geometry may still read an earlier request (the cards window
// is fitted after it is shown), so it is centred at the size it was given.
bool TSupportForm::eventFilter(QObject *Watched, QEvent *Event)
{
    if (Watched == windowHandle() && Event->type() == QEvent::Expose
        && windowHandle()->isExposed()) {
        Watched->removeEventFilter(this);
        PlaceCentred(FCentred.size());
    }
    return QWidget::eventFilter(Watched, Event);
}
