/*
 * Reads and writes JPEG pictures with libjpeg and holds them as Format_RGB32 QImages. Decode and
 * Encode each run one libjpeg session against a state struct that the caller owns. They turn
 * libjpeg's fatal errors and warnings into a longjmp back to their setjmp point, and report
 * failure as a message that is empty on success. TJPEGImage's load and save methods wrap them with
 * file I/O, prefix the messages and fill the optional Error out-parameter.
 */
#include "platform/jpegimage.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <QFile>
#include <QSaveFile>

#include <jpeglib.h>

namespace {

// A picture wider or taller than this many pixels is refused once its header is read, before any
// row buffer or image is allocated.
constexpr JDIMENSION MaxSide = 16384;

// libjpeg reports fatal errors through error_exit, which must not return: it
// jumps back to the decoder with the message kept. Warnings (corrupt data,
// premature end of data, ...) arrive through emit_message with level -1 and
// are turned into the same jump, so a damaged picture is never taken as good.
struct TErrorManager {
    jpeg_error_mgr Pub;
    std::jmp_buf Jump;
    char Message[JMSG_LENGTH_MAX];
};

[[noreturn]] void ErrorExit(j_common_ptr Info)
{
    auto *Err = reinterpret_cast<TErrorManager *>(Info->err);
    Err->Pub.format_message(Info, Err->Message);
    std::longjmp(Err->Jump, 1);
}

void EmitMessage(j_common_ptr Info, int Level)
{
    // Level -1 is a warning about the data; higher levels are trace messages and are ignored.
    if (Level < 0)
        ErrorExit(Info);
}

void OutputMessage(j_common_ptr) {}

// Everything that the decoder allocates on the C++ side lives outside the
// setjmp frame, so that a longjmp skips no destructor.
struct TDecodeState {
    jpeg_decompress_struct Info;
    TErrorManager Err;
    std::vector<JSAMPLE> Row;
    QImage Image;
    bool Progressive = false;
};

void ConvertRow(TDecodeState &S, int Y)
{
    // Format_RGB32 scan lines are 32-bit words 0xFFRRGGBB; each pixel takes one R, G, B triple
    // from the decoded row, so 10, 20, 30 becomes 0xFF0A141E.
    auto *Out = reinterpret_cast<uint32_t *>(S.Image.scanLine(Y));
    const JSAMPLE *In = S.Row.data();
    const int W = int(S.Info.output_width);
    for (int X = 0; X < W; ++X, In += 3)
        Out[X] = 0xFF000000u | (uint32_t(In[0]) << 16) | (uint32_t(In[1]) << 8) | In[2];
}

// Returns an empty string on success, the error message otherwise. No C++
// object with a destructor is created between setjmp and the last libjpeg
// call, so the jump out of a failing libjpeg call is safe.
QString Decode(const QByteArray &Data, TDecodeState &S)
{
    // The handlers are installed before any early return, because jpeg_create_decompress needs
    // Info.err in place.
    S.Info.err = jpeg_std_error(&S.Err.Pub);
    S.Err.Pub.error_exit = ErrorExit;
    S.Err.Pub.emit_message = EmitMessage;
    S.Err.Pub.output_message = OutputMessage;
    S.Err.Message[0] = '\0';
    if (Data.isEmpty())
        return QStringLiteral("The picture data is empty.");

    jpeg_create_decompress(&S.Info);
    // setjmp returns 0 when it is first set up and nonzero when ErrorExit jumps back; that path
    // destroys the decompressor and returns the formatted message.
    if (setjmp(S.Err.Jump)) {
        jpeg_destroy_decompress(&S.Info);
        return QString::fromLocal8Bit(S.Err.Message);
    }
    jpeg_mem_src(&S.Info, reinterpret_cast<const unsigned char *>(Data.constData()),
                 static_cast<unsigned long>(Data.size()));
    // With TRUE, a stream that holds only tables and no image is reported as an error.
    jpeg_read_header(&S.Info, TRUE);
    if (S.Info.image_width > MaxSide || S.Info.image_height > MaxSide) {
        jpeg_destroy_decompress(&S.Info);
        return QStringLiteral("The picture is too large (%1 x %2 pixels).")
            .arg(S.Info.image_width)
            .arg(S.Info.image_height);
    }
    if (S.Info.jpeg_color_space == JCS_CMYK || S.Info.jpeg_color_space == JCS_YCCK) {
        jpeg_destroy_decompress(&S.Info);
        return QStringLiteral("CMYK pictures are not supported.");
    }
    S.Info.out_color_space = JCS_RGB;
    S.Progressive = jpeg_has_multiple_scans(&S.Info);
    jpeg_start_decompress(&S.Info);
    // Only three-component output fits ConvertRow's triples; jpeg_start_decompress has fixed
    // output_components by this point, and any other count is refused.
    if (S.Info.output_components != 3) {
        jpeg_destroy_decompress(&S.Info);
        return QStringLiteral("The picture has an unsupported colour layout.");
    }
    S.Row.resize(size_t(S.Info.output_width) * 3);
    S.Image = QImage(int(S.Info.output_width), int(S.Info.output_height), QImage::Format_RGB32);
    // QImage gives a null image when the pixels cannot be allocated; a 16384 x 16384 picture at 4
    // bytes a pixel needs 1 GiB.
    if (S.Image.isNull()) {
        jpeg_destroy_decompress(&S.Info);
        return QStringLiteral("Not enough memory for the picture.");
    }
    while (S.Info.output_scanline < S.Info.output_height) {
        JSAMPROW RowPtr = S.Row.data();
        const int Y = int(S.Info.output_scanline);
        // A memory source never suspends; a row that does not come is
        // refused rather than waited for.
        if (jpeg_read_scanlines(&S.Info, &RowPtr, 1) != 1) {
            jpeg_destroy_decompress(&S.Info);
            return QStringLiteral("The picture data ends early.");
        }
        ConvertRow(S, Y);
    }
    // Reading up to the end marker finds data that stops after the last row.
    jpeg_finish_decompress(&S.Info);
    jpeg_destroy_decompress(&S.Info);
    return QString();
}

// The encoder's state, kept outside the setjmp frame like the decoder's.
struct TEncodeState {
    jpeg_compress_struct Info;
    TErrorManager Err;
    std::vector<JSAMPLE> Row;
    unsigned char *Buffer = nullptr;
    unsigned long Size = 0;
};

QString Encode(const QImage &Image, bool Progressive, int Quality, TEncodeState &S)
{
    S.Info.err = jpeg_std_error(&S.Err.Pub);
    S.Err.Pub.error_exit = ErrorExit;
    S.Err.Pub.emit_message = EmitMessage;
    S.Err.Pub.output_message = OutputMessage;
    S.Err.Message[0] = '\0';
    // A picture whose pixels are all grey is written with one component, taken from the red
    // channel, since all three channels are equal.
    const bool Grey = Image.allGray();
    const int Components = Grey ? 1 : 3;
    S.Row.resize(size_t(Image.width()) * size_t(Components));

    jpeg_create_compress(&S.Info);
    if (setjmp(S.Err.Jump)) {
        jpeg_destroy_compress(&S.Info);
        return QString::fromLocal8Bit(S.Err.Message);
    }
    // jpeg_mem_dest sets Buffer and Size, which are final only after jpeg_finish_compress;
    // SaveToData frees Buffer on both success and failure.
    jpeg_mem_dest(&S.Info, &S.Buffer, &S.Size);
    S.Info.image_width = JDIMENSION(Image.width());
    S.Info.image_height = JDIMENSION(Image.height());
    S.Info.input_components = Components;
    S.Info.in_color_space = Grey ? JCS_GRAYSCALE : JCS_RGB;
    // jpeg_set_defaults reads in_color_space, so the colour space must be set before it, and the
    // quality after it, since the defaults overwrite the quality.
    jpeg_set_defaults(&S.Info);
    jpeg_set_quality(&S.Info, Quality, TRUE);
    if (Progressive)
        jpeg_simple_progression(&S.Info);
    jpeg_start_compress(&S.Info, TRUE);
    while (S.Info.next_scanline < S.Info.image_height) {
        const auto *In = reinterpret_cast<const uint32_t *>(
            Image.constScanLine(int(S.Info.next_scanline)));
        JSAMPLE *Out = S.Row.data();
        for (int X = 0; X < Image.width(); ++X) {
            const uint32_t P = In[X];
            if (Grey) {
                *Out++ = JSAMPLE((P >> 16) & 0xFF);
            } else {
                *Out++ = JSAMPLE((P >> 16) & 0xFF);
                *Out++ = JSAMPLE((P >> 8) & 0xFF);
                *Out++ = JSAMPLE(P & 0xFF);
            }
        }
        JSAMPROW RowPtr = S.Row.data();
        jpeg_write_scanlines(&S.Info, &RowPtr, 1);
    }
    jpeg_finish_compress(&S.Info);
    jpeg_destroy_compress(&S.Info);
    return QString();
}

} // namespace

