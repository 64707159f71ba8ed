/*
 * Builds the Wrenfield window's description on the first call, as a function-local static, and
 * returns that same table on every later call.
 */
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
        boardfacts::ModelsListedBy(boardfacts::SetupProgram::Wrenfield),
    };
    return Form;
}
