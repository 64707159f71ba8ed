#include "platform/application.h"

#include "platform/exception.h"
#include "platform/messagebox.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QMainWindow>
#include <QScopeGuard>

namespace platform {

TApplication *TApplication::Instance()
{
    // Owned by the QApplication and gone with it; a later QApplication gets
    // a new one.
    static QPointer<TApplication> Current;
    if (!Current && QCoreApplication::instance())
        Current = new TApplication(QCoreApplication::instance());
    return Current;
}

TApplication::TApplication(QObject *Parent) : QObject(Parent)
{
    if (QAbstractEventDispatcher *Dispatcher = QAbstractEventDispatcher::instance(thread()))
        connect(Dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, &TApplication::Idle);
}

void TApplication::SetOnIdle(TIdleEvent Handler, const QObject *Context)
{
    FOnIdle = std::move(Handler);
    FIdleContext = Context;
    FIdleHasContext = Context != nullptr;
}

void TApplication::Idle()
{
    // A modal box opened by the handler runs an event loop of its own, which
    // is idle too: the handler is not entered again from inside itself.
    if (FInIdle)
        return;
    if (FIdleHasContext && !FIdleContext)
        SetOnIdle(nullptr);
    if (!FOnIdle)
        return;
    FInIdle = true;
    const auto Leave = qScopeGuard([this] { FInIdle = false; });
    // A copy: the handler may replace or clear the hook while it runs.
    const TIdleEvent Handler = FOnIdle;
    bool Done = true;
    try {
        Handler(this, Done);
    } catch (...) {
        HandleException(this);
    }
    if (!Done) {
        if (QAbstractEventDispatcher *Dispatcher = QAbstractEventDispatcher::instance(thread()))
            Dispatcher->wakeUp();
    }
}

QString TApplication::ExceptionMessage(std::exception_ptr Error)
{
    try {
        std::rethrow_exception(Error);
    } catch (const Exception &E) {
        return E.Message();
    } catch (const std::exception &E) {
        return QString::fromLocal8Bit(E.what());
    } catch (...) {
        return QStringLiteral("An unknown error occurred.");
    }
}

void TApplication::HandleException(QObject *Sender)
{
    const std::exception_ptr Error = std::current_exception();
    if (!Error)
        return;
    const QString Message = ExceptionMessage(Error);
    if (OnException) {
        OnException(Sender, Message);
        return;
    }
    MessageBox(FMainForm, Message, QCoreApplication::applicationName(), MB_OK | MB_ICONSTOP);
}

QWidget *ClientArea(QWidget *Form)
{
    if (auto *Main = qobject_cast<QMainWindow *>(Form); Main && Main->centralWidget())
        return Main->centralWidget();
    return Form;
}

} // namespace platform
