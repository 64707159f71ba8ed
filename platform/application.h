#pragma once
// TApplication: what the programs need of the old application object: the
// main window, the idle hook and the exception handler. There is one, owned
// by the QApplication and created on first use.
//
// The idle hook runs whenever the event loop is about to wait for events
// (QAbstractEventDispatcher::aboutToBlock), which is when the message queue
// has run empty. A handler that sets Done to false is called again at once.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

namespace platform {

class TApplication : public QObject {
    Q_OBJECT

public:
    using TIdleEvent = std::function<void(TApplication *Sender, bool &Done)>;
    using TExceptionEvent = std::function<void(QObject *Sender, const QString &Message)>;

    // The one application object; needs the QApplication to exist.
    static TApplication *Instance();

    // The window that owns the program's other windows; nullptr until set.
    QWidget *MainForm() const { return FMainForm; }
    void SetMainForm(QWidget *Form) { FMainForm = Form; }

    // The idle hook. With a Context, the hook is dropped once Context is
    // destroyed, so a handler never outlives the object it is bound to.
    bool HasOnIdle() const { return static_cast<bool>(FOnIdle); }
    void SetOnIdle(TIdleEvent Handler, const QObject *Context = nullptr);

    // Called from inside a catch block: reports the exception being handled
    // (through OnException when assigned, else in a message box titled with
    // the application's name) and returns, so the program keeps running.
    void HandleException(QObject *Sender);
    TExceptionEvent OnException;

    // The text an exception reports: its message, or a generic text for an
    // exception that carries none.
    static QString ExceptionMessage(std::exception_ptr Error);

private:
    explicit TApplication(QObject *Parent);
    void Idle();

    QPointer<QWidget> FMainForm;
    TIdleEvent FOnIdle;
    QPointer<const QObject> FIdleContext;
    bool FIdleHasContext = false;
    bool FInIdle = false;
};

// Where a window's controls live: a main window keeps them in its central
// widget, any other window in itself.
QWidget *ClientArea(QWidget *Form);

// The application object, as the old code names it.
inline TApplication *Application() { return TApplication::Instance(); }

} // namespace platform
