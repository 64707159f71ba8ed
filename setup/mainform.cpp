/*
 * Builds the setup program's main window from a TMainFormVariant. It has a white client area
 * holding the board picture with its highlights, a range panel with a drop-down, a DIP switch bank
 * and labels, a mode panel with a drop-down and a three-position jumper, a File and Help menu bar,
 * and a setup supporter. SetupUi creates the parts first, then links them, binds the handlers,
 * sizes the labels and installs the idle hook, because each later step uses parts made earlier.
 * The drop-downs and the pictured switch and jumper keep each other in step through the change and
 * click handlers.
 */
#include "setup/mainform.h"

#include "setupctrls/boardhighlight.h"
#include "setupctrls/boardimage.h"
#include "setupctrls/dipswitch.h"
#include "setupctrls/helpform.h"
#include "setupctrls/pciform.h"
#include "setupctrls/radiopanel.h"
#include "setupctrls/setupsupporter.h"
#include "setupctrls/techform.h"
#include "setupctrls/threejumper.h"

#include "driver/tessdrv.h"

#include "boardfacts/registermap.h"

#include "platform/application.h"
#include "platform/colors.h"
#include "platform/combobox.h"
#include "platform/fonts.h"
#include "platform/jpegimage.h"
#include "platform/messagebox.h"
#include "platform/restoredbounds.h"
#include "platform/sysutils.h"
#include "platform/windowtools.h"

#include <QLabel>
#include <QMenu>
#include <QMenuBar>

namespace {

// The range panel's text, one paragraph per entry; the empty entry gives a blank line between
// them.
const char *const RangeLines[] = {
    "Output voltages are selectable and may span a variety of ranges. Unipolar outputs may range "
    "from zero volts to the maximum positive range voltage. Bipolar outputs may range between the "
    "positive and negative full scale limits of the selected range.",
    "",
    "For each channel, select the desired voltage range from the drop-down box. Then configure "
    "that channel's range switch like the one on the right.",
};

// Support hours and a telephone number from the range kept for fiction.
const char CallHow[]
    = "Monday through Friday, 8:00 a.m. to 5:00 p.m. Pacific Time, at (619) 555-0142";

const char ModeLine[] = "The PCI-VRX-X varies either voltage or current of each channel, "
                        "depending on this jumper's setting.";

// A label sizes itself to its caption, as the stored sizes assume; a
// right-justified one keeps its right edge where it was stored.
QLabel *MakeLabel(QWidget *Parent, const char *Name, const QRect &Bounds, const QString &Caption,
                  Qt::Alignment Alignment = Qt::AlignLeft)
{
    auto *Label = new QLabel(Caption, Parent);
    Label->setObjectName(QLatin1String(Name));
    // Top alignment is always added, so the caption stays at the top of its stored bounds until
    // AutoSizeLabel trims them.
    Label->setAlignment(Alignment | Qt::AlignTop);
    Label->setGeometry(Bounds);
    return Label;
}

void AutoSizeLabel(QLabel *Label)
{
    const QRect Stored = Label->geometry();
    const QSize Size = Label->sizeHint();
    // For Label14, stored at x 174 and 7 wide, the last column is 180, so a size hint 9 wide would
    // place it from 172 to 180.
    const int Left = Label->alignment() & Qt::AlignRight ? Stored.right() + 1 - Size.width()
                                                         : Stored.left();
    Label->setGeometry(Left, Stored.top(), Size.width(), Size.height());
}

// The default combo box: an edit field with a drop-down list, nothing chosen.
TComboBox *MakeComboBox(QWidget *Parent, const char *Name, const QRect &Bounds,
                        const QStringList &Items)
{
    auto *Box = new TComboBox(Parent);
    Box->setObjectName(QLatin1String(Name));
    Box->setGeometry(Bounds);
    Box->addItems(Items);
    // Index -1 with the edit text cleared leaves the box blank until the user, or an Enter
    // handler, picks an item.
    Box->setCurrentIndex(-1);
    Box->clearEditText();
    return Box;
}

TRadioPanel *MakeRadioPanel(QWidget *Parent, const char *Name, const QRect &Bounds)
{
    auto *Panel = new TRadioPanel(Parent);
    Panel->setObjectName(QLatin1String(Name));
    Panel->setGeometry(Bounds);
    Panel->SetBevelOuter(bvNone);
    return Panel;
}

} // namespace

TMainForm::TMainForm(const TMainFormVariant &Variant, QWidget *Parent) : QMainWindow(Parent)
{
    SetupUi(Variant);
}

