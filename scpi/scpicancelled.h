#pragma once
// A wait for the meter ended by a stop (Ctrl+C), not by the meter. It is a
// TScpiError, so a caller that knows only meter faults still reports it and
// writes nothing; the trim takes it as a stop.

#include "scpi/scpierror.h"

class TScpiCancelled : public TScpiError {
public:
    using TScpiError::TScpiError;
};
