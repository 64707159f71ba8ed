/*
 * Pointer entry and exit arrive as platform messages. Each one is passed once to the rest of the
 * group, and on leaving, the highlight decides whether an unpinned popup is kept or closed. The
 * looks are built lazily: the first paint blends three copies of the board picture under the
 * highlight, at weights set by its type, and takes the board image's menu. Later paints only pick
 * a look from the popup-active and pointer-in states. Group membership is looked up from the
 * parent board image on every call, keyed by title and type.
 */
#include "setupctrls/boardhighlight.h"

#include "setupctrls/blendring.h"
#include "setupctrls/boardimage.h"
#include "setupctrls/highlightgroup.h"
#include "setupctrls/popupform.h"

#include "platform/bitblt.h"
#include "platform/messages.h"

#include <QMouseEvent>
#include <QPainter>

namespace {

// The tint, then the weights of the normal look, the hot look (popup active and pointer in) and
// the lit look (only one of the two).
struct TLook {
    TColor Tint;
    float NormalWeight;
    float HotWeight;
    float LitWeight;
};

// Options are fainter at rest than the other two types. Any other value falls back to the settings
// look.
TLook LookOf(THighlightType Type)
{
    switch (Type) {
    case htOptions:
        return {clBlue, 0.25f, 1.0f, 0.5f};
    case htCalibration:
        return {clRed, 0.5f, 1.0f, 0.75f};
    case htSettings:
    default:
        return {clYellow, 0.5f, 1.0f, 0.75f};
    }
}

bool IsLetter(QChar C) { return (C >= u'A' && C <= u'Z') || (C >= u'a' && C <= u'z'); }
bool IsDigit(QChar C) { return C >= u'0' && C <= u'9'; }
bool IsIdentStart(QChar C) { return IsLetter(C) || C == u'_'; }
bool IsIdentChar(QChar C) { return IsIdentStart(C) || IsDigit(C); }

} // namespace

TBoardHighlight::TBoardHighlight(QWidget *Parent) : QWidget(Parent)
{
    resize(65, 65);
    // FHighlightType starts as htOptions, so this call passes the no-change test and fills in the
    // tint and weights.
    SetHighlightType(htSettings);
    platform::EnableMouseMessages();
}

// The popup is a child window; it goes with the highlight.
TBoardHighlight::~TBoardHighlight() = default;

void TBoardHighlight::SetHighlightType(THighlightType Value)
{
    if (Value == FHighlightType)
        return;
    FHighlightType = Value;
    const TLook Look = LookOf(Value);
    FTint = Look.Tint;
    FNormalWeight = Look.NormalWeight;
    FHotWeight = Look.HotWeight;
    FLitWeight = Look.LitWeight;
    update();
}

void TBoardHighlight::SetTitle(const QString &Value)
{
    if (Value == FTitle)
        return;
    FTitle = Value;
    // For example, "&Range jumper" gives the caption "Range jumper" and the identifier
    // "Rangejumper".
    FCaptionText = StripAmpersands(Value);
    FIdentName = MakeIdentName(Value);
}

QString TBoardHighlight::StripAmpersands(const QString &S)
{
    QString Result = S;
    Result.remove(u'&');
    return Result;
}

QString TBoardHighlight::MakeIdentName(const QString &S)
{
    // Leading characters that cannot start an identifier are dropped first, then every later
    // character that cannot stand in one. Only ASCII letters count, and "2/4" becomes empty.
    if (S.isEmpty() || (IsIdentStart(S.front()) && std::all_of(S.begin(), S.end(), IsIdentChar)))
        return S;
    QString Result = S;
    while (!Result.isEmpty() && !IsIdentStart(Result.front()))
        Result.remove(0, 1);
    for (qsizetype i = 1; i < Result.size();) {
        if (IsIdentChar(Result.at(i)))
            ++i;
        else
            Result.remove(i, 1);
    }
    return Result;
}

