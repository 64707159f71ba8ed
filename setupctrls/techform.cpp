/*
 * Constructs the technical-support window as an empty support form under Owner.
 */
#include "setupctrls/techform.h"

TTechForm::TTechForm(QWidget *Owner) : TSupportForm(Owner) {}
