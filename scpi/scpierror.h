#pragma once
// A bench meter that could not be reached, did not answer in time, answered
// something that is not an answer, or reported an error. The message names
// the connection and the command, for the user.

#include <QString>

#include <stdexcept>

class TScpiError : public std::runtime_error {
public:
    explicit TScpiError(const QString &Message)
        : std::runtime_error(Message.toStdString()), FMessage(Message)
    {}
    const QString &Message() const { return FMessage; }

private:
    QString FMessage;
};
