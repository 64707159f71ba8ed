#pragma once
// The part of Meter's window that shows it acting as a SCPI meter: the
// address it listens on, how many remote clients are connected, and the
// channel its probe is on, which the user can move here as a client moves
// it with ROUT:CLOS. The box counts from 0 as the table does; the label
// beside it gives the number SCPI uses, from 1.

#include <QWidget>

class QLabel;
class QSpinBox;
class TScpiInstrument;
class TScpiServer;

class TProbePanel : public QWidget {
    Q_OBJECT

public:
    TProbePanel(TScpiInstrument &Instrument, TScpiServer &Server, QWidget *Parent = nullptr);

    // The card's channels, so that the probe stays on one of them.
    void SetChannelCount(int Channels);

    QLabel *AddressLabel = nullptr;
    QLabel *ClientsLabel = nullptr;
    QSpinBox *ProbeBox = nullptr;
    QLabel *ScpiChannelLabel = nullptr;

private:
    void ShowClients(int Count);
    void ShowScpiChannel(int Channel);

    TScpiInstrument &FInstrument;
};
