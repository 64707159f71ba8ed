// The board highlight on its own: the blend of its three looks, its title
// handling, its radio-panel linking, its group's menus and the popup of a
// highlight without a panel, on a small window of the test's own.

#define QTEST_QPA_MOUSE_HANDLING

#include "setupctrls/blendring.h"
#include "setupctrls/boardhighlight.h"
#include "setupctrls/boardimage.h"
#include "setupctrls/highlightgroup.h"
#include "setupctrls/popupfirst.h"
#include "setupctrls/popupform.h"
#include "setupctrls/radiopanel.h"
#include "support/painttesting.h"

#include "platform/messages.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>

#include <QCoreApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QWindow>

namespace {

// A 65 x 65 bitmap of one colour (0xAARRGGBB as ScanLine holds it).
void Fill(TBitmap &Image, int W, int H, uint32_t Pixel)
{
    Image.SetSize(W, H);
    for (int Y = 0; Y < H; ++Y)
        std::fill_n(Image.ScanLine(Y), W, Pixel);
}

struct BlendCase {
    const char *What;
    uint32_t Background; // 0xAARRGGBB
    THighlightType Type;
    int Look; // 0 normal, 1 hot, 2 lit
    QPoint At;
    uint32_t Expected;
};

// Expected values worked by hand from the blend's numbers on a 65 x 65
// image, where u = x / 32 - 1 and v = y / 32 - 1 are exact. Yellow is red
// and green 255, blue 255 for blue, red 255 for red.
const BlendCase BlendCases[] = {
    // Centre, inner disc: weight 0.16 * w.
    {"settings normal centre", 0xFF646464, htSettings, 0, {32, 32}, 0xFF70705C}, // a 0.08: 112.4,
                                                                                 // 92
    {"settings hot centre", 0xFF646464, htSettings, 1, {32, 32}, 0xFF7D7D54},  // a 0.16: 124.8, 84
    {"settings lit centre", 0xFF646464, htSettings, 2, {32, 32}, 0xFF777758},  // a 0.12: 118.6, 88
    {"options normal centre", 0xFF646464, htOptions, 0, {32, 32}, 0xFF60606A}, // a 0.04: 96, 106.2
    {"options hot centre", 0xFF646464, htOptions, 1, {32, 32}, 0xFF54547D},    // a 0.16
    {"options lit centre", 0xFF646464, htOptions, 2, {32, 32}, 0xFF5C5C70},    // a 0.08
    {"calibration normal centre", 0xFF646464, htCalibration, 0, {32, 32}, 0xFF705C5C},
    {"calibration hot centre", 0xFF646464, htCalibration, 1, {32, 32}, 0xFF7D5454},
    {"calibration lit centre", 0xFF646464, htCalibration, 2, {32, 32}, 0xFF775858},
    // Column 0, row 0 and the ellipse's edge keep the picture.
    {"column 0", 0xFF646464, htSettings, 1, {0, 32}, 0xFF646464},
    {"row 0", 0xFF646464, htSettings, 1, {32, 0}, 0xFF646464},
    {"r = 1", 0xFF646464, htSettings, 1, {64, 32}, 0xFF646464},
    // The ring along row 32, hot: white core only for 0.8125 < r < 0.9375.
    {"hot r 0.78125", 0xFF646464, htSettings, 1, {57, 32}, 0xFFB2B232}, // h .25 -> .5: 177.5 ->
                                                                        // 178, 50
    {"hot r 0.8125", 0xFF646464, htSettings, 1, {58, 32}, 0xFFFFFF00},  // h .5 -> 1: pure tint
    {"hot r 0.875", 0xFF646464, htSettings, 1, {60, 32}, 0x00FFFFFF},   // white, fourth byte 0
    {"hot r 0.90625", 0xFF646464, htSettings, 1, {61, 32}, 0x00FFFF80}, // white base, a .5: 127.5
                                                                        // -> 128
    {"hot r 0.9375", 0xFF646464, htSettings, 1, {62, 32}, 0xFFFFFF00},
    {"hot r 0.96875", 0xFF646464, htSettings, 1, {63, 32}, 0xFFB2B232},
    {"normal r 0.875, no core", 0xFF646464, htSettings, 0, {60, 32}, 0xFFB2B232}, // a .5
    {"normal r 0.90625", 0xFF646464, htSettings, 0, {61, 32}, 0xFF9E9E3E}, // a .375: 158.125, 62.5
                                                                           // -> 62
    // Halves go to the even neighbour: a = 0.5 on (129, 131, 1) with blue.
    {"half to even", 0x12818301, htOptions, 2, {60, 32}, 0x12404280}, // 64.5 -> 64, 65.5 -> 66, 128
};

TEST(BlendRing, PixelsFollowTheRingsNumbers)
{
    for (const BlendCase &C : BlendCases) {
        SCOPED_TRACE(C.What);
        QWidget Parent;
        TBoardHighlight Highlight(&Parent);
        Highlight.SetHighlightType(C.Type);
        const float Weights[] = {Highlight.NormalWeight(), Highlight.HotWeight(),
                                 Highlight.LitWeight()};
        TBitmap Image;
        Fill(Image, 65, 65, C.Background);
        BlendRing(Image, 64, 64, Weights[C.Look], Highlight.Tint(), C.Look == 1);
        EXPECT_EQ(Image.ScanLine(C.At.y())[C.At.x()], C.Expected)
            << std::hex << Image.ScanLine(C.At.y())[C.At.x()] << " for " << C.Expected;
    }
}

// A highlight one pixel wide or high has no ring to draw: it stays as the
// picture, without dividing by zero.
TEST(BlendRing, OnePixelHighlightsStayUntinted)
{
    for (QSize Size : {QSize(1, 40), QSize(40, 1), QSize(1, 1)}) {
        TBitmap Image;
        Fill(Image, Size.width(), Size.height(), 0xFF646464);
        BlendRing(Image, Size.width() - 1, Size.height() - 1, 1.0f, clYellow, true);
        for (int Y = 0; Y < Size.height(); ++Y)
            for (int X = 0; X < Size.width(); ++X)
                EXPECT_EQ(Image.ScanLine(Y)[X], 0xFF646464u);
    }
}

// A board image with one highlight, in a main window with a menu bar whose
// "&Help" menu the type menus go before.
class Board : public testing::Test {
protected:
    void SetUp() override
    {
        Window.setCentralWidget(new QWidget);
        Image = new TBoardImage(Window.centralWidget());
        Image->setObjectName("BoardImage1");
        QImage Picture(300, 200, QImage::Format_RGB32);
        Picture.fill(QColor(40, 120, 60));
        Image->SetPicture(Picture);
        Image->move(50, 40);
        Image->SetCenterOnForm(false);
        Bar = Window.menuBar();
        Bar->addMenu("&File")->setObjectName("File1");
        Bar->addMenu("&Help")->setObjectName("Help1");
        Image->SetMenu(Bar);
        Window.resize(500, 400);
    }