void TJPEGImage::Assign(const QImage &Image)
{
    // Converting here lets Encode read each scan line as 32-bit 0xFFRRGGBB words; FProgressive is
    // cleared because the picture no longer comes from a decoded file.
    FImage = Image.convertToFormat(QImage::Format_RGB32);
    FProgressive = false;
}

void TJPEGImage::SetCompressionQuality(int Value)
{
    // An out-of-range quality is clamped: 0 becomes 1 and 150 becomes 100.
    FCompressionQuality = std::clamp(Value, 1, 100);
}

bool TJPEGImage::SaveToData(QByteArray *Data, QString *Error) const
{
    if (FImage.isNull()) {
        if (Error)
            *Error = QStringLiteral("There is no picture to write.");
        return false;
    }
    // State lives in this frame, outside Encode's setjmp, so its vector and buffer survive the
    // jump and are released here.
    TEncodeState State;
    const QString Message = Encode(FImage, FProgressiveEncoding, FCompressionQuality, State);
    if (Message.isEmpty())
        *Data = QByteArray(reinterpret_cast<const char *>(State.Buffer), qsizetype(State.Size));
    std::free(State.Buffer); // jpeg_mem_dest allocates with malloc
    if (!Message.isEmpty()) {
        if (Error)
            *Error = QStringLiteral("The picture cannot be written: %1").arg(Message);
        return false;
    }
    return true;
}

