/*
 * Builds the help window from a heading, a read-only rich-text box and a Start button, and fills
 * the box with RTF generated from THelpContent. The constructor builds the controls before it fits
 * and scales, because the fit is taken from the text box's width and the controls' places. The RTF
 * is put together as bytes, and each name from the content goes through RtfText first so that
 * braces, backslashes and non-ASCII characters survive. Start hides the window and then emits
 * TourRequested.
 */
#include "setupctrls/helpform.h"

#include "platform/colors.h"
#include "platform/fonts.h"
#include "platform/rtfreader.h"
#include "platform/sysutils.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTextEdit>

#include <algorithm>

namespace {

// Ends each RTF source line; RTF readers skip bare line breaks, so they only keep the byte text
// readable.
const char CRLF[] = "\r\n";

// A value in RTF: the characters that structure the text are escaped, and
// anything outside ASCII is written as a Unicode escape, with "?" for
// readers that skip it.
QByteArray RtfText(const QString &Text)
{
    QByteArray Result;
    for (const QChar C : Text) {
        const char16_t U = C.unicode();
        if (U == u'\\' || U == u'{' || U == u'}') {
            Result += '\\';
            Result += static_cast<char>(U);
        } else if (U < 0x80) {
            Result += static_cast<char>(U);
        } else {
            Result += "\\u" + QByteArray::number(static_cast<int16_t>(U)) + '?';
        }
    }
    return Result;
}

} // namespace

THelpForm::THelpForm(QWidget *Owner, const THelpContent &Content) : TSupportForm(Owner)
{
    setObjectName(QStringLiteral("HelpForm"));
    setWindowTitle(QStringLiteral("Instructions for Settings utility"));
    SetPosition(TSupportForm::poMainFormCenter);
    // Controls first: FitAndScale reads the text box's width and the controls' positions.
    BuildControls(Content);
    FitAndScale();
}

void THelpForm::BuildControls(const THelpContent &Content)
{
    HelpLabel = new QLabel(QStringLiteral("How to use this program"), this);
    HelpLabel->setObjectName(QStringLiteral("HelpLabel"));
    HelpLabel->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    HelpLabel->setFont(OldFontPt(QStringLiteral("Verdana"), 12, true));
    HelpLabel->resize(HelpLabel->sizeHint());
    AlignTop(HelpLabel);

    HelpRich = new QTextEdit(this);
    HelpRich->setObjectName(QStringLiteral("HelpRich"));
    // The width of 305 becomes the window's client width in FitAndScale.
    HelpRich->setGeometry(0, 24, 305, 73);
    HelpRich->setReadOnly(true);
    HelpRich->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    HelpRich->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QPalette Palette = HelpRich->palette();
    Palette.setColor(QPalette::Base, ToQColor(0x00DDDDDD));
    HelpRich->setPalette(Palette);
    QString Problem;
    // A failed read only logs a warning; the window is built all the same.
    if (!platform::TRtfReader::Load(HelpText(Content), HelpRich->document(), &Problem))
        qWarning("The help text could not be read in full: %s", qPrintable(Problem));
    // The text is read from its beginning.
    HelpRich->moveCursor(QTextCursor::Start);

    StartButton = new QPushButton(QStringLiteral("Start"), this);
    StartButton->setObjectName(QStringLiteral("StartButton"));
    StartButton->setDefault(true);
    StartButton->setGeometry(0, 105, 173, 25);
    SetDefaultButton(StartButton);
    SetCancelButton(StartButton);
    // Start comes before the text box in the tab order and holds the focus, so Enter presses it at
    // once.
    QWidget::setTabOrder(StartButton, HelpRich);
    StartButton->setFocus();
    connect(StartButton, &QPushButton::clicked, this, [this] { StartButtonClick(StartButton); });
}

