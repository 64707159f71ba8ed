// The state folder as the driver finds it from the environment. This test
// program defines getpwuid itself, so that the driver's look-ups of the user
// are counted and sent to a private home instead of the real one.

#include "driver/entrypoints.h"
#include "support/simdriverenv.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <pwd.h>
#include <string>

#define TESS_DECLARE_ENTRY(Name, Result, Params) extern "C" Result Name Params;
TESS_DRIVER_ENTRY_POINTS(TESS_DECLARE_ENTRY)
#undef TESS_DECLARE_ENTRY

namespace {

int LookUps = 0;
std::string PrivateHome; // empty: the real entry

} // namespace

extern "C" passwd *getpwuid(uid_t User)
{
    ++LookUps;
    if (PrivateHome.empty()) {
        using Real = passwd *(*)(uid_t);
        static const auto Next = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "getpwuid"));
        return Next(User);
    }
    static passwd Entry{};
    Entry.pw_uid = User;
    Entry.pw_dir = PrivateHome.data();
    return &Entry;
}

// With no variable naming the folder, the user's home comes from the
// password database: looked up once, not at every port call.
TEST(SimDriverStateDirectory, LooksTheUserUpOncePerChangeOfTheEnvironment)
{
    SimDriverEnv Env({"0x6C98 0xE800 0xEC00"});
    ScopedEnv NoStateDir("TESSDRV_STATE_DIR", std::nullopt);
    ScopedEnv NoXdg("XDG_STATE_HOME", std::nullopt);
    ScopedEnv NoHome("HOME", std::nullopt);
    PrivateHome = QFile::encodeName(Env.Dir() + "/home").toStdString();
    LookUps = 0;
    for (uint32_t Code = 1; Code <= 1000; ++Code)
        OutPort(0xE804, Code);
    EXPECT_EQ(LookUps, 1);
    EXPECT_EQ(InPort(0xE804), 1000u);
    const QString Home = Env.Dir() + "/home/.local/state/tessdrv";
    EXPECT_TRUE(QFile::exists(Home + "/6C98-E800-EC00.regs"));

    // A variable set later is noticed at the next call.
    ScopedEnv Xdg("XDG_STATE_HOME", QFile::encodeName(Env.Dir() + "/xdg"));
    OutPort(0xE804, 7);
    EXPECT_TRUE(QFile::exists(Env.Dir() + "/xdg/tessdrv/6C98-E800-EC00.regs"));
    EXPECT_EQ(LookUps, 1);
    PrivateHome.clear();
}