    TBoardHighlight *Add(const QString &Title, THighlightType Type, QRect Bounds)
    {
        auto *H = new TBoardHighlight(Image);
        H->SetTitle(Title);
        H->SetHighlightType(Type);
        H->setGeometry(Bounds);
        return H;
    }

    // Shows the board, hovers H and waits until its popup is on screen.
    TPopupForm *HoverUntilShown(TBoardHighlight *H)
    {
        if (!ShowAndSettle(Window))
            return nullptr;
        H->MouseEnter(0);
        TPopupForm *Popup = H->Popup();
        return Popup && QTest::qWaitForWindowExposed(Popup) ? Popup : nullptr;
    }

    QStringList TopCaptions() const
    {
        QStringList Captions;
        for (QAction *A : Bar->actions())
            Captions << A->text() + "=" + (A->menu() ? A->menu()->objectName() : "");
        return Captions;
    }

    QMenu *TopMenu(const QString &Caption) const
    {
        for (QAction *A : Bar->actions())
            if (A->text() == Caption)
                return A->menu();
        return nullptr;
    }

    QMainWindow Window;
    TBoardImage *Image = nullptr;
    QMenuBar *Bar = nullptr;
};

TEST_F(Board, TypeMenusGoBeforeHelpAndTakeTheSmallestFreeName)
{
    new QObject(&Window);
    Window.findChildren<QObject *>().last()->setObjectName("settings1"); // letter case ignored
    auto *Named = new QAction("x", &Window);
    Named->setObjectName("OUTPUTMODE1");
    Add("Output &Mode", htSettings, {10, 10, 40, 40});
    Add("Output &Mode", htSettings, {60, 10, 40, 40});     // same group: no second item
    Add("Output &Mode", htCalibration, {110, 10, 40, 40}); // another type: its own menu
    Add("", htOptions, {160, 10, 40, 40});                 // a menu, no item
    Add("output &mode", htSettings, {210, 10, 40, 40});    // case counts: another group
    ASSERT_TRUE(ShowAndSettle(Window));

    EXPECT_EQ(TopCaptions(),
              QStringList({"&File=File1", "&Settings=Settings2", "&Calibration=Calibration1",
                           "&Options=Options1", "&Help=Help1"}));
    QStringList Items;
    for (QAction *A : TopMenu("&Settings")->actions())
        Items << A->text() + "=" + A->objectName();
    EXPECT_EQ(Items, QStringList({"Output &Mode=OutputMode2", "output &mode=outputmode4"}));
    ASSERT_EQ(TopMenu("&Calibration")->actions().size(), 1);
    EXPECT_EQ(TopMenu("&Calibration")->actions()[0]->objectName(), "OutputMode3")
        << "painted before the last one";
    EXPECT_TRUE(TopMenu("&Options")->actions().isEmpty());
}

TEST(BoardHighlightTitle, AmpersandsAndIdentifiers)
{
    const struct {
        const char *Title, *Caption, *Ident;
    } Cases[] = {{"Output &Mode", "Output Mode", "OutputMode"},
                 {"Output Voltage &Range", "Output Voltage Range", "OutputVoltageRange"},
                 {"A&&B", "AB", "AB"},
                 {"Already_Ident9", "Already_Ident9", "Already_Ident9"},
                 {"12 &Volt-Range!", "12 Volt-Range!", "VoltRange"},
                 {"_x y", "_x y", "_xy"},
                 {"", "", ""},
                 {"&&", "", ""},
                 {"Größe", "Größe", "Gre"}};
    for (const auto &C : Cases) {
        SCOPED_TRACE(C.Title);
        TBoardHighlight H;
        H.SetTitle(QString::fromUtf8(C.Title));
        EXPECT_EQ(H.CaptionText(), QString::fromUtf8(C.Caption));
        EXPECT_EQ(H.IdentName(), QString::fromUtf8(C.Ident));
    }
}

TEST_F(Board, APanelStaysWithTheGroupThatHoldsIt)
{
    auto *Panel = new TRadioPanel(&Window);
    auto *Mode1 = Add("Output &Mode", htSettings, {10, 10, 40, 40});
    auto *Mode2 = Add("Output &Mode", htSettings, {60, 10, 40, 40});
    auto *Range = Add("Output Voltage &Range", htSettings, {110, 10, 40, 40});
    auto *ModeCalib = Add("Output &Mode", htCalibration, {160, 10, 40, 40});
    Mode1->SetRadioPanel(Panel);
    Mode2->SetRadioPanel(Panel);
    EXPECT_EQ(Mode2->RadioPanel(), Panel) << "members share it";
    Range->SetRadioPanel(Panel);
    EXPECT_EQ(Range->RadioPanel(), nullptr) << "another title";
    ModeCalib->SetRadioPanel(Panel);
    EXPECT_EQ(ModeCalib->RadioPanel(), nullptr) << "another type";
    Mode1->SetRadioPanel(nullptr);
    Mode2->SetRadioPanel(nullptr);
    Range->SetRadioPanel(Panel);
    EXPECT_EQ(Range->RadioPanel(), Panel) << "free again";
}

// Without a radio panel: 194 x 141, an empty memo, below the board image,
// focus on Done.
TEST_F(Board, APopupWithoutAPanelOpensBelowTheBoard)
{
    auto *H = Add("&Info", htOptions, {10, 10, 40, 40});
    ASSERT_TRUE(ShowAndSettle(Window));
    QTest::mouseMove(Image, QPoint(200, 150));
    Settle();
    QTest::mouseMove(H, QPoint(20, 20));
    Settle();
    TPopupForm *P = H->Popup();
    ASSERT_NE(P, nullptr);
    EXPECT_EQ(P->size(), QSize(194, 141));
    EXPECT_EQ(P->StatusMemo->height(), 58);
    EXPECT_TRUE(P->StatusMemo->toPlainText().isEmpty());
    EXPECT_EQ(P->pos(), QPoint(Image->x(), Image->y() + Image->height() + 38));
    EXPECT_EQ(P->Tag(), int(htOptions));
    EXPECT_EQ(P->windowTitle(), "Info");
    ASSERT_TRUE(QTest::qWaitForWindowActive(P));
    EXPECT_EQ(QApplication::focusWidget(), P->DoneButton);
}

// A highlight elsewhere than on a board image has no group and no menu, but
// lights up and shows its popup.
TEST(BoardHighlightAlone, LightsUpAndShowsItsPopupWithoutMenuOrGroup)
{
    QMainWindow Window;
    Window.setCentralWidget(new QWidget);
    Window.menuBar()->addMenu("&Help");
    auto *H = new TBoardHighlight(Window.centralWidget());
    H->SetTitle("&Alone");
    H->setGeometry(20, 20, 50, 50);
    Window.resize(300, 300);
    ASSERT_TRUE(ShowAndSettle(Window));
    EXPECT_TRUE(H->Prepared());
    EXPECT_EQ(H->Menu(), nullptr);
    EXPECT_EQ(Window.menuBar()->actions().size(), 1);
    QTest::mouseMove(Window.centralWidget(), QPoint(200, 200));
    Settle();
    QTest::mouseMove(H, QPoint(25, 25));
    Settle();
    ASSERT_NE(H->Popup(), nullptr);
    EXPECT_TRUE(H->Popup()->isVisible());
    QTest::mouseClick(H, Qt::LeftButton, {}, QPoint(25, 25));
    Settle();
    EXPECT_TRUE(H->Pinned());
    EXPECT_TRUE(QTest::qWaitForWindowActive(H->Popup()));
}

// A group is the highlights of one image with the same title and type; it
// holds the one popup its first pointed member built. A same-titled
// highlight on another image is another group with a popup of its own.
TEST_F(Board, AGroupKnowsItsMembersAndItsOnePopup)
{
    auto *A = Add("&G", htSettings, {10, 10, 40, 40});
    Add("&G", htCalibration, {60, 10, 40, 40});
    auto *B = Add("&G", htSettings, {110, 10, 40, 40});
    auto *OtherImage = new TBoardImage(Window.centralWidget());
    auto *Elsewhere = new TBoardHighlight(OtherImage);
    Elsewhere->SetTitle("&G");
    ASSERT_TRUE(ShowAndSettle(Window));

    THighlightGroup *Group = A->Group();
    ASSERT_NE(Group, nullptr);
    EXPECT_EQ(B->Group(), Group);
    EXPECT_EQ(Group->Members(), QList<TBoardHighlight *>({A, B}));
    EXPECT_NE(Elsewhere->Group(), Group);
    EXPECT_EQ(Elsewhere->Group()->Members(), QList<TBoardHighlight *>{Elsewhere});

    B->MouseEnter(0);
    ASSERT_NE(B->Popup(), nullptr);
    EXPECT_EQ(Group->Popup(), B->Popup());
    EXPECT_EQ(A->Popup(), nullptr) << "the group's popup shows for every member";
    EXPECT_TRUE(A->MouseIn());

    Elsewhere->MouseEnter(0);
    ASSERT_NE(Elsewhere->Popup(), nullptr) << "not hidden by a same-titled group";
    EXPECT_NE(Elsewhere->Popup(), B->Popup());
    EXPECT_TRUE(B->Popup()->isVisible() && Elsewhere->Popup()->isVisible());
    B->Popup()->close();
    Elsewhere->Popup()->close();
}

// Every member present at the start is visited once although each comes to
// the front, and the group ends up drawn above the other children.
TEST_F(Board, SetPopupActiveVisitsEachMemberOnceAndBringsTheGroupToTheFront)
{
    auto *A = Add("&G", htSettings, {10, 10, 40, 40});
    auto *Other = Add("&H", htSettings, {60, 10, 40, 40});
    auto *B = Add("&G", htSettings, {110, 10, 40, 40});
    auto *C = Add("&G", htSettings, {160, 10, 40, 40});
    B->SetPopupActive(true, true);
    EXPECT_TRUE(A->PopupActive());
    EXPECT_TRUE(C->PopupActive());
    EXPECT_FALSE(Other->PopupActive());
    const QObjectList Order = Image->children();
    EXPECT_EQ(Order.indexOf(Other), 0);
    EXPECT_GT(Order.indexOf(A), Order.indexOf(Other));
    EXPECT_GT(Order.indexOf(C), Order.indexOf(Other));
    B->SetPopupActive(false, true);
    EXPECT_FALSE(A->PopupActive());
    EXPECT_FALSE(C->PopupActive());
}

// Counts the events of one type a widget receives.
class EventCounter : public QObject {
public:
    EventCounter(QObject *Target, QEvent::Type Type) : FType(Type)
    {
        Target->installEventFilter(this);
    }
    int Count = 0;

protected:
    bool eventFilter(QObject *, QEvent *Event) override
    {
        if (Event->type() == FType)
            ++Count;
        return false;
    }

private:
    QEvent::Type FType;
};

// A popup once built comes back with one showing (Qt raises a window it
// shows), nothing raised on top of that, and still becomes the active
// window; its activation reported again repaints no member, since no look
// changes and the group is already in front.
TEST_F(Board, ABuiltPopupComesBackWithOneShowingAndUnchangedLooksAreNotRepainted)
{
    auto *A = Add("&G", htSettings, {10, 10, 40, 40});
    auto *B = Add("&G", htSettings, {110, 10, 40, 40});
    ASSERT_TRUE(ShowAndSettle(Window));
    A->MouseEnter(0);
    TPopupForm *Popup = A->Popup();
    ASSERT_NE(Popup, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowActive(Popup));
    Popup->close();
    Settle();
    ASSERT_FALSE(A->MouseIn() || B->MouseIn());

    EventCounter Raises(Popup, QEvent::ZOrderChange);
    EventCounter Shows(Popup, QEvent::Show);
    B->MouseEnter(0);
    EXPECT_TRUE(QTest::qWaitForWindowActive(Popup));
    Settle();
    EXPECT_EQ(Shows.Count, 1);
    EXPECT_EQ(Raises.Count, Shows.Count) << "only the showing's own raise";
    EXPECT_TRUE(A->PopupActive() && B->PopupActive());

    PaintCounter PaintsA(A);
    PaintCounter PaintsB(B);
    A->SetPopupActive(true, true);
    Settle();
    EXPECT_EQ(PaintsA.Count, 0);
    EXPECT_EQ(PaintsB.Count, 0);
    Popup->close();
    Settle();
    EXPECT_GT(PaintsA.Count, 0) << "closing changes the looks";
}

// Closing a popup hides it and keeps its native window, so the next hover
// maps the same window instead of making one anew; the close is still
// reported to the group, whose members go dark.
TEST_F(Board, AClosedPopupKeepsItsNativeWindowForTheNextHover)
{
    auto *A = Add("&G", htSettings, {10, 10, 40, 40});
    auto *B = Add("&G", htSettings, {110, 10, 40, 40});
    TPopupForm *Popup = HoverUntilShown(A);
    ASSERT_NE(Popup, nullptr);
    const QWindow *Native = Popup->windowHandle();
    const WId Id = Popup->winId();

    Popup->DoneButton->click();
    Settle();
    EXPECT_FALSE(Popup->isVisible());
    EXPECT_FALSE(A->MouseIn() || B->MouseIn()) << "the close reached the group";
    ASSERT_NE(Popup->windowHandle(), nullptr);
    EXPECT_NE(Popup->windowHandle()->handle(), nullptr) << "the native window is kept";

    B->MouseEnter(0);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Popup));
    EXPECT_EQ(Popup->windowHandle(), Native);
    EXPECT_EQ(Popup->winId(), Id);
}

