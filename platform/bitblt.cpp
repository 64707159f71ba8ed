#include "platform/bitblt.h"

void BitBlt(QPainter &Dest, int X, int Y, int W, int H, const TBitmap &Source, int SX, int SY)
{
    // Only the part of the block that the source holds is copied.
    const QRect Block = QRect(SX, SY, W, H).intersected(Source.Image().rect());
    if (Block.isEmpty())
        return;
    Dest.save();
    Dest.setCompositionMode(QPainter::CompositionMode_Source);
    Dest.setRenderHint(QPainter::SmoothPixmapTransform, false);
    Dest.drawImage(QPoint(X + Block.x() - SX, Y + Block.y() - SY), Source.Image(), Block);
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
