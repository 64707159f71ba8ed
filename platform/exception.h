#pragma once
// The exceptions the platform layer raises. Their message is what the
// application's exception handler shows to the user.

#include <QByteArray>
#include <QString>

#include <exception>

namespace platform {

class Exception : public std::exception {
public:
    explicit Exception(QString Message) : FMessage(std::move(Message)), FUtf8(FMessage.toUtf8()) {}

    const QString &Message() const { return FMessage; }
    const char *what() const noexcept override { return FUtf8.constData(); }

private:
    QString FMessage;
    QByteArray FUtf8;
};

// A system resource (a timer, a window) could not be had.
class EOutOfResources : public Exception {
public:
    using Exception::Exception;
};

} // namespace platform
