#include "platform/fontlistload.h"

#include <QFontDatabase>

// Qt fills its font database under its own lock, so a text laid out on the
// main thread meanwhile waits for the reading to finish and never reads twice.
TFontListLoad::TFontListLoad() : FReader([] { QFontDatabase::families(); }) {}

TFontListLoad::~TFontListLoad() { FReader.join(); }
