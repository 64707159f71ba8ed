#pragma once
// JPEG pictures (baseline and progressive) read and written with libjpeg
// itself; Qt's image plugins are not involved.

#include <QByteArray>
#include <QImage>
#include <QString>

class TJPEGImage {
public:
    // Decodes a whole JPEG stream. Returns false, with a message for the user
    // in *Error when given, if the data is not a JPEG, is corrupt or ends
    // early (libjpeg's warnings, the premature end of data among them, count as
    // errors), or is larger than 16384 pixels on a side. A failed load leaves
    // the picture held before unchanged. Colour and grey pictures are read;
    // CMYK pictures are refused with a message.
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

    // Takes a picture to write (any QImage format; alpha is dropped).
    void Assign(const QImage &Image);
    // Encoding settings of SaveToData: progressive scans (libjpeg's simple
    // progression) and the quality 1..100 (values outside are clamped).
    bool ProgressiveEncoding() const { return FProgressiveEncoding; }
    void SetProgressiveEncoding(bool Value) { FProgressiveEncoding = Value; }
    int CompressionQuality() const { return FCompressionQuality; }
    void SetCompressionQuality(int Value);
    // Encodes the picture (one grey channel when every pixel is grey, else
    // YCbCr). False with a message when there is no picture or libjpeg fails.
    bool SaveToData(QByteArray *Data, QString *Error = nullptr) const;
    // SaveToData, then writes the file whole (QSaveFile), so a failed write
    // never leaves a partial file in place of the old one.
    bool SaveToFile(const QString &Path, QString *Error = nullptr) const;

private:
    QImage FImage;
    bool FProgressive = false;
    bool FProgressiveEncoding = false;
    int FCompressionQuality = 90;
};
