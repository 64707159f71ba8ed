#include "setupctrls/helpform.h"

#include "setupctrls/boardimage.h"

#include "platform/application.h"

THelpForm::THelpForm(QWidget *Owner) : TSupportForm(Owner) {}

void THelpForm::StartButtonClick(QObject *)
{
    hide();
    QWidget *Main = platform::Application()->MainForm();
    if (!Main)
        return;
    for (QWidget *Child :
         platform::ClientArea(Main)->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (qobject_cast<TBoardImage *>(Child)) {
            platform::Perform(Child, WM_STARTTOUR);
            return;
        }
    }
}