// Fitted once to the text box and the button, then grown for the screen:
// the text box grows with the window, Start stays centred at the bottom.
void THelpForm::FitAndScale()
{
    // The client width is taken from the text box before the fit, and 8 pixels of bottom margin
    // are added after it.
    SetClientSize(HelpRich->width(), height());
    FitToControls();
    SetClientSize(width(), height() + 8);

    // The anchors are set only once the fitted size is final, so the scaling below grows from that
    // layout.
    Anchor(HelpRich, akLeft | akTop | akRight | akBottom);
    StartButton->move((width() - StartButton->width()) / 2, StartButton->y());
    Anchor(StartButton, akBottom);

    const QSize Screen = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->size()
                                                          : QSize(800, 600);
    // With no primary screen the fallback of 800x600 gives a factor of 1, so the window keeps its
    // fitted size.
    const double F = ScaleFactor(Screen.width(), Screen.height());
    // Width and height are set in two separate steps, each one scaled from the size the previous
    // step left.
    SetClientSize(static_cast<int>(platform::Round(width() * F)), height());
    SetClientSize(width(), static_cast<int>(platform::Round(height() * F)));
}

double THelpForm::ScaleFactor(int ScreenWidth, int ScreenHeight)
{
    // The smaller of the two ratios wins: 1920x1080 gives min(2.4, 2.4) = 2.4, 1024x768 gives
    // min(1.71, 1.28) = 1.28, and 800x600 gives 1.0, as does any screen smaller than 800x450.
    return std::max(1.0, std::min(ScreenHeight / 450.0, ScreenWidth / 800.0));
}

void THelpForm::StartButtonClick(QObject *)
{
    // The window is hidden before the signal, so handlers of TourRequested find the help already
    // out of sight.
    hide();
    emit TourRequested();
}

QByteArray THelpForm::HelpText(const THelpContent &Content)
{
    // The family name is escaped once and used both in the title and in the sentence about
    // installed cards.
    const QByteArray Family = RtfText(Content.FamilyName);
    QByteArray Rtf;
    Rtf += "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl{\\f0\\fswiss\\fprq2\\fcharset0 "
           "Verdana;}}{\\colortbl\\red64\\green64\\blue64;\\red255\\green255\\blue64;\\red64\\green64"
           "\\blue255;\\red255\\green64\\blue64;}\\viewkind4\\uc1\\pard\\f0\\fs32\\cf0";
    Rtf += CRLF;
    // The bold group opened here closes at the "}" before \par, so the title is bold at \fs32 (16
    // pt, since RTF sizes are half-points) and the body that follows is at \fs24, 12 pt.
    Rtf += "{\\b ";
    Rtf += RtfText(Content.CompanyName) + ' ' + Family;
    if (Content.bSeries)
        Rtf += " Series";
    Rtf += " Settings Program}\\par\\par\\fs24";
    Rtf += CRLF;
    Rtf += "This program will help you configure the option jumpers and settings associated with "
           "this product. You should have the product in-hand when first using this "
           "program.\\par\\par";
    Rtf += CRLF;
    Rtf += "{\\cf1\\fs24\\b Yellow circles} provide information on configuring jumpers and "
           "switches.\\par\\par";
    Rtf += CRLF;
    Rtf += "{\\cf2\\fs24\\b Blue circles} are informational only. They provide information on "
           "standard and optional features of the product family.\\par\\par";
    Rtf += CRLF;
    Rtf += "{\\cf3\\fs24\\b Red circles} handle calibration and types of configuration that "
           "require actually controlling the hardware device. Run this settings program again "
           "once the card is installed. ";
    Rtf += "Repeat the {\\cf1 setup circles} (using the same settings) to configure this program, "
           "then perform the {\\cf3 calibration circles}.\\par\\par";
    Rtf += CRLF;
    Rtf += "Mouse over the highlight circles to see configuration or information popups for {\\cf1 "
           "setup}, {\\cf2 features}, and {\\cf3 calibration}. Click a highlight circle to make its "
           "popup remain on-screen. ";
    Rtf += "You can have all or as many of these popups onscreen at the same time as you "
           "desire.\\par\\par";
    Rtf += CRLF;
    // Optional paragraphs are added only when the content asks for them; both default to off.
    if (Content.MultiPort) {
        Rtf += "{\\fs32\\b Note:} Make sure to set the jumpers for each option group \\emdash  the "
               "configuration options for each port are handled identically; ";
        Rtf += "this program only shows the setup once, but you need to perform this setup for "
               "each group of options on your device.\\par\\par";
        Rtf += CRLF;
    }
    if (Content.ListsCards) {
        Rtf += "To see a list of " + Family + " cards installed, click \"Display " + Family
            + " Cards Installed\" under the File menu.\\par\\par";
        Rtf += CRLF;
    }
    // Closes the group opened by {\rtf1, which must be the last byte of the document.
    Rtf += "}";
    return Rtf;
}
