// The state file the SCPI meter keeps open between readings: every reading
// is fresh, and a file replaced or removed is not read through the old
// handle.

#include "driver/tessdrv.h"
#include "meter/statefile.h"
#include "support/simdriverenv.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

const simdriver::CardInfo StateFileCard4{0x6C98, 0xE800, 0xEC00};

TEST(StateFile, ReadsAfreshAndFollowsTheFileAtItsPath)
{
    SimDriverEnv Env{{"0x6C98 0xE800 0xEC00"}};
    const QString Path = Env.StateFile(0x6C98, 0xE800, 0xEC00);
    TStateFile File;
    const auto Code = [&] {
        const TCardReading Reading = File.Read(StateFileCard4);
        return Reading.Channels.empty() ? -1 : Reading.Channels[0].Code;
    };
    OutPort(0xE800, 100);
    EXPECT_EQ(Code(), 100);
    OutPort(0xE800, 200);
    EXPECT_EQ(Code(), 200);

    // A copy holding 200 takes the file's place while the driver writes 300
    // into the old one.
    const QString Copy = Path + ".copy";
    ASSERT_TRUE(QFile::copy(Path, Copy));
    OutPort(0xE800, 300);
    EXPECT_EQ(Code(), 300);
    ASSERT_EQ(std::rename(Copy.toLocal8Bit().constData(), Path.toLocal8Bit().constData()), 0);
    EXPECT_EQ(Code(), 200);

    ASSERT_TRUE(QFile::remove(Path));
    const TCardReading Gone = File.Read(StateFileCard4);
    EXPECT_TRUE(Gone.Channels.empty());
    EXPECT_TRUE(Gone.Problem.startsWith("No state file " + Path)) << Gone.Problem.toStdString();
}

} // namespace