void TMainForm::SetupUi(const TMainFormVariant &Variant)
{
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(QStringLiteral("Setup"));
    // The restored window's bounds, frame included; the window itself
    // starts maximized.
    new platform::TRestoredBounds(this, QRect(354, 188, 889, 645));
    // The bounds helper is parented to the window, so it lives as long as the window does.
    setWindowState(Qt::WindowMaximized);

    // The form's font for every child that keeps its parent's font, the menu
    // bar included.
    setFont(SuiteFormFont());

    // The client area: white.
    auto *Client = new QWidget(this);
    Client->setObjectName(QStringLiteral("MainFormClient"));
    QPalette Palette = Client->palette();
    Palette.setColor(QPalette::Window, ToQColor(clWhite));
    Client->setPalette(Palette);
    Client->setAutoFillBackground(true);
    setCentralWidget(Client);

    // The order matters: the menu must exist before LinkComponents hands it to the board image,
    // and the supporter, boxes, panels and jumper must exist before ConnectHandlers binds to them.
    SetupBoardImage(Client, Variant);
    SetupRangePanel(Client, Variant);
    SetupModePanel(Client);
    SetupMainMenu();
    SetupSupporter(Variant);
    LinkComponents(Variant);
    ConnectHandlers();

    // Labels size themselves once their fonts are settled.
    for (QLabel *Label : {Label21, Label1, Label2, Label3, Label13, Label14})
        AutoSizeLabel(Label);

    // Comes last, since it hooks the idle handler of the supporter made above.
    FormCreate(this);
}

void TMainForm::SetupBoardImage(QWidget *Client, const TMainFormVariant &Variant)
{
    BoardImage1 = new TBoardImage(Client);
    BoardImage1->setObjectName(QStringLiteral("BoardImage1"));
    BoardImage1->setGeometry(166, 122, Variant.BoardImageWidth, Variant.BoardImageHeight);
    BoardImage1->SetAutoSize(false);
    TJPEGImage Picture;
    QString Error;
    // If the picture fails to load, the user is told and the board image stays without a picture;
    // the highlights are still created over it.
    if (Picture.LoadFromFile(Variant.Picture, &Error))
        BoardImage1->SetPicture(Picture.Image());
    else
        platform::MessageBox(this,
                             QStringLiteral("The board picture cannot be shown.\n%1").arg(Error),
                             QStringLiteral("Setup"), platform::MB_OK | platform::MB_ICONERROR);
    BoardImage1->SetStretch(true);

    // Highlights are pushed in the layout's order, so Highlights[i] matches Variant.Highlights[i];
    // LinkComponents relies on this to give each highlight its radio panel.
    for (const THighlightLayout &Layout : Variant.Highlights) {
        auto *Highlight = new TBoardHighlight(BoardImage1);
        Highlight->setObjectName(Layout.Name);
        Highlight->setGeometry(Layout.Bounds);
        Highlight->SetTitle(Layout.Title);
        Highlights.push_back(Highlight);
    }
}

// References between components are resolved once all exist, as the
// loading of a stored form does.
void TMainForm::LinkComponents(const TMainFormVariant &Variant)
{
    BoardImage1->SetMenu(MainMenu1);
    // SetFirst would get nullptr if no highlight were named ModeHighlight1; both highlight layouts
    // define one.
    BoardImage1->SetFirst(Highlight(QStringLiteral("ModeHighlight1")));
    for (size_t i = 0; i < Highlights.size(); ++i)
        Highlights[i]->SetRadioPanel(
            Variant.Highlights[i].Option == THighlightOption::Mode ? ModePanel : RangePanel);
}

void TMainForm::ConnectHandlers()
{
    // The handlers are bound only after the boxes were set to index -1, so none of them ran while
    // the window was being built.
    RangeBox->OnChange = [this](QObject *Sender) { RangeBoxChange(Sender); };
    ModeBox->OnChange = [this](QObject *Sender) { ModeBoxChange(Sender); };
    RangePanel->OnEnter = [this](QObject *Sender) { RangePanelEnter(Sender); };
    ModePanel->OnEnter = [this](QObject *Sender) { ModePanelEnter(Sender); };
    ModeJumper->OnClick = [this](QObject *Sender) { ModeJumperClick(Sender); };
    connect(Howtousethisprogram1, &QAction::triggered, this,
            [this] { Howtousethisprogram1Click(Howtousethisprogram1); });
    connect(TechnicalSupport1, &QAction::triggered, this,
            [this] { TechnicalSupport1Click(TechnicalSupport1); });
    SetSup->OnGetCardString = [this](QObject *Sender, int CardIndex) {
        return SetSupGetCardString(Sender, CardIndex);
    };
    connect(SetSup, &TSetupSupporter::TourRequested, BoardImage1, &TBoardImage::StartTour);
}

