#include "probepanel.h"

#include "scpiinstrument.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>

TProbePanel::TProbePanel(TScpiInstrument &Instrument, const QString &Address, QWidget *Parent)
    : QWidget(Parent), FInstrument(Instrument)
{
    setObjectName("ProbePanel");
    AddressLabel = new QLabel(QString("SCPI meter on %1").arg(Address), this);
    AddressLabel->setObjectName("AddressLabel");
    AddressLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto *ProbeLabel = new QLabel("&Probe on channel:", this);
    ProbeBox = new QSpinBox(this);
    ProbeBox->setObjectName("ProbeBox");
    ProbeBox->setRange(0, 0);
    ProbeBox->setValue(Instrument.Probe());
    ProbeLabel->setBuddy(ProbeBox);

    auto *Layout = new QHBoxLayout(this);
    Layout->setContentsMargins(0, 0, 0, 0);
    Layout->addWidget(AddressLabel, 1);
    Layout->addWidget(ProbeLabel);
    Layout->addWidget(ProbeBox);

    connect(ProbeBox, &QSpinBox::valueChanged, &Instrument, &TScpiInstrument::SetProbe);
    connect(&Instrument, &TScpiInstrument::ProbeMoved, ProbeBox, &QSpinBox::setValue);
}

void TProbePanel::SetChannelCount(int Channels)
{
    // Kept at the probe's channel while the card has none, so the probe does
    // not move behind the client's back.
    const int Top = std::max(Channels - 1, FInstrument.Probe());
    if (ProbeBox->maximum() != Top)
        ProbeBox->setMaximum(Top);
}
