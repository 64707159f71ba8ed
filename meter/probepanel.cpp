/*
 * Builds the SCPI part of Meter's window and wires it both ways to the instrument. Turning the
 * probe box calls SetProbe, and the instrument's ProbeMoved sets the box back. This stops after
 * one round, since neither an unchanged spin box value nor SetProbe on the current channel signals
 * again. The client count and the SCPI channel label follow their signals. The form calls
 * SetChannelCount with each reading shown to set the box's top.
 */
#include "probepanel.h"

#include "scpiinstrument.h"

#include "scpi/scpiserver.h"

#include <QGridLayout>
#include <QLabel>
#include <QSpinBox>

TProbePanel::TProbePanel(TScpiInstrument &Instrument, TScpiServer &Server, QWidget *Parent)
    : QWidget(Parent), FInstrument(Instrument)
{
    setObjectName("ProbePanel");
    AddressLabel = new QLabel(QString("SCPI meter on %1").arg(Server.AddressText()), this);
    AddressLabel->setObjectName("AddressLabel");
    AddressLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);

    ClientsLabel = new QLabel(this);
    ClientsLabel->setObjectName("ClientsLabel");
    ClientsLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    auto *ProbeLabel = new QLabel("&Probe on channel:", this);
    ProbeBox = new QSpinBox(this);
    ProbeBox->setObjectName("ProbeBox");
    // The top is raised by SetChannelCount once the form shows a reading.
    ProbeBox->setRange(0, 0);
    ProbeBox->setValue(Instrument.Probe());
    ProbeLabel->setBuddy(ProbeBox);
    ScpiChannelLabel = new QLabel(this);
    ScpiChannelLabel->setObjectName("ScpiChannelLabel");

    auto *Layout = new QGridLayout(this);
    Layout->setContentsMargins(0, 0, 0, 0);
    Layout->addWidget(AddressLabel, 0, 0, 1, 3);
    Layout->addWidget(ClientsLabel, 0, 3);
    Layout->addWidget(ProbeLabel, 1, 0);
    Layout->addWidget(ProbeBox, 1, 1);
    Layout->addWidget(ScpiChannelLabel, 1, 2, 1, 2);
    Layout->setColumnStretch(2, 1);

    // Connected before the label's update, so the instrument moves first.
    connect(ProbeBox, &QSpinBox::valueChanged, &Instrument, &TScpiInstrument::SetProbe);
    connect(ProbeBox, &QSpinBox::valueChanged, this, &TProbePanel::ShowScpiChannel);
    connect(&Instrument, &TScpiInstrument::ProbeMoved, ProbeBox, &QSpinBox::setValue);
    connect(&Server, &TScpiServer::ClientCountChanged, this, &TProbePanel::ShowClients);
    ShowClients(Server.ClientCount());
    ShowScpiChannel(Instrument.Probe());
}

void TProbePanel::SetChannelCount(int Channels)
{
    // Kept at the probe's channel while the card has none, so the probe does
    // not move behind the client's back.
    const int Top = std::max(Channels - 1, FInstrument.Probe());
    if (ProbeBox->maximum() != Top)
        ProbeBox->setMaximum(Top);
}

void TProbePanel::ShowClients(int Count)
{
    if (Count == 0)
        ClientsLabel->setText("No remote client");
    else if (Count == 1)
        ClientsLabel->setText("1 remote client connected");
    else
        ClientsLabel->setText(QString("%1 remote clients connected").arg(Count));
}

void TProbePanel::ShowScpiChannel(int Channel)
{
    // The box counts from 0 and SCPI counts from 1, so box value 0 reads "(@1) in SCPI".
    ScpiChannelLabel->setText(QString("(@%1) in SCPI").arg(Channel + 1));
}
