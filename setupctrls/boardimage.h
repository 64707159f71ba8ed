#pragma once
// TBoardImage: the panel that shows the board picture in a setup program's
// main window and carries the board highlights as its children. It keeps
// itself centred in its parent window, remembers where it stood at its
// first paint, which is where the form put it, and keeps the groups of its
// highlights.

#include "platform/messages.h"

#include <QImage>
#include <QMenuBar>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include <cstdint>
#include <memory>
#include <vector>

// Starts the tour of the board image that receives it, as StartTour does.
inline constexpr platform::TMessageId WM_STARTTOUR = platform::WM_USER + 162;

enum THighlightType : uint8_t;
class TBoardHighlight;
class THighlightGroup;

class TBoardImage : public QWidget {
    Q_OBJECT
    Q_PROPERTY(TBoardHighlight *First READ First WRITE SetFirst)
    Q_PROPERTY(QMenuBar *Menu READ Menu WRITE SetMenu)
    Q_PROPERTY(bool CenterOnForm READ CenterOnForm WRITE SetCenterOnForm)
    Q_PROPERTY(bool Scale READ Scale WRITE SetScale)
    Q_PROPERTY(bool AutoSize READ AutoSize WRITE SetAutoSize)
    Q_PROPERTY(bool Center READ Center WRITE SetCenter)
    Q_PROPERTY(QImage Picture READ Picture WRITE SetPicture)
    Q_PROPERTY(bool Stretch READ Stretch WRITE SetStretch)
    Q_PROPERTY(bool Transparent READ Transparent WRITE SetTransparent)

public:
    explicit TBoardImage(QWidget *Parent = nullptr);
    ~TBoardImage() override;

    // The highlight whose popup the start message opens; a reference.
    TBoardHighlight *First() const;
    void SetFirst(TBoardHighlight *Value);

    // The main menu in which the highlights on this image list themselves; a
    // reference to a menu of the same window, not owned.
    QMenuBar *Menu() const { return FMenu; }
    void SetMenu(QMenuBar *Value) { FMenu = Value; }

    bool CenterOnForm() const { return FCenterOnForm; }
    void SetCenterOnForm(bool Value) { FCenterOnForm = Value; }

    // Kept as a stored value: it only matters to a form designer.
    bool Scale() const { return FScale; }
    void SetScale(bool Value);

    // Turning it on sizes the control to the picture at once.
    bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool Value);

    bool Center() const { return FCenter; }
    void SetCenter(bool Value);

    // Assigning copies the picture.
    const QImage &Picture() const { return FPicture; }
    void SetPicture(const QImage &Value);

    bool Stretch() const { return FStretch; }
    void SetStretch(bool Value);

    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool Value);

    // Picture height over width; 1.0 until a picture of positive size arrives.
    double Ratio() const { return FRatio; }

    // Left and Top at the first paint, before any centring.
    bool PositionSaved() const { return FPositionSaved; }
    int DesignLeft() const { return FDesignLeft; }
    int DesignTop() const { return FDesignTop; }

    // Where the picture is drawn in the control.
    QRect PictureRect() const;

    // What the image paints in Area (control coordinates), without its
    // children: the picture, and the face colour where the picture leaves
    // the control uncovered.
    QImage PictureUnder(const QRect &Area) const;

    // The group of the highlights on this image with Title and Type, made
    // when first asked for.
    THighlightGroup *Group(const QString &Title, THighlightType Type);

public slots:
    // The start of the guided tour: First's popup opens, pinned and focused,
    // as if the user had pointed at First and clicked it. Without First
    // nothing happens.
    void StartTour();

protected:
    void paintEvent(QPaintEvent *Event) override;
    bool eventFilter(QObject *Watched, QEvent *Event) override;
    bool event(QEvent *Event) override;
    void showEvent(QShowEvent *Event) override;

private:
    void PictureChanged();
    void SizeToPicture();
    bool CenterInParent();
    void TakeFirstPaintPosition();
    void PaintPassStarts();
    QSize ParentOuterSize() const;
    void WatchParent();

    QImage FPicture;
    bool FStretch = false;
    bool FCenter = false;
    bool FTransparent = false;
    bool FDrawing = false;
    double FRatio = 1.0;
    bool FScale = true;
    QPointer<QMenuBar> FMenu;
    bool FCenterOnForm = true;
    bool FPositionSaved = false;
    int FDesignLeft = 0;
    int FDesignTop = 0;
    bool FAutoSize = true;
    QPointer<QWidget> FWatchedWindow;
    QPointer<QWindow> FWatchedHandle;
    QPointer<TBoardHighlight> FFirst;
    std::vector<std::unique_ptr<THighlightGroup>> FGroups;
};
