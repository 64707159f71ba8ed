#include "outputs/cardopener.h"

#include <QThread>

#include <algorithm>
#include <string>

TCardOpener::TCardOpener(QObject *Parent) : QObject(Parent) {}

TCardOpener::~TCardOpener()
{
    // A running thread must not be deleted with its parent; the result of
    // one still under way, never handed on, closes its card.
    for (QThread *Thread : FThreads)
        Thread->wait();
}

void TCardOpener::Open(const QString &Card)
{
    const quint64 Request = ++FRequest;
    FPending = true;
    auto Result = std::make_shared<TOpenResult>();
    // The library keeps a failure's reason per thread: it is read here, in
    // the thread that opened.
    QThread *Thread = QThread::create([Result, Name = Card.toStdString()] {
        tessao_card *Opened = nullptr;
        Result->Status = tessao_open(Name.c_str(), &Opened);
        if (Opened)
            Result->Card.reset(Opened, tessao_close);
        else
            Result->Message = QString::fromUtf8(tessao_error_message(nullptr));
    });
    Thread->setParent(this);
    FThreads.push_back(Thread);
    connect(Thread, &QThread::finished, this,
            [this, Thread, Result, Request] { Finished(Thread, Result, Request); });
    Thread->start();
}

void TCardOpener::Finished(QThread *Thread, const std::shared_ptr<TOpenResult> &Result,
                           quint64 Request)
{
    FThreads.erase(std::find(FThreads.begin(), FThreads.end(), Thread));
    Thread->deleteLater();
    // The thread's function and this connection keep Result until the thread
    // is deleted, later: the card is taken out of it, so that it is closed
    // here when it is not handed on, and with its receiver's last share when
    // it is.
    const TOpenResult Taken = std::move(*Result);
    if (Request != FRequest || !FPending)
        return;
    FPending = false;
    emit Opened(Taken);
}