// Radio panel linking: a panel that a highlight of another group holds stays
// with that group. Members of one group may share it.
void TBoardHighlight::SetRadioPanel(TRadioPanel *Value)
{
    if (Value == FRadioPanel)
        return;
    // Clearing the panel needs no check of the siblings.
    if (!Value) {
        FRadioPanel = nullptr;
        return;
    }
    if (QWidget *P = parentWidget()) {
        for (QObject *C : P->children()) {
            auto *Other = qobject_cast<TBoardHighlight *>(C);
            // The exact class-name test leaves out subclasses, which qobject_cast alone would
            // admit.
            if (!Other || Other == this
                || qstrcmp(C->metaObject()->className(), "TBoardHighlight") != 0)
                continue;
            // A holder with a different title or type is in another group, so the request is
            // refused. A holder with the same title and type is in this group and may share the
            // panel.
            if (Other->RadioPanel() == Value
                && (Other->Title() != FTitle || Other->HighlightType() != FHighlightType))
                return;
        }
    }
    FRadioPanel = Value;
}

bool TBoardHighlight::ParentIsBoardImage() const
{
    const QWidget *P = parentWidget();
    // A subclass of TBoardImage does not match, and then Group() returns nullptr.
    return P && qstrcmp(P->metaObject()->className(), "TBoardImage") == 0;
}

THighlightGroup *TBoardHighlight::Group() const
{
    if (!ParentIsBoardImage())
        return nullptr;
    return static_cast<TBoardImage *>(parentWidget())->Group(FTitle, FHighlightType);
}

// In the parent's child order; empty without a group.
QList<TBoardHighlight *> TBoardHighlight::GroupMembers() const
{
    const THighlightGroup *G = Group();
    return G ? G->Members() : QList<TBoardHighlight *>();
}

bool TBoardHighlight::event(QEvent *Event)
{
    if (platform::TMessageEvent *Message = platform::AsMessage(Event)) {
        if (Message->Msg == platform::CM_MOUSEENTER) {
            MouseEnter(Message->WParam);
            Message->accept();
            return true;
        }
        if (Message->Msg == platform::CM_MOUSELEAVE) {
            MouseLeave(Message->WParam);
            Message->accept();
            return true;
        }
    }
    return QWidget::event(Event);
}

void TBoardHighlight::MouseEnter(intptr_t WParam)
{
    // A repeated entry, such as a member passing it on after the pointer is already in, changes
    // nothing.
    if (FMouseIn)
        return;
    FMouseIn = true;
    update();
    if (FCreatePopup)
        ShowPopup();
    // An entry passed on by a member lights this highlight but goes no further, so members never
    // pass it back and forth.
    if (WParam == 1)
        return;
    for (TBoardHighlight *Member : GroupMembers())
        platform::Perform(Member, platform::CM_MOUSEENTER, 1, 0);
}

void TBoardHighlight::MouseLeave(intptr_t WParam)
{
    if (!FMouseIn)
        return;
    // A pinned popup stays on screen either way.
    if (FPopup && !FPinned) {
        const QRect Frame = FPopup->frameGeometry();
        // The test is made against the frame's own rectangle, so the cursor is made relative to
        // the frame's top-left corner.
        const QPoint P = platform::GetCursorPos() - Frame.topLeft();
        if (QRect(QPoint(0, 0), Frame.size()).contains(P)) {
            FPopup->FEntered = true;
            Pin();
        } else {
            FPopup->Close();
        }
    }
    if (WParam == 1)
        return;
    for (TBoardHighlight *Member : GroupMembers())
        platform::Perform(Member, platform::CM_MOUSELEAVE, 1, 0);
}

void TBoardHighlight::mousePressEvent(QMouseEvent *Event)
{
    if (Event->button() == Qt::LeftButton)
        FPressed = true;
    QWidget::mousePressEvent(Event);
}

// A click is a press and a release of the left button on the highlight.
void TBoardHighlight::mouseReleaseEvent(QMouseEvent *Event)
{
    // A click needs the press to have been seen here and the release to fall inside, so dragging
    // off before release is no click.
    const bool Clicked = FPressed && Event->button() == Qt::LeftButton
        && rect().contains(Event->position().toPoint());
    if (Event->button() == Qt::LeftButton)
        FPressed = false;
    if (Clicked)
        Click();
    QWidget::mouseReleaseEvent(Event);
}

