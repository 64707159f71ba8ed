// Board highlights: building the three looks (once per highlight, at its
// first paint) and a later paint, which must stay a single block copy.
// Target: the looks of all four Larkfield highlights together under 2 ms.

#include "setupctrls/blendring.h"
#include "setupctrls/boardhighlight.h"
#include "setupctrls/boardimage.h"

#include "setup/highlightlayout.h"

#include <QApplication>
#include <QPainter>

#include <benchmark/benchmark.h>

namespace {

// What a highlight does at its first paint: the picture under it, blended
// into its normal, hot and lit looks.
void BuildLooks(const TBoardImage &Image, const TBoardHighlight &Highlight)
{
    const QImage Under = Image.PictureUnder(Highlight.geometry());
    TBitmap Looks[3];
    const float Weights[] = {Highlight.NormalWeight(), Highlight.HotWeight(),
                             Highlight.LitWeight()};
    for (int i = 0; i < 3; ++i) {
        Looks[i].Assign(Under);
        BlendRing(Looks[i], Highlight.width() - 1, Highlight.height() - 1, Weights[i],
                  Highlight.Tint(), i == 1);
    }
    benchmark::DoNotOptimize(Looks[0].ScanLine(0));
}

struct TBoard {
    explicit TBoard(const std::vector<THighlightLayout> &Layouts, QSize PictureSize)
    {
        QImage Picture(PictureSize, QImage::Format_RGB32);
        Picture.fill(QColor(30, 110, 50));
        Image.SetPicture(Picture);
        for (const THighlightLayout &L : Layouts) {
            auto *H = new TBoardHighlight(&Image);
            H->setGeometry(L.Bounds);
            Highlights.push_back(H);
        }
    }
    TBoardImage Image;
    std::vector<TBoardHighlight *> Highlights;
};

void LooksOfTheLargestHighlight(benchmark::State &State)
{
    TBoard Board({WrenfieldHighlights()[1]}, {600, 445});
    for (auto _ : State)
        BuildLooks(Board.Image, *Board.Highlights[0]);
}
BENCHMARK(LooksOfTheLargestHighlight)->Unit(benchmark::kMicrosecond);

void LooksOfAllLarkfieldHighlights(benchmark::State &State)
{
    TBoard Board(LarkfieldHighlights(), {600, 232});
    for (auto _ : State)
        for (const TBoardHighlight *H : Board.Highlights)
            BuildLooks(Board.Image, *H);
}
BENCHMARK(LooksOfAllLarkfieldHighlights)->Unit(benchmark::kMicrosecond);

// A later paint of the prepared highlight onto a surface of its size.
void LaterPaint(benchmark::State &State)
{
    TBoard Board({WrenfieldHighlights()[1]}, {600, 445});
    TBoardHighlight &H = *Board.Highlights[0];
    QImage Surface(H.size(), QImage::Format_RGB32);
    H.render(&Surface);
    for (auto _ : State) {
        H.render(&Surface, QPoint(), QRegion(), QWidget::RenderFlags());
        benchmark::DoNotOptimize(Surface.constBits());
    }
}
BENCHMARK(LaterPaint)->Unit(benchmark::kMicrosecond);

} // namespace
