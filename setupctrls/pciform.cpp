/*
 * The constructor only hands the owner on; no controls are created here.
 */
#include "setupctrls/pciform.h"

TPCIForm::TPCIForm(QWidget *Owner) : TSupportForm(Owner) {}
