#pragma once
// Reads RTF into a QTextDocument, as a rich-edit control loads a stream.
//
// Qt has no RTF reader, so this is a small strict one for the formatted text
// our windows show: groups, control words and symbols, \'hh escapes in code
// page 1252, \uN with \ucN, \par and \line, bold, italic, underline, font size
// (\fsN), colour (\cfN with the colour table) and font (\fN with the font
// table; family names go through Qt's font substitutions when drawn), the
// common special characters, and skipped destinations. Paragraph layout,
// tables, pictures and fields are not read.
//
// It reads any byte sequence without crashing, hanging or reading out of
// bounds: groups nested deeper than MaxDepth are skipped whole, numbers are
// clamped, \bin data is skipped within the input. On malformed input the
// document holds what could be read and the first problem is reported.
// Input longer than MaxInputSize is not read at all: Qt lays out a paragraph
// in time that grows with the square of its length and format changes.

#include <QByteArray>
#include <QColor>
#include <QString>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFormat>

#include <map>
#include <vector>

namespace platform {

class TRtfReader {
public:
    static constexpr int MaxDepth = 256;
    // Longest input read: several times our longest help text (a few
    // kilobytes), and short enough that the hardest input of this size
    // (one paragraph of changing font sizes) is read and laid out in about
    // a tenth of a second in a release build.
    static constexpr qsizetype MaxInputSize = 16 * 1024;

    // Replaces Document's content with the text and character formats of
    // Rtf (bytes as stored). Returns true when the whole input was read;
    // false with Problem set (the first problem, with its byte offset) when
    // it was malformed, the document then holding what could be read, or
    // when it is longer than MaxInputSize, the document then left empty.
    static bool Load(const QByteArray &Rtf, QTextDocument *Document, QString *Problem = nullptr);

private:
    enum class TDestination { Text, FontTable, ColorTable, Skip };

    // What a group inherits from its parent and restores when it closes.
    struct TGroupState {
        TDestination Destination = TDestination::Text;
        bool Bold = false;
        bool Italic = false;
        bool Underline = false;
        int HalfPoints = 24;
        int ColorIndex = -1;
        int FontIndex = -1;
        int SkipAfterUnicode = 1;
    };

    TRtfReader(const QByteArray &Rtf, QTextDocument *Document);

    void Run();
    void ReadControl();
    void ReadControlWord();
    void ReadControlSymbol(char Symbol);
    void ApplyControlWord(const QByteArray &Word, bool HasParameter, int Parameter);
    bool ApplyCharacterFormat(const QByteArray &Word, bool HasParameter, int Parameter);
    bool ApplySpecialCharacter(const QByteArray &Word);
    bool ApplyDestination(const QByteArray &Word);
    void OpenGroup();
    void CloseGroup();
    void AddCharacter(QChar Character);
    void AddByte(unsigned char Byte);
    void AddTableText(QChar Character);
    // Ends the font or colour table entry being read; AtSeparator when a
    // ';' ends it (an empty colour entry then is the "auto" colour).
    void CommitTableEntry(bool AtSeparator);
    void Flush();
    void EndParagraph();
    QTextCharFormat CurrentFormat() const;
    void Report(const QString &What);
    bool SkippingAfterUnicode();

    const QByteArray &FRtf;
    qsizetype FPos = 0;
    QTextCursor FCursor;
    TGroupState FState;
    std::vector<TGroupState> FStack;
    int FOverDepth = 0; // open groups beyond MaxDepth, skipped whole
    int FSkipCount = 0; // characters still to skip after a \uN
    QString FRun;
    QString FProblem;
    bool FSeenRoot = false;
    bool FRootClosed = false;

    std::map<int, QString> FFonts;
    std::vector<QColor> FColors; // invalid colour = the table's "auto" entry
    int FDefaultFont = -1;
    int FDefiningFont = -1;
    QString FTableText;
    int FRed = -1;
    int FGreen = -1;
    int FBlue = -1;
};

} // namespace platform
