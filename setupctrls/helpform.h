#pragma once
// THelpForm: the help window that explains the coloured circles. Its Start
// button hides it and starts the tour of the main window's board image.
// The setup supporter builds its controls.

#include "setupctrls/supportform.h"

class QLabel;
class QPushButton;
class QTextEdit;

class THelpForm : public TSupportForm {
    Q_OBJECT

public:
    explicit THelpForm(QWidget *Owner);

    QTextEdit *HelpRich = nullptr;
    QLabel *HelpLabel = nullptr;
    QPushButton *StartButton = nullptr;

    // Hides the window, then sends the start of the tour to the first board
    // image among the main window's controls, if there is one.
    void StartButtonClick(QObject *Sender);
};
