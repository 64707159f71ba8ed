#pragma once
// JPEG pictures (baseline and progressive) decoded with libjpeg itself.

#include <QByteArray>
#include <QImage>
#include <QString>

class TJPEGImage {
public:
    // Decodes a whole JPEG stream. Returns false, with a message for the user
    // in *Error when given, if the data is not a JPEG, is corrupt or ends
    // early (libjpeg's warnings, the premature end of data among them, count as
    // errors), or is larger than 16384 pixels on a side. A failed load leaves
    // the picture held before unchanged. Grey, YCbCr, RGB and CMYK pictures
    // are accepted.
    bool LoadFromData(const QByteArray &Data, QString *Error = nullptr);
    // Reads the file (Qt resource paths ":/..." too) and decodes it; the
    // message names the file when it cannot be read.
    bool LoadFromFile(const QString &Path, QString *Error = nullptr);

    // The last picture decoded, Format_RGB32; a null image before the first
    // successful load.
    const QImage &Image() const { return FImage; }
    int Width() const { return FImage.width(); }
    int Height() const { return FImage.height(); }
    bool Empty() const { return FImage.isNull(); }
    // The last picture decoded was stored progressively.
    bool Progressive() const { return FProgressive; }

private:
    QImage FImage;
    bool FProgressive = false;
};
