#pragma once
// A private simulated card for the life of a benchmark: a temporary card file
// holding one line and a state folder, set in the environment, no trace.

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

class TPrivateCard {
public:
    // CardLine as in a card file, e.g. "0x6C98 0xE800 0xEC00".
    explicit TPrivateCard(const QByteArray &CardLine)
    {
        QFile Cards(Dir.filePath("cards.txt"));
        if (Cards.open(QIODevice::WriteOnly | QIODevice::Text))
            Cards.write(CardLine + "\n");
        qputenv("TESSDRV_CARDS", Cards.fileName().toLocal8Bit());
        qputenv("TESSDRV_STATE_DIR", Dir.filePath("state").toLocal8Bit());
        qunsetenv("TESSDRV_TRACE");
    }
    TPrivateCard(const TPrivateCard &) = delete;
    TPrivateCard &operator=(const TPrivateCard &) = delete;

private:
    QTemporaryDir Dir;
};
