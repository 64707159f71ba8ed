/*
 * Keeps a TBitmap's pixels in a Format_RGB32 QImage, which its canvas draws on through a pointer
 * taken at construction. SetSize and Assign replace the image by assigning to that same member, so
 * the canvas stays bound to it.
 */
#include "platform/bitmap.h"

#include <algorithm>

TBitmap::TBitmap() : FImage(), FCanvas(&FImage) {}

TBitmap::TBitmap(int Width, int Height) : FImage(), FCanvas(&FImage) { SetSize(Width, Height); }

void TBitmap::SetSize(int Width, int Height)
{
    Width = std::max(Width, 0);
    Height = std::max(Height, 0);
    if (Width == FWidth && Height == FHeight)
        return;
    QImage Resized;
    // A zero in either size leaves a null image, while FWidth and FHeight still keep both values,
    // so SetWidth then SetHeight works from empty.
    if (Width > 0 && Height > 0) {
        Resized = QImage(Width, Height, QImage::Format_RGB32);
        Resized.fill(0xFFFFFFFFu);
        // Only the overlap of old and new sizes is copied; an old null image gives 0 here and
        // copies nothing.
        const int CW = std::min(Width, FImage.width());
        const int CH = std::min(Height, FImage.height());
        for (int Y = 0; Y < CH; ++Y)
            std::copy_n(reinterpret_cast<const uint32_t *>(FImage.constScanLine(Y)), CW,
                        reinterpret_cast<uint32_t *>(Resized.scanLine(Y)));
    }
    FImage = std::move(Resized);
    FWidth = Width;
    FHeight = Height;
}

uint32_t *TBitmap::ScanLine(int Row)
{
    Q_ASSERT(Row >= 0 && Row < FImage.height());
    return reinterpret_cast<uint32_t *>(FImage.scanLine(Row));
}

const uint32_t *TBitmap::ScanLine(int Row) const
{
    Q_ASSERT(Row >= 0 && Row < FImage.height());
    return reinterpret_cast<const uint32_t *>(FImage.constScanLine(Row));
}

void TBitmap::Assign(const QImage &Image)
{
    // Assigning into FImage rather than replacing it keeps the canvas pointing at the new pixels.
    FImage = Image.convertToFormat(QImage::Format_RGB32);
    FWidth = FImage.width();
    FHeight = FImage.height();
}
