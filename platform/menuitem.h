#pragma once
// A menu item with the old toolkit's click: OnClick receives the item as
// Sender, and Checked is only what the program sets. A checkable QAction
// would flip its own check mark before the handler could see it.

#include <QAction>

#include <functional>

class TMenuItem : public QAction {
    Q_OBJECT

public:
    using TNotifyEvent = std::function<void(QObject *Sender)>;

    TMenuItem(const QString &Caption, QObject *Parent);

    TNotifyEvent OnClick;
};
