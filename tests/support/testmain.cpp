// Runs the GoogleTest cases inside a QApplication, so that widget tests have
// one; tests run on Qt's offscreen platform unless told otherwise.

#include <QApplication>
#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// CTest runs a suite's cases in one process: a run in which every case
// skipped and none failed says so by its exit status, so that the suite is
// reported as skipped rather than passed.
int ExitStatus(int Result)
{
    const testing::UnitTest &Run = *testing::UnitTest::GetInstance();
    if (Result == 0 && Run.test_to_run_count() > 0
        && Run.skipped_test_count() == Run.test_to_run_count())
        return TESS_SUITE_SKIPPED;
    return Result;
}

} // namespace

int main(int argc, char **argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication App(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return ExitStatus(RUN_ALL_TESTS());
}
