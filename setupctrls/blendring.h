#pragma once
// The oval tint of a board highlight, blended once into each of its looks.

#include "platform/bitmap.h"
#include "platform/colors.h"

// Tints the ellipse inscribed in columns 0..MaxX and rows 0..MaxY of Image
// with Tint: a faint disc (weight 0.16 * Weight) inside relative radius 0.77,
// then a ring that peaks at Weight on radius 0.875 and fades out at the
// edge. With WhiteCore the ring gets a white centre line. Pixels outside the
// ellipse, and the top byte of every pixel, keep their values. All arithmetic
// is in 32-bit floats, channels rounded halves-to-even, so that the looks are
// the same on every machine. An image one pixel wide or high has no ellipse
// to speak of and is left untinted.
void BlendRing(TBitmap &Image, int MaxX, int MaxY, float Weight, TColor Tint, bool WhiteCore);
