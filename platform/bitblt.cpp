#include "platform/bitblt.h"

void BitBlt(QPainter &Dest, int X, int Y, int W, int H, const TBitmap &Source, int SX, int SY)
{
    // Only the part of the block that the source holds is copied.
    const QRect Block = QRect(SX, SY, W, H).intersected(Source.Image().rect());
    if (Block.isEmpty())
        return;
    // Qt reads the top byte of an RGB32 pixel as alpha on some paths (an ARGB
    // backing store), while the bitmaps may carry any value there; the copy
    // forces it to 0xFF so that the block is always opaque.
    QImage Opaque(Block.size(), QImage::Format_RGB32);
    for (int Row = 0; Row < Block.height(); ++Row) {
        const auto *In = reinterpret_cast<const uint32_t *>(
                             Source.Image().constScanLine(Block.y() + Row))
            + Block.x();
        auto *Out = reinterpret_cast<uint32_t *>(Opaque.scanLine(Row));
        for (int Col = 0; Col < Block.width(); ++Col)
            Out[Col] = In[Col] | 0xFF000000u;
    }
    Dest.save();
    Dest.setOpacity(1.0);
    Dest.setCompositionMode(QPainter::CompositionMode_Source);
    Dest.setRenderHint(QPainter::SmoothPixmapTransform, false);
    Dest.drawImage(QPoint(X + Block.x() - SX, Y + Block.y() - SY), Opaque);
    Dest.restore();
}

void BitBlt(TCanvas &Dest, int X, int Y, int W, int H, const TCanvas &Source, int SX, int SY)
{
    const QRect Block = QRect(SX, SY, W, H).intersected(Source.Image().rect());
    if (Block.isEmpty())
        return;
    Dest.CopyRect(QRect(QPoint(X + Block.x() - SX, Y + Block.y() - SY), Block.size()), Source,
                  Block);
}
