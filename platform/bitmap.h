#pragma once
// An off-screen picture, 32 bits per pixel, with a canvas and row access.

#include <cstdint>

#include <QImage>

#include "platform/canvas.h"

class TBitmap {
public:
    TBitmap();                      // empty, 0 x 0
    TBitmap(int Width, int Height); // white
    TBitmap(const TBitmap &) = delete;
    TBitmap &operator=(const TBitmap &) = delete;

    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    // Width and height are kept separately, so SetWidth then SetHeight works
    // from an empty bitmap; pixels exist once both are positive.
    // Changing the size keeps the pixels of the area both sizes share and
    // makes the new area white. Negative sizes count as 0. Setting the current
    // size changes nothing.
    void SetSize(int Width, int Height);
    void SetWidth(int Width) { SetSize(Width, Height()); }
    void SetHeight(int Height) { SetSize(Width(), Height); }

    // The canvas stays valid for the bitmap's life, across size changes; its
    // pen, brush and font persist.
    TCanvas &Canvas() { return FCanvas; }
    const TCanvas &Canvas() const { return FCanvas; }

    // Row Row (0 = top) as Width() 32-bit pixels: blue bits 0-7, green 8-15,
    // red 16-23; bits 24-31 are 0xFF in everything this layer writes, and a
    // pixel written with another top byte is still drawn as opaque. Row must be
    // within 0..Height()-1.
    uint32_t *ScanLine(int Row);
    const uint32_t *ScanLine(int Row) const;

    // The pixels as a Format_RGB32 QImage.
    const QImage &Image() const { return FImage; }
    // Takes over Image's size and pixels (converted to Format_RGB32).
    void Assign(const QImage &Image);

private:
    QImage FImage;
    TCanvas FCanvas;
    int FWidth = 0;
    int FHeight = 0;
};
