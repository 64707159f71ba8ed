// Loading and laying out RTF of the most the reader accepts, as the help
// window does (a width of 300 pixels). Qt's layout of one paragraph grows
// with the square of its length and format changes, so these inputs are one
// long paragraph each; the reader's limit is chosen to keep the slowest of
// them well under a second in a release build.

#include "platform/rtfreader.h"

#include <QTextDocument>

#include <benchmark/benchmark.h>

namespace {

using platform::TRtfReader;

// A document of exactly the reader's limit: Unit(Index) repeated, then blanks.
template <typename TUnit> QByteArray AtTheLimit(TUnit Unit)
{
    const QByteArray Head = "{\\rtf1 ", Tail = "}";
    const qsizetype Wanted = TRtfReader::MaxInputSize - Head.size() - Tail.size();
    QByteArray Body;
    for (int Index = 0;; ++Index) {
        const QByteArray Next = Unit(Index);
        if (Body.size() + Next.size() > Wanted)
            break;
        Body += Next;
    }
    return Head + Body + QByteArray(Wanted - Body.size(), ' ') + Tail;
}

void LoadAndLayOut(benchmark::State &State, const QByteArray &Rtf)
{
    for (auto _ : State) {
        QTextDocument Document;
        TRtfReader::Load(Rtf, &Document);
        Document.setTextWidth(300);
        benchmark::DoNotOptimize(Document.size());
    }
}

void RtfOneWord(benchmark::State &State)
{
    LoadAndLayOut(State, AtTheLimit([](int) { return QByteArray("x"); }));
}
BENCHMARK(RtfOneWord)->Unit(benchmark::kMillisecond);

void RtfBoldToggles(benchmark::State &State)
{
    LoadAndLayOut(State, AtTheLimit([](int) { return QByteArray("\\b x\\b0 y"); }));
}
BENCHMARK(RtfBoldToggles)->Unit(benchmark::kMillisecond);

void RtfChangingSizes(benchmark::State &State)
{
    LoadAndLayOut(State, AtTheLimit([](int Index) {
                      return "\\fs" + QByteArray::number(2 + Index % 200) + " x";
                  }));
}
BENCHMARK(RtfChangingSizes)->Unit(benchmark::kMillisecond);

} // namespace
