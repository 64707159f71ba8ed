#pragma once
// The part of Meter's window that shows it acting as a SCPI meter: the
// address it listens on and the channel its probe is on, which the user can
// move here as a client moves it with ROUT:CLOS.

#include <QWidget>

class QLabel;
class QSpinBox;
class TScpiInstrument;

class TProbePanel : public QWidget {
    Q_OBJECT

public:
    TProbePanel(TScpiInstrument &Instrument, const QString &Address, QWidget *Parent = nullptr);

    // The card's channels, so that the probe stays on one of them.
    void SetChannelCount(int Channels);

    QLabel *AddressLabel = nullptr;
    QSpinBox *ProbeBox = nullptr;

private:
    TScpiInstrument &FInstrument;
};
