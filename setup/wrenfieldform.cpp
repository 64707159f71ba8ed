#include "setup/mainformvariant.h"

const TMainFormVariant &WrenfieldForm()
{
    static const TMainFormVariant Form{
        QStringLiteral(":/pictures/wrenfield.jpg"),
        600,
        445,
        QStringLiteral("0v to 5.0v unipolar"),
        WrenfieldHighlights(),
        QStringLiteral("PCI-VRX-2/4/6"),
        QStringLiteral("PCI-KTM-2/4/6"),
        {
            {0x6C90, "PCI-VRX-2"},
            {0x6C98, "PCI-VRX-4"},
            {0x6CA0, "PCI-VRX-6"},
        },
    };
    return Form;
}
