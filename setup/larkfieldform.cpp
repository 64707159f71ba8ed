/*
 * The Larkfield program's single variant, built on first call: its picture and image size, its
 * second range item, highlights, card names and listed models.
 */
#include "setup/mainformvariant.h"

const TMainFormVariant &LarkfieldForm()
{
    static const TMainFormVariant Form{
        QStringLiteral(":/pictures/larkfield.jpg"),
        600,
        232,
        QStringLiteral("0v to 5.0v unipolar (4-20mA)"),
        LarkfieldHighlights(),
        QStringLiteral("PCI-VRX-8/16"),
        QStringLiteral("PCI-KTM-8/16"),
        boardfacts::ModelsListedBy(boardfacts::SetupProgram::Larkfield),
    };
    return Form;
}
