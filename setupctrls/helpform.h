#pragma once
// THelpForm: the help window that explains the coloured circles. It builds
// its controls and its text, grows with the screen, and its Start button
// hides it and asks for the tour of the board.

#include "setupctrls/supportform.h"

class QLabel;
class QPushButton;
class QTextEdit;

// What the help text says of the program.
struct THelpContent {
    QString CompanyName;
    QString FamilyName;
    bool bSeries = true;
    // Adds the note about several option groups.
    bool MultiPort = false;
    // Adds how to see the list of installed cards.
    bool ListsCards = false;
};

class THelpForm : public TSupportForm {
    Q_OBJECT

public:
    // A hidden window owned by Owner, showing Content, fitted to its
    // controls and grown for the primary screen.
    THelpForm(QWidget *Owner, const THelpContent &Content);

    QTextEdit *HelpRich = nullptr;
    QLabel *HelpLabel = nullptr;
    QPushButton *StartButton = nullptr;

    // The help text, RTF in code page 1252.
    static QByteArray HelpText(const THelpContent &Content);
    // How much the window grows on a screen of this size; never below 1.
    static double ScaleFactor(int ScreenWidth, int ScreenHeight);

    // Hides the window and asks for the tour.
    void StartButtonClick(QObject *Sender);

signals:
    // The user pressed Start: the tour of the board is to begin.
    void TourRequested();

private:
    void BuildControls(const THelpContent &Content);
    void FitAndScale();
};
