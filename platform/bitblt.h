#pragma once
// Block copies of a bitmap, pixel for pixel (the old SRCCOPY).

#include <QPainter>

#include "platform/bitmap.h"

// Copies the W x H block at (SX, SY) of Source to (X, Y) of the painter's
// device, replacing what was there (no blending, no smoothing, whatever the
// painter's render hints). Used once per paintEvent by the drawn controls:
//   QPainter P(this); BitBlt(P, 0, 0, width(), height(), FImage, 0, 0);
// The part of the block that lies outside Source is left unpainted. The
// painter's state is restored before returning.
void BitBlt(QPainter &Dest, int X, int Y, int W, int H, const TBitmap &Source, int SX, int SY);

// The same between two canvases (Dest may equal Source; overlapping blocks
// copy as if through a temporary).
void BitBlt(TCanvas &Dest, int X, int Y, int W, int H, const TCanvas &Source, int SX, int SY);