// The widgets of a list in the order they painted.
class PaintOrder : public QObject {
public:
    explicit PaintOrder(std::initializer_list<QWidget *> Targets)
    {
        for (QWidget *Target : Targets)
            Target->installEventFilter(this);
    }
    QList<QObject *> Painted;

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override
    {
        if (Event->type() == QEvent::Paint)
            Painted << Watched;
        return false;
    }
};

// A hover that shows a popup paints the popup before the highlights' new
// looks: a repaint of the main window sent while the popup maps delays the
// map under a compositing window system.
TEST_F(Board, AHoverPaintsThePopupBeforeTheHighlightsNewLook)
{
    auto *A = Add("&G", htSettings, {10, 10, 40, 40});
    TPopupForm *Popup = HoverUntilShown(A);
    ASSERT_NE(Popup, nullptr);
    Popup->Close();
    Settle();
    ASSERT_FALSE(A->MouseIn());

    PaintOrder Order{Popup, A};
    A->MouseEnter(0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Order.Painted.contains(A); }));
    EXPECT_EQ(Order.Painted.first(), Popup);
    EXPECT_TRUE(A->MouseIn());
}

// A popup that never paints holds the main window's repaint back only for a
// while, and one destroyed during the hold lets it through at once.
TEST(PopupFirst, AHoldEndsWithoutThePopupsPaint)
{
    QWidget Main;
    Main.resize(100, 100);
    Main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Main));
    QWidget Popup;
    PaintCounter Paints(&Main);
    TPopupFirst::Hold(&Main, &Popup);
    Main.update();
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(Paints.Count, 0) << "held";
    EXPECT_TRUE(QTest::qWaitFor([&] { return Paints.Count > 0; }, 5 * TPopupFirst::MaxHoldMs));

    auto Doomed = std::make_unique<QWidget>();
    TPopupFirst::Hold(&Main, Doomed.get());
    Main.update();
    QCoreApplication::sendPostedEvents();
    const int Before = Paints.Count;
    Doomed.reset();
    QCoreApplication::sendPostedEvents();
    EXPECT_GT(Paints.Count, Before);
}

} // namespace