TBoardHighlight *TMainForm::Highlight(const QString &Name) const
{
    // A linear search by object name; nullptr when no highlight has that name.
    for (TBoardHighlight *H : Highlights) {
        if (H->objectName() == Name)
            return H;
    }
    return nullptr;
}

void TMainForm::SetupRangePanel(QWidget *Client, const TMainFormVariant &Variant)
{
    RangePanel = MakeRadioPanel(Client, "RangePanel", QRect(665, 136, 225, 97));
    QStringList Lines;
    for (const char *Line : RangeLines)
        Lines << QString::fromLatin1(Line);
    RangePanel->SetLines(Lines);

    Label21 = MakeLabel(RangePanel, "Label21", QRect(168, 68, 6, 13), QStringLiteral("1"));
    RangeDips = new TDipSwitch(RangePanel);
    RangeDips->setObjectName(QStringLiteral("RangeDips"));
    RangeDips->setGeometry(160, 24, 53, 43);
    RangeDips->SetNumSwitches(3);
    // The bank starts at "001", the pattern RangeBoxChange gives for item 0, so the picture
    // matches the first range.
    RangeDips->SetBinaryValueStr(QStringLiteral("001"));
    RangeDips->SetValue(1);
    Label1 = MakeLabel(RangePanel, "Label1", QRect(183, 68, 6, 13), QStringLiteral("2"));
    Label2 = MakeLabel(RangePanel, "Label2", QRect(199, 68, 6, 13), QStringLiteral("3"));
    Label3 = MakeLabel(RangePanel, "Label3", QRect(160, 8, 13, 13), QStringLiteral("S0"));
    // Six ranges, three unipolar spans and then the same three bipolar; RangeBoxChange decodes
    // this order, and only the second item comes from the variant.
    RangeBox = MakeComboBox(
        RangePanel, "RangeBox", QRect(17, 40, 131, 21),
        {QStringLiteral("0v to 2.5v unipolar"), Variant.RangeItem1,
         QStringLiteral("0v to 10.v unipolar"), QStringLiteral("-2.5v to +2.5v bipolar"),
         QStringLiteral("-5.0v to +5.0v bipolar"), QStringLiteral("-10.v to +10.v bipolar")});
}

void TMainForm::SetupModePanel(QWidget *Client)
{
    ModePanel = MakeRadioPanel(Client, "ModePanel", QRect(15, 152, 194, 49));
    ModePanel->SetLines({QString::fromLatin1(ModeLine)});

    ModeJumper = new TThreeJumper(ModePanel);
    ModeJumper->setObjectName(QStringLiteral("ModeJumper"));
    ModeJumper->setGeometry(139, 7, 43, 18);
    // The jumper starts left, the position ModeBoxChange uses for Current, item 0.
    ModeJumper->SetJumperState(jsLeft);
    Label13 = MakeLabel(ModePanel, "Label13", QRect(138, 30, 4, 13), QStringLiteral("I"));
    Label13->setFont(OldFont(QStringLiteral("MS Serif"), -11));
    Label14 = MakeLabel(ModePanel, "Label14", QRect(174, 30, 7, 13), QStringLiteral("V"),
                        Qt::AlignRight);
    ModeBox = MakeComboBox(ModePanel, "ModeBox", QRect(12, 13, 109, 21),
                           {QStringLiteral("Current"), QStringLiteral("Voltage")});
}

void TMainForm::SetupMainMenu()
{
    // menuBar() creates the window's menu bar on first call, owned by the window.
    MainMenu1 = menuBar();
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));

    File1 = MainMenu1->addMenu(QStringLiteral("&File"));
    File1->setObjectName(QStringLiteral("File1"));
    Exit2 = File1->addAction(QStringLiteral("&Exit"));
    Exit2->setObjectName(QStringLiteral("Exit2"));
    connect(Exit2, &QAction::triggered, this, [this] { Exit2Click(Exit2); });

    Help1 = MainMenu1->addMenu(QStringLiteral("&Help"));
    Help1->setObjectName(QStringLiteral("Help1"));
    Howtousethisprogram1 = Help1->addAction(QStringLiteral("H&ow to use this program"));
    Howtousethisprogram1->setObjectName(QStringLiteral("Howtousethisprogram1"));
    // The two Help items get their handlers in ConnectHandlers, once the supporter exists.
    TechnicalSupport1 = Help1->addAction(QStringLiteral("&Technical Support"));
    TechnicalSupport1->setObjectName(QStringLiteral("TechnicalSupport1"));
}

