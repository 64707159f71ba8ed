#pragma once
// TPCIForm: the window that lists the installed cards. The setup supporter
// builds its controls and fills the list.

#include "setupctrls/supportform.h"

class QPlainTextEdit;
class QPushButton;

class TPCIForm : public TSupportForm {
    Q_OBJECT

public:
    explicit TPCIForm(QWidget *Owner);

    QPlainTextEdit *PCIMemo = nullptr;
    QPushButton *CloseButton = nullptr;
};
