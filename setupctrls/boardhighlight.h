#pragma once
// TBoardHighlight: an oval tint over one configurable spot of the board
// picture, a child of a TBoardImage. Pointing at it lights it and pops up the
// window that explains its option; a click keeps that popup on screen. The
// highlights on one board image with the same Title and HighlightType form a
// group (THighlightGroup): they share one radio panel, one popup and one menu
// item, and light up, pin and close together. Each highlight lists its group
// in the main window's menu under the menu of its type, at its first paint.

#include "setupctrls/popupform.h"
#include "setupctrls/radiopanel.h"

#include "platform/bitmap.h"
#include "platform/colors.h"

#include <QMenuBar>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>

class QMenu;
class THighlightGroup;

enum THighlightType : uint8_t {
    htOptions,     // blue: standard and optional features, for information
    htSettings,    // yellow: jumpers and switches to set
    htCalibration, // red: calibration and settings that need the installed board
};

class TBoardHighlight : public QWidget {
    Q_OBJECT
    Q_PROPERTY(bool CreatePopup READ CreatePopup WRITE SetCreatePopup)
    Q_PROPERTY(THighlightType HighlightType READ HighlightType WRITE SetHighlightType)
    Q_PROPERTY(TRadioPanel *RadioPanel READ RadioPanel WRITE SetRadioPanel)
    Q_PROPERTY(QString Title READ Title WRITE SetTitle)

public:
    using TNotifyEvent = std::function<void(QObject *Sender)>;

    explicit TBoardHighlight(QWidget *Parent = nullptr);
    ~TBoardHighlight() override;

    bool CreatePopup() const { return FCreatePopup; }
    void SetCreatePopup(bool Value) { FCreatePopup = Value; }

    THighlightType HighlightType() const { return FHighlightType; }
    void SetHighlightType(THighlightType Value);

    // A panel belongs to at most one group: assigning a panel that a
    // highlight of another group holds is refused and changes nothing.
    TRadioPanel *RadioPanel() const { return FRadioPanel; }
    void SetRadioPanel(TRadioPanel *Value);

    // The menu item's caption, with its "&" accelerator.
    const QString &Title() const { return FTitle; }
    void SetTitle(const QString &Value);
    // Title without ampersands: the popup's caption.
    const QString &CaptionText() const { return FCaptionText; }
    // Title as an identifier: the stem of the menu item's name.
    const QString &IdentName() const { return FIdentName; }

    float NormalWeight() const { return FNormalWeight; }
    float HotWeight() const { return FHotWeight; }
    float LitWeight() const { return FLitWeight; }
    TColor Tint() const { return FTint; }

    // The three looks, built at the first paint.
    const TBitmap &NormalImage() const { return FNormalImage; }
    const TBitmap &HotImage() const { return FHotImage; }
    const TBitmap &LitImage() const { return FLitImage; }
    bool Prepared() const { return FPrepared; }

    bool MouseIn() const { return FMouseIn; }
    bool Pinned() const { return FPinned; }
    bool PopupActive() const { return FPopupActive; }
    // The popup this highlight built; nullptr until then, and for a group
    // member whose popup another member built.
    TPopupForm *Popup() const { return FPopup; }
    // The group this highlight belongs to; nullptr when its parent is not
    // exactly a board image.
    THighlightGroup *Group() const;
    QMenuBar *Menu() const { return FMenu; }

    TNotifyEvent OnClick;

    // The pointer entered or left the highlight; WParam 1 when a member of
    // the group passes it on, so that it goes no further.
    void MouseEnter(intptr_t WParam);
    void MouseLeave(intptr_t WParam);
    // A click: OnClick, then the group's popup is pinned.
    void Click();

    // The group's popup became or stopped being the active window; with
    // WithGroup every member takes the look and comes to the front.
    void SetPopupActive(bool Value, bool WithGroup);
    void ClearMouseIn();

    // Popup operations.
    void ShowPopup();
    void Pin();
    void PinAndFocus();
    void PopupClosed();
    void DoneClick(QObject *Sender);

    // Menu operations.
    void BuildMenuEntry();
    void SetMenuCheck(bool Value);
    void MenuItemClick(QObject *Sender);
    void PreviousClick(QObject *Sender);
    void NextClick(QObject *Sender);

    // Every "&" removed.
    static QString StripAmpersands(const QString &S);
    // S if it is an identifier (or empty), else S with everything that may
    // not stand in an identifier removed.
    static QString MakeIdentName(const QString &S);

protected:
    bool event(QEvent *Event) override;
    void paintEvent(QPaintEvent *Event) override;
    void mousePressEvent(QMouseEvent *Event) override;
    void mouseReleaseEvent(QMouseEvent *Event) override;

private:
    void Prepare();
    void BuildImages();
    QImage Background() const;
    const TBitmap &CurrentImage() const;

    bool ParentIsBoardImage() const;
    bool CoveredByOthers() const;
    QList<TBoardHighlight *> GroupMembers() const;
    void BuildPopup();
    void ActivatePopup();
    void PlacePopup(TPopupForm *P, int PL, int PT, bool HasPanel);
    void NavigateMenu(bool Forward);
    QMenu *TypeMenu(bool Create);

    TBitmap FNormalImage;
    TBitmap FHotImage;
    TBitmap FLitImage;
    float FNormalWeight = 0;
    float FHotWeight = 0;
    float FLitWeight = 0;
    TColor FTint = 0;
    THighlightType FHighlightType = htOptions;
    bool FMouseIn = false;
    QPointer<TPopupForm> FPopup;
    QString FTitle;
    QString FCaptionText;
    QString FIdentName;
    QPointer<QMenuBar> FMenu;
    bool FPrepared = false;
    bool FCreatePopup = true;
    bool FPinned = false;
    QPointer<TRadioPanel> FRadioPanel;
    bool FPopupActive = false;
    bool FPressed = false;
};
