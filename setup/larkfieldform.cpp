#include "setup/mainformvariant.h"

const TMainFormVariant &LarkfieldForm()
{
    static const TMainFormVariant Form{
        QStringLiteral(":/pictures/larkfield.jpg"),
        600,
        232,
        QStringLiteral("0v to 5.0v unipolar (4-20mA)"),
        LarkfieldHighlights(),
    };
    return Form;
}