void TMainForm::SetupSupporter(const TMainFormVariant &Variant)
{
    SetSup = new TSetupSupporter(this);
    SetSup->setObjectName(QStringLiteral("SetSup"));
    SetSup->SetCompanyName(QStringLiteral("NORVEX"));
    SetSup->SetCardNameA(Variant.CardNameA);
    SetSup->SetCardNameB(Variant.CardNameB);
    SetSup->SetCallHow(QString::fromLatin1(CallHow));
    SetSup->SetMultiPort(true);
    SetSup->SetChangeButtons(true);
    FModels = Variant.Models;
}

void TMainForm::FormCreate(QObject *)
{
    // Bound to the supporter: the hook goes when the supporter does.
    platform::Application()->SetOnIdle(
        [Sup = SetSup](platform::TApplication *Sender, bool &Done) { Sup->AppIdle(Sender, Done); },
        SetSup);
}

void TMainForm::Howtousethisprogram1Click(QObject *) { platform::BringToFront(SetSup->HelpForm()); }

void TMainForm::TechnicalSupport1Click(QObject *) { platform::BringToFront(SetSup->TechForm()); }

void TMainForm::Closehelpdialog1Click(QObject *)
{
    if (QWidget *Help = SetSup->HelpForm())
        Help->setVisible(false);
}

void TMainForm::DisplayClick(QObject *) { platform::BringToFront(SetSup->PCIForm()); }

// Builds the text for card CardIndex: its model name and two base addresses on separate lines
// joined by CR LF. A query returning 0 counts as a failure and gives an empty string, as does a
// device ID that no listed model has; the first model with a matching ID is used.
QString TMainForm::SetSupGetCardString(QObject *, int CardIndex)
{
    uint32_t DeviceID = 0;
    uint32_t Base = 0;
    uint32_t CalBase = 0;
    // Only the device ID and the D/A base are needed here; the other outputs are passed as null.
    if (QueryCardInfo(CardIndex, &DeviceID, &Base, nullptr, nullptr) == 0)
        return {};
    if (QueryBARBase(CardIndex, boardfacts::CalBlockBar, &CalBase) == 0)
        return {};
    for (const TCardModel &Model : FModels) {
        if (Model.DeviceID == DeviceID)
            return QString::fromLatin1(Model.Name) + QStringLiteral("\r\nD/A Base Address: ")
                + platform::IntToHex(Base, 4) + QStringLiteral("\r\nCalibration Base Address: ")
                + platform::IntToHex(CalBase, 4);
    }
    return {};
}

void TMainForm::Exit2Click(QObject *) { close(); }

// Switch 1 selects a bipolar range, switch 2 the 10 V span, switch 3 the
// 2.5 V span; with both off the span is 5 V. No selection (-1) gives "000",
// as the remainder keeps the sign.
void TMainForm::RangeBoxChange(QObject *)
{
    const int I = RangeBox->ItemIndex();
    QString Switches;
    // Item 4, "-5.0v to +5.0v bipolar": 4 >= 3 gives 1, and 4 % 3 is 1, so 0 and 0, making "100";
    // item 5 gives "110" and item 0 gives "001".
    Switches += I >= 3 ? u'1' : u'0';
    Switches += I % 3 == 2 ? u'1' : u'0';
    Switches += I % 3 == 0 ? u'1' : u'0';
    RangeDips->SetBinaryValueStr(Switches);
}

// Entering either panel selects its first item, whatever was chosen before.
void TMainForm::RangePanelEnter(QObject *) { RangeBox->setCurrentIndex(0); }

void TMainForm::ModeBoxChange(QObject *)
{
    // Item 0, Current, puts the jumper cap on the left, and item 1, Voltage, puts it on the right.
    ModeJumper->SetJumperState(ModeBox->ItemIndex() == 0 ? jsLeft : jsRight);
}

void TMainForm::ModePanelEnter(QObject *) { ModeBox->setCurrentIndex(0); }

// The jumper has already moved its cap; the open position is skipped, so
// each click alternates between current and voltage.
void TMainForm::ModeJumperClick(QObject *)
{
    if (ModeJumper->JumperState() == jsOpen)
        ModeJumper->SetJumperState(jsLeft);
    // Right shows Voltage, item 1; left, which the open position was turned into above, shows
    // Current, item 0.
    ModeBox->setCurrentIndex(ModeJumper->JumperState() == jsRight ? 1 : 0);
}
