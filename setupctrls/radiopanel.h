#pragma once
// TRadioPanel: what one highlight group explains and configures. Holds the
// explanation text (Lines) and the option's controls as children. It starts
// hidden on the main window; the popup of its highlight group later takes it
// in, shows it and copies Lines into its memo.

#include "setupctrls/anchors.h"

#include "platform/panel.h"

#include <QStringList>
#include <QWidget>

#include <functional>

class TRadioPanel : public TPanel {
    Q_OBJECT
    Q_PROPERTY(bool RadioEnabled READ RadioEnabled WRITE SetRadioEnabled)
    Q_PROPERTY(QStringList Lines READ Lines WRITE SetLines)
    Q_PROPERTY(int MemoHeight READ MemoHeight WRITE SetMemoHeight)

public:
    using TRadioPanelChangeEvent = std::function<void(QObject *Sender)>;
    using TNotifyEvent = std::function<void(QObject *Sender)>;

    explicit TRadioPanel(QWidget *Parent = nullptr);

    bool RadioEnabled() const { return FRadioEnabled; }
    void SetRadioEnabled(bool Value) { FRadioEnabled = Value; }

    const QStringList &Lines() const { return FLines; }
    void SetLines(const QStringList &Value) { FLines = Value; }

    int MemoHeight() const { return FMemoHeight; }
    void SetMemoHeight(int Value) { FMemoHeight = Value; }

    TAnchors Anchors() const { return FAnchors; }
    void SetAnchors(TAnchors Value) { FAnchors = Value; }

    // Anchors the panel takes once it sits in a popup; until then only stored.
    TAnchors FinalAnchors() const { return FFinalAnchors; }
    void SetFinalAnchors(TAnchors Value);

    // Called by the popup that takes the panel in: from now on the panel is
    // anchored by FinalAnchors.
    void MoveIntoPopup();
    bool InPopup() const { return FInPopup; }

    // Stored only: the panel neither reads RadioEnabled nor fires this.
    TRadioPanelChangeEvent OnRadioChange;
    // Handed to the popup window that takes the panel in.
    TNotifyEvent OnActivate;
    TNotifyEvent OnDeactivate;
    // Fired when the input focus moves into the panel from elsewhere in its
    // window, and out of it again.
    TNotifyEvent OnEnter;
    TNotifyEvent OnExit;

private:
    void FocusChanged(QWidget *Old, QWidget *Now);

    bool FRadioEnabled = false;
    QStringList FLines;
    int FMemoHeight = 58;
    TAnchors FAnchors = akLeft | akTop;
    TAnchors FFinalAnchors = akLeft | akTop;
    bool FInPopup = false;
    // The focus of the panel's window is on the panel or a control in it.
    bool FFocusInside = false;
};
