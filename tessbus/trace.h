#pragma once
// Appends one line per driver call to the file named by TESSDRV_TRACE:
// "2026-12-15 10:31:02.123 OutPort(0xE804, 2048)" or, for a call with a
// result, "... InPortB(0xEC00) -> 128".

#include <cstdio>
#include <string>

namespace tessbus {

class Trace {
public:
    explicit Trace(const std::string &Path, std::string &Errors);
    ~Trace();
    Trace(const Trace &) = delete;
    Trace &operator=(const Trace &) = delete;

    bool IsOpen() const { return File != nullptr; }
    void Write(const char *Call);

private:
    FILE *File = nullptr;
};

} // namespace tessbus
