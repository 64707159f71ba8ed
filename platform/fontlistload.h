#pragma once
// Reads the system's font list on a thread of its own while a program builds
// its first window. The first text that window lays out would otherwise read
// it on the main thread, some milliseconds of fontconfig that nothing else
// waits for; now that text waits only for what is left of the reading. Made
// after the QApplication and before the window, ended (joined) before the
// QApplication goes.

#include <thread>

class TFontListLoad {
public:
    TFontListLoad();
    ~TFontListLoad();
    TFontListLoad(const TFontListLoad &) = delete;
    TFontListLoad &operator=(const TFontListLoad &) = delete;

private:
    std::thread FReader;
};
