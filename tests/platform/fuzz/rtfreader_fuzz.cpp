// Fuzz target of the RTF reader: any input must load without a crash, a
// hang or an out-of-bounds read, and report a problem exactly when it is
// not read completely. Built with libFuzzer by the "fuzz" preset; the normal
// builds replay the seed corpus through it (replay_main.cpp).

#include "platform/rtfreader.h"

#include <QGuiApplication>
#include <QTextDocument>

#include <cstdint>
#include <cstdlib>
#include <memory>

extern "C" int LLVMFuzzerInitialize(int *Argc, char ***Argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static std::unique_ptr<QGuiApplication> App(new QGuiApplication(*Argc, *Argv));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size)
{
    const QByteArray Rtf(reinterpret_cast<const char *>(Data), static_cast<qsizetype>(Size));
    QTextDocument Document;
    QString Problem;
    const bool Complete = platform::TRtfReader::Load(Rtf, &Document, &Problem);
    if (Complete != Problem.isEmpty())
        std::abort();
    // Lay the document out, as a window showing it would.
    Document.setTextWidth(300);
    (void)Document.size();
    return 0;
}