void TBoardHighlight::Click()
{
    if (OnClick)
        OnClick(this);
    Pin();
}

void TBoardHighlight::ClearMouseIn()
{
    if (!FMouseIn)
        return;
    FMouseIn = false;
    update();
}

// Every member present at the start is visited once, in the child order of
// the start, although a member that comes to the front moves to the end.
void TBoardHighlight::SetPopupActive(bool Value, bool WithGroup)
{
    // Only a change of the look needs a repaint, and only a member that
    // another control covers needs raising: a raise repaints it too.
    if (Value != FPopupActive) {
        FPopupActive = Value;
        update();
    }
    if (CoveredByOthers())
        raise();
    // Members are called with WithGroup false, so none of them recurses back.
    const THighlightGroup *G = WithGroup ? Group() : nullptr;
    if (!G)
        return;
    // The members are taken once as a local list. A raise that reorders the parent's children
    // therefore does not change which members the loop visits.
    const QList<TBoardHighlight *> Members = G->Members();
    for (TBoardHighlight *Member : Members) {
        if (Member != this)
            Member->SetPopupActive(Value, false);
    }
}

// Whether a sibling outside the group lies above the highlight.
bool TBoardHighlight::CoveredByOthers() const
{
    if (!parentWidget())
        return false;
    const THighlightGroup *G = Group();
    const QObjectList &Siblings = parentWidget()->children();
    // Only later children in the parent's order lie above this one. Members of the group are
    // skipped, so a group that is raised together does not count as covering itself.
    for (qsizetype i = Siblings.indexOf(this) + 1; i < Siblings.size(); ++i) {
        QObject *C = Siblings.at(i);
        if (C->isWidgetType() && !(G && G->Contains(C)))
            return true;
    }
    return false;
}

// The board picture under the highlight, as the board image draws it.
QImage TBoardHighlight::Background() const
{
    if (const auto *Image = qobject_cast<const TBoardImage *>(parentWidget()))
        return Image->PictureUnder(geometry());
    // Without a board image parent, the looks are blended over the parent's window colour, or over
    // white when there is no parent.
    QImage Plain(size(), QImage::Format_RGB32);
    Plain.fill(parentWidget() ? parentWidget()->palette().color(QPalette::Window) : Qt::white);
    return Plain;
}

void TBoardHighlight::BuildImages()
{
    const QImage Under = Background();
    // The entries refer to the member bitmaps themselves, so the loop fills them in place. Only
    // the hot look has a white core.
    const struct {
        TBitmap &Image;
        float Weight;
        bool WhiteCore;
    } Looks[] = {{FNormalImage, FNormalWeight, false},
                 {FHotImage, FHotWeight, true},
                 {FLitImage, FLitWeight, false}};
    for (const auto &Look : Looks) {
        Look.Image.Assign(Under);
        // A 65×65 highlight tints columns 0 to 64. A width or height of 1 passes 0, and that look
        // stays as the plain picture.
        BlendRing(Look.Image, width() - 1, height() - 1, Look.Weight, FTint, Look.WhiteCore);
    }
}

void TBoardHighlight::Prepare()
{
    BuildImages();
    if (ParentIsBoardImage()) {
        FMenu = static_cast<TBoardImage *>(parentWidget())->Menu();
        BuildMenuEntry();
    } else {
        FMenu = nullptr;
    }
    // paintEvent calls Prepare only while this is false.
    FPrepared = true;
}

const TBitmap &TBoardHighlight::CurrentImage() const
{
    // The hot look needs the popup active and the pointer in. Either one alone gives the lit look,
    // and neither gives the normal look.
    if (FPopupActive && FMouseIn)
        return FHotImage;
    if (FPopupActive || FMouseIn)
        return FLitImage;
    return FNormalImage;
}

void TBoardHighlight::paintEvent(QPaintEvent *)
{
    if (!FPrepared)
        Prepare();
    QPainter Painter(this);
    BitBlt(Painter, 0, 0, width(), height(), CurrentImage(), 0, 0);
}