bool TJPEGImage::SaveToFile(const QString &Path, QString *Error) const
{
    QByteArray Data;
    if (!SaveToData(&Data, Error))
        return false;
    // QSaveFile writes to a temporary file and replaces Path only on commit, so a failed write
    // leaves any existing file intact.
    QSaveFile File(Path);
    if (!File.open(QIODevice::WriteOnly) || File.write(Data) != Data.size() || !File.commit()) {
        if (Error)
            *Error = QStringLiteral("Cannot write %1: %2").arg(Path, File.errorString());
        return false;
    }
    return true;
}

bool TJPEGImage::LoadFromData(const QByteArray &Data, QString *Error)
{
    TDecodeState State;
    const QString Message = Decode(Data, State);
    if (!Message.isEmpty()) {
        if (Error)
            *Error = QStringLiteral("The picture cannot be read: %1").arg(Message);
        return false;
    }
    // FImage and FProgressive change only on success; a failed load keeps the previous picture.
    FImage = std::move(State.Image);
    FProgressive = State.Progressive;
    return true;
}

bool TJPEGImage::LoadFromFile(const QString &Path, QString *Error)
{
    QFile File(Path);
    if (!File.open(QIODevice::ReadOnly)) {
        if (Error)
            *Error = QStringLiteral("Cannot open %1: %2").arg(Path, File.errorString());
        return false;
    }
    // readAll has no error return of its own, so the device's error state is checked after it.
    const QByteArray Data = File.readAll();
    if (File.error() != QFileDevice::NoError) {
        if (Error)
            *Error = QStringLiteral("Cannot read %1: %2").arg(Path, File.errorString());
        return false;
    }
    QString Message;
    if (!LoadFromData(Data, &Message)) {
        // LoadFromData has already prefixed the decoder's message, so only the path is added,
        // giving "a.jpg: The picture cannot be read: ...".
        if (Error)
            *Error = QStringLiteral("%1: %2").arg(Path, Message);
        return false;
    }
    return true;
}
