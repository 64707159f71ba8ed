// libtessdrv.so.1 exports the 33 entry points of the list and nothing else,
// and carries its SONAME.

#include "driver/entrypoints.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QStringList>

namespace {

// Runs a program and returns its standard output after waiting up to 30 seconds; a program that
// does not finish is reported as a test failure, but its output so far is still returned.
QString Output(const QString &Program, const QStringList &Arguments)
{
    QProcess P;
    P.start(Program, Arguments);
    EXPECT_TRUE(P.waitForFinished(30000)) << Program.toStdString();
    return QString::fromLocal8Bit(P.readAllStandardOutput());
}

TEST(ExportedSymbols, AreExactlyTheEntryPoints)
{
    QStringList Exported;
    for (const QString &Line :
         Output("nm", {"-D", "--defined-only", TESSDRV_LIBRARY}).split('\n')) {
        // Each defined dynamic symbol line reads address, type and name, so only three-field lines
        // are kept and their name taken.
        const QStringList Fields = Line.split(' ', Qt::SkipEmptyParts);
        if (Fields.size() == 3)
            Exported << Fields[2];
    }
// Expands each listed entry point into its name as a string literal.
#define TESS_NAME(Name, Result, Params) QStringLiteral(#Name),
    QStringList Expected{TESS_DRIVER_ENTRY_POINTS(TESS_NAME)};
#undef TESS_NAME
    Exported.sort();
    Expected.sort();
    // Sorted lists are compared as single joined strings, so a failure prints both whole lists.
    EXPECT_EQ(Exported.join(' ').toStdString(), Expected.join(' ').toStdString());
    EXPECT_TRUE(
        Output("readelf", {"-d", TESSDRV_LIBRARY}).contains("Library soname: [libtessdrv.so.1]"));
}

} // namespace
