// Where a program named by its Windows file name is looked for, and that it
// really starts: beside the running program first (the ProgramFolder seam
// stands in for it), then the absolute PATH folders, never the current
// directory.

#include "platform/programstart.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "support/scopedenv.h"

namespace {

// Writes a shell script that appends its path and then each of its
// arguments to $TESS_STANDIN_LOG, one a line, so that a wrong split of the
// arguments shows.
void WriteStandIn(const QString &Path, bool Executable = true)
{
    QDir().mkpath(QFileInfo(Path).path());
    QFile File(Path);
    ASSERT_TRUE(File.open(QIODevice::WriteOnly));
    File.write("#!/bin/sh\nprintf '%s\\n' \"$0\" \"$@\" >> \"$TESS_STANDIN_LOG\"\n");
    File.close();
    QFile::Permissions Permissions = QFile::ReadOwner | QFile::WriteOwner;
    if (Executable)
        Permissions |= QFile::ExeOwner;
    File.setPermissions(Permissions);
}

class ProgramStart : public testing::Test {
protected:
    ProgramStart() : SavedCurrent(QDir::currentPath()), Folder(Dir("beside"))
    {
        QDir(Root.path()).mkpath("current");
        QDir::setCurrent(Dir("current"));
        SetPath({"", ".", "relative", Dir("onpath")});
    }
    ~ProgramStart() override { QDir::setCurrent(SavedCurrent); }

    QString Dir(const QString &Name) const { return Root.filePath(Name); }
    void SetPath(const QStringList &Entries) const { Path.Set(Entries.join(':').toLocal8Bit()); }

    QStringList WaitForLines(int Count) const
    {
        QElapsedTimer Clock;
        Clock.start();
        QStringList Lines;
        do {
            QFile Log(Dir("started.log"));
            if (Log.open(QIODevice::ReadOnly | QIODevice::Text))
                Lines = QString::fromLocal8Bit(Log.readAll()).split('\n', Qt::SkipEmptyParts);
        } while (Lines.size() < Count && Clock.elapsed() < 10000 && (QTest::qWait(10), true));
        return Lines;
    }

    QTemporaryDir Root;
    QString SavedCurrent;
    ScopedEnv Path{"PATH", qgetenv("PATH")};
    ScopedEnv Log{"TESS_STANDIN_LOG", Dir("started.log").toLocal8Bit()};
    platform::ScopedProgramFolder Folder;
};

TEST_F(ProgramStart, SearchOrder)
{
    // Each row: where stand-ins named Calib lie (relative to Root), the name
    // asked for, and where the one found lies ("" for none).
    const struct {
        QStringList Placed;
        QString Asked;
        QString Found;
    } Cases[] = {
        {{"beside/Calib"}, "Calib.exe", "beside/Calib"},
        {{"beside/Calib"}, "Calib", "beside/Calib"},
        {{"beside/Calib"}, "Calib.EXE", "beside/Calib"},
        {{"onpath/Calib"}, "Calib.exe", "onpath/Calib"},
        {{"beside/Calib", "onpath/Calib"}, "Calib.exe", "beside/Calib"},
        // The current directory, reached by PATH's empty entry, ".", or a
        // relative entry, is never searched.
        {{"current/Calib", "current/relative/Calib"}, "Calib.exe", ""},
        {{"current/Calib"}, "./Calib.exe", ""},
        {{"current/relative/Calib"}, "relative/Calib.exe", ""},
        {{}, "Calib.exe", ""},
        {{}, "", ""},
        {{"beside/Calib.exe"}, "Calib.exe", ""},
    };
    for (const auto &Case : Cases) {
        for (const QString &Place : Case.Placed)
            WriteStandIn(Dir(Place));
        const QString Expected = Case.Found.isEmpty() ? QString() : Dir(Case.Found);
        EXPECT_EQ(platform::FindProgram(Case.Asked).toStdString(), Expected.toStdString())
            << "asked " << Case.Asked.toStdString() << " with "
            << Case.Placed.join(", ").toStdString();
        for (const QString &Place : Case.Placed)
            QFile::remove(Dir(Place));
    }
}

TEST_F(ProgramStart, SkipsFilesThatAreNotPrograms)
{
    WriteStandIn(Dir("beside/Calib"), false);
    WriteStandIn(Dir("onpath/Calib"));
    EXPECT_EQ(platform::FindProgram("Calib.exe"), Dir("onpath/Calib"));
    QDir().mkpath(Dir("onpath/Larkfield"));
    EXPECT_EQ(platform::FindProgram("Larkfield.exe"), QString());
}

TEST_F(ProgramStart, AbsolutePathIsTakenAsIs)
{
    WriteStandIn(Dir("elsewhere/Calib"));
    EXPECT_EQ(platform::FindProgram(Dir("elsewhere/Calib.exe")), Dir("elsewhere/Calib"));
}

TEST_F(ProgramStart, WinExecStartsTheProgramWithItsArguments)
{
    WriteStandIn(Dir("beside/Calib"));
    WriteStandIn(Dir("current/Wrenfield"));
    EXPECT_FALSE(platform::WinExec("Wrenfield.exe", platform::SW_SHOWMAXIMIZED));
    EXPECT_FALSE(platform::WinExec("", platform::SW_SHOWNORMAL));
    EXPECT_FALSE(platform::WinExec("   ", platform::SW_SHOWNORMAL));
    ASSERT_TRUE(platform::WinExec("Calib.exe one \"two words\"", platform::SW_SHOWNORMAL));
    EXPECT_EQ(WaitForLines(3), QStringList({Dir("beside/Calib"), "one", "two words"}));
}

TEST_F(ProgramStart, ProgramFolderDefaultsToTheRunningProgramsFolder)
{
    EXPECT_EQ(platform::ProgramFolder(), Dir("beside"));
    {
        platform::ScopedProgramFolder Real{QString()};
        EXPECT_EQ(platform::ProgramFolder(), QCoreApplication::applicationDirPath());
    }
    EXPECT_EQ(platform::ProgramFolder(), Dir("beside"));
}

} // namespace
