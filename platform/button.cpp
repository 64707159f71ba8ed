#include "platform/button.h"

TButton::TButton(const QString &Caption, QWidget *Parent) : QPushButton(Caption, Parent)
{
    connect(this, &QPushButton::clicked, this, [this] {
        // A copy: the handler may replace itself.
        if (const TNotifyEvent Handler = OnClick)
            Handler(this);
    });
}
