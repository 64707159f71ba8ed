/*
 * Tests TRtfReader::Load, which fills a QTextDocument from RTF bytes, returns whether reading was
 * complete and otherwise sets a problem text. Describe flattens a document into one string, blocks
 * joined by '/' with bracketed attributes before formatted fragments, so each case is a single
 * comparison. The Load helper pre-fills the document with plain text, so any leftover shows
 * whether the reader replaced earlier content. Cases cover formats, escapes, skipped destinations,
 * malformed input, every truncation of a help-style sample, random bytes and the input size cap.
 * Throughout, the return value must be true exactly when the problem text is empty.
 */
#include "platform/rtfreader.h"

#include <QTextBlock>
#include <QTextDocument>
#include <gtest/gtest.h>

#include <random>

using platform::TRtfReader;

namespace {

// The document as text: blocks joined by '/', each fragment whose format
// differs from plain 12-point text prefixed by its attributes in brackets.
QString Describe(const QTextDocument &Document)
{
    QStringList Blocks;
    for (QTextBlock Block = Document.begin(); Block.isValid(); Block = Block.next()) {
        QString Text;
        for (auto It = Block.begin(); !It.atEnd(); ++It) {
            const QTextFragment Fragment = It.fragment();
            const QTextCharFormat Format = Fragment.charFormat();
            QStringList Attributes;
            // Only exactly Bold is marked; other weights are not shown.
            if (Format.fontWeight() == QFont::Bold)
                Attributes << "b";
            if (Format.fontItalic())
                Attributes << "i";
            if (Format.fontUnderline())
                Attributes << "u";
            // 12 points is the unmarked size. RTF \fs is in half points, so \fs24 shows nothing
            // and \fs32 shows as 16pt.
            if (Format.fontPointSize() != 12)
                Attributes << QString::number(Format.fontPointSize()) + "pt";
            // Checks for an explicit foreground property rather than the colour, so a colour
            // applied through the table is shown even when dark, while an out-of-range index such
            // as \cf9 leaves none.
            if (Format.hasProperty(QTextFormat::ForegroundBrush))
                Attributes << Format.foreground().color().name();
            // An empty family list means no font was set; otherwise all families are joined with
            // commas.
            if (!Format.fontFamilies().toStringList().isEmpty())
                Attributes << Format.fontFamilies().toStringList().join(',');
            if (!Attributes.isEmpty())
                Text += "[" + Attributes.join(' ') + "]";
            Text += Fragment.text();
        }
        Blocks << Text;
    }
    return Blocks.join('/');
}

// Shown is Describe's output of the document after loading, Problem the reader's message, Complete
// its return value.
struct TLoaded {
    QString Shown;
    QString Problem;
    bool Complete = false;
};

TLoaded Load(const QByteArray &Rtf)
{
    QTextDocument Document;
    // The pre-filled text would show up in Shown if a refused load left the document untouched;
    // the over-cap case expects "".
    Document.setPlainText("left over from before");
    TLoaded Result;
    Result.Complete = TRtfReader::Load(Rtf, &Document, &Result.Problem);
    Result.Shown = Describe(Document);
    return Result;
}

// A document of the kind our windows show: tables, bold and coloured runs,
// sizes, escapes and a special character.
const QByteArray HelpLike
    = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl{\\f0\\fswiss\\fprq2\\fcharset0 "
      "Verdana;}}{\\colortbl\\red64\\green64\\blue64;\\red255\\green255\\blue64;\\red64\\green64"
      "\\blue255;\\red255\\green64\\blue64;}\\viewkind4\\uc1\\pard\\f0\\fs32\\cf0\r\n{\\b ACME "
      "Caf\\'e9 Series Settings Program}\\par\\par\\fs24\r\nPlain text.\\par\\par\r\n{\\cf1\\fs24"
      "\\b Yellow circles} provide information \\emdash  and more.\\par\\par\r\n}";

} // namespace

TEST(RtfReader, ReadsTextFormatsAndTables)
{
    const struct {
        const char *Rtf;
        const char16_t *Shown;
    } Cases[] = {
        {"{\\rtf1 Hello}", u"Hello"},
        {"{\\rtf1 a{\\b b}c\\b d\\b0 e}", u"a[b]bc[b]de"},
        {"{\\rtf1 {\\i i}{\\ul u\\ulnone n}}", u"[i]i[u]un"},
        {"{\\rtf1 \\b\\i x\\plain y}", u"[b i]xy"},
        {"{\\rtf1 \\fs32 x\\fs24 y\\fs17 z}", u"[16pt]xy[8.5pt]z"},
        {"{\\rtf1{\\colortbl\\red64\\green64\\blue64;\\red255\\green255\\blue64;\\red64\\green64"
         "\\blue255;\\red255\\green64\\blue64;}\\cf1 y\\cf2 b\\cf3 r\\cf0 g\\cf9 n}",
         u"[#ffff40]y[#4040ff]b[#ff4040]r[#404040]gn"},
        {"{\\rtf1{\\colortbl ;\\red255\\green0\\blue0;}\\cf0 a\\cf1 b}", u"a[#ff0000]b"},
        {"{\\rtf1\\deff0{\\fonttbl{\\f0\\fswiss\\fprq2\\fcharset0 Verdana;}{\\f1\\fmodern Courier "
         "New;}}a\\f1 b\\f7 c}",
         u"[Verdana]a[Courier New]b[Verdana]c"},
        {"{\\rtf1{\\fonttbl\\f0 Tahoma;\\f1 Verdana;}\\f1 v}", u"[Verdana]v"},
        {"{\\rtf1 \\'e9\\'80\\'97\\'E9}", u"\u00e9\u20ac\u2014\u00e9"},
        {"{\\rtf1 \\u8212?x\\uc2\\u945\\'e1\\'e2y\\uc0\\u946 z\\u-3913 w}",
         u"\u2014x\u03b1y\u03b2z\uf0b7w"},
        {"{\\rtf1 \\uc1\\u945{\\b b}}", u"\u03b1[b]b"},
        {"{\\rtf1 a\\par b\\line c\\\nd\\tab e}", u"a/b\u2028c/d\te"},
        {"{\\rtf1 \\emdash\\endash\\bullet\\lquote\\rquote\\ldblquote\\rdblquote}",
         u"\u2014\u2013\u2022\u2018\u2019\u201c\u201d"},
        {"{\\rtf1 \\{\\}\\\\\\~\\-\\_}", u"{}\\\u00a0\u00ad\u2011"},
        {"{\\rtf1 {\\*\\generator Foo;}a{\\*\\unknown {nested} text}b}", u"ab"},
        {"{\\rtf1 {\\info{\\title T}}a{\\stylesheet{\\s0 Normal;}}b{\\pict 0102}c}", u"abc"},
        {"{\\rtf1 a\\bin3 {}\\b}", u"ab"},
        {"{\\rtf1 a\r\nb\\par\r\n}", u"ab/"},
        {"{\\rtf1 \\pard\\qc\\sa200\\widowctrl a}\r\n", u"a"},
    };
    for (const auto &Case : Cases) {
        const TLoaded Loaded = Load(Case.Rtf);
        EXPECT_EQ(Loaded.Shown, QString::fromUtf16(Case.Shown)) << Case.Rtf;
        EXPECT_TRUE(Loaded.Complete) << Case.Rtf << ": " << Loaded.Problem.toStdString();
        // Success needs both a true return and an empty problem text.
        EXPECT_TRUE(Loaded.Problem.isEmpty()) << Case.Rtf;
    }
}

TEST(RtfReader, ReportsMalformedInputAndKeepsWhatItRead)
{
    // 5000 nested groups go past the 256 limit named in the expected message. The inner x is
    // dropped, but the y after the groups close is still read.
    const QByteArray Deep = "{\\rtf1 a" + QByteArray(5000, '{') + "x" + QByteArray(5000, '}')
        + "y}";
    const struct {
        QByteArray Rtf;
        const char16_t *Shown;
        const char *Problem;
    } Cases[] = {
        {"{\\rtf1 {\\b a}", u"[b]a", "1 group(s) open"},
        {"{\\rtf1 a}}b", u"a", "byte 10: unmatched '}'"},
        {"{\\rtf1 a}b", u"a", "text after the document's end"},
        {"plain text", u"plain text", "byte 0: not an RTF document"},
        {"{\\rtf1 \\fs99999999999999 x}", u"[1638pt]x", "number longer than 10 digits"},
        {"{\\rtf1 \\fs-5 x\\cf-2 y}", u"[0.5pt]xy", ""},
        {"{\\rtf1 a\\u99999 b}", u"ab", "\\u without a 16-bit character number"},
        {"{\\rtf1 a\\'zzb}", u"azzb", "\\' without two hexadecimal digits"},
        {"{\\rtf1 a\\'e", u"a", "\\' without two hexadecimal digits"},
        {"{\\rtf1 a\\", u"a", "ends inside a control word"},
        {"{\\rtf1 a\\bin999 xyz}", u"a", "binary data runs past the end"},
        {"{\\rtf1\\ansicpg932 a}", u"a", "code page 932 is not supported"},
        {"{\\rtf1 \\" + QByteArray(40, 'x') + " a}", u"a", "control word longer than 32"},
        {QByteArray("{\\rtf1 a\0b\x01\xff}", 13), u"ab\u00ff", ""},
        {Deep, u"ay", "groups nested deeper than 256 are skipped"},
    };
    for (const auto &Case : Cases) {
        const TLoaded Loaded = Load(Case.Rtf);
        EXPECT_EQ(Loaded.Shown, QString::fromUtf16(Case.Shown)) << Case.Rtf.left(60).data();
        // An empty Problem in a row means the input must read as complete; otherwise only a
        // substring of the message is compared.
        if (*Case.Problem) {
            EXPECT_FALSE(Loaded.Complete) << Case.Rtf.left(60).data();
            EXPECT_TRUE(Loaded.Problem.contains(QString::fromLatin1(Case.Problem)))
                << Case.Rtf.left(60).data() << ": " << Loaded.Problem.toStdString();
        } else {
            EXPECT_TRUE(Loaded.Complete) << Case.Rtf.left(60).data();
        }
    }
}

TEST(RtfReader, EveryCutOfADocumentShowsAPrefixAndReportsIt)
{
    QTextDocument Whole;
    // The whole sample must load, since its plain text is the reference that every cut is compared
    // against.
    ASSERT_TRUE(TRtfReader::Load(HelpLike, &Whole));
    const QString WholeText = Whole.toPlainText();
    ASSERT_TRUE(WholeText.startsWith(QString::fromUtf8("ACME Caf\u00e9 Series Settings Program\n\n"
                                                       "Plain text.")))
        << WholeText.toStdString();
    // Every prefix, from empty to all but the last three bytes, must be reported as incomplete
    // with a message. The last three bytes are the closing line break and brace.
    for (qsizetype Cut = 0; Cut < HelpLike.size() - 3; ++Cut) {
        QTextDocument Part;
        QString Problem;
        EXPECT_FALSE(TRtfReader::Load(HelpLike.left(Cut), &Part, &Problem)) << Cut;
        EXPECT_FALSE(Problem.isEmpty()) << Cut;
        // A cut word can end a paragraph ("\\pard" cut to "\\par"), so the
        // paragraph breaks are left out of the comparison.
        EXPECT_TRUE(QString(WholeText).remove('\n').startsWith(Part.toPlainText().remove('\n')))
            << Cut << ": " << Part.toPlainText().toStdString();
    }
}

TEST(RtfReader, SurvivesArbitraryBytes)
{
    // Random bytes and random mixes of the format's own tokens; under the
    // sanitizers any out-of-bounds read fails the test.
    std::mt19937 Random(20261215);
    const QByteArray Tokens[] = {"{",     "}",         "\\",         "\\'",  "\\u",  "\\bin",
                                 "\\*",   "\\fonttbl", "\\colortbl", "\\f",  "\\cf", "\\fs",
                                 "\\par", "\\uc",      "9",          "-",    ";",    "\\red",
                                 " ",     "a",         "\xe9",       "\\b0", "\\'f"};
    for (int Round = 0; Round < 2000; ++Round) {
        QByteArray Input = "{\\rtf1";
        // Up to 199 pieces follow the header.
        const int Length = static_cast<int>(Random() % 200);
        for (int I = 0; I < Length; ++I) {
            // Odd rounds append random bytes; even rounds append tokens.
            if (Round % 2)
                Input += static_cast<char>(Random() % 256);
            else
                Input += Tokens[Random() % std::size(Tokens)];
        }
        QTextDocument Document;
        QString Problem;
        const bool Complete = TRtfReader::Load(Input, &Document, &Problem);
        // Whatever the input, the return value must agree with whether a problem was reported.
        EXPECT_EQ(Complete, Problem.isEmpty()) << Round;
    }
}

TEST(RtfReader, InputUpToTheCapIsReadAndLongerInputIsRefusedWhole)
{
    // A well-formed document of exactly the given size, ending in "end".
    const auto OfSize = [](qsizetype Size) {
        // Head is 7 bytes and Tail 4, so Wanted = Size - 11. Units of 5 and 6 bytes alternate
        // while they fit, and spaces pad the remainder exactly.
        const QByteArray Head = "{\\rtf1 ", Tail = "end}";
        const qsizetype Wanted = Size - Head.size() - Tail.size();
        QByteArray Body;
        for (int Run = 0;; ++Run) {
            const QByteArray Unit = Run % 2 ? "{\\b x}" : "word ";
            if (Body.size() + Unit.size() > Wanted)
                break;
            Body += Unit;
        }
        return Head + Body + QByteArray(Wanted - Body.size(), ' ') + Tail;
    };
    // MaxInputSize is 16384, per the message expected below.
    const QByteArray AtCap = OfSize(TRtfReader::MaxInputSize);
    ASSERT_EQ(AtCap.size(), TRtfReader::MaxInputSize);
    const TLoaded Read = Load(AtCap);
    EXPECT_TRUE(Read.Complete) << Read.Problem.toStdString();
    // Ending in "end" shows that the final bytes of the capped input were read.
    EXPECT_TRUE(Read.Shown.endsWith("end"));

    const TLoaded Refused = Load(OfSize(TRtfReader::MaxInputSize + 1));
    EXPECT_FALSE(Refused.Complete);
    // One byte over the cap, nothing is read and the pre-filled text is gone as well.
    EXPECT_EQ(Refused.Shown, "") << "nothing of the input, nothing left over";
    EXPECT_EQ(Refused.Problem.toStdString(),
              "RTF of 16385 bytes is longer than the 16384 bytes read; not shown");
}
