#pragma once
// TTechForm: the technical-support window. The setup supporter builds its
// controls.

#include "setupctrls/supportform.h"

class QPlainTextEdit;
class QPushButton;

class TTechForm : public TSupportForm {
    Q_OBJECT

public:
    explicit TTechForm(QWidget *Owner);

    QPlainTextEdit *TechMemo = nullptr;
    QPushButton *CloseButton = nullptr;
};
