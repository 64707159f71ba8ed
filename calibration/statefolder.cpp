#include "statefolder.h"

#include <QtGlobal>

#include <pwd.h>
#include <unistd.h>

namespace {

QString Hex(uint32_t Value)
{
    return QStringLiteral("%1").arg(Value, 4, 16, QLatin1Char('0')).toUpper();
}

} // namespace

QString TStateFolder::Path()
{
    const QString Explicit = qEnvironmentVariable("TESSDRV_STATE_DIR");
    if (!Explicit.isEmpty())
        return Explicit;
    const QString XdgState = qEnvironmentVariable("XDG_STATE_HOME");
    if (!XdgState.isEmpty())
        return XdgState + "/tessdrv";
    QString Home = qEnvironmentVariable("HOME");
    if (Home.isEmpty()) {
        if (const passwd *User = getpwuid(getuid()))
            Home = QString::fromLocal8Bit(User->pw_dir);
    }
    return Home.isEmpty() ? QString() : Home + "/.local/state/tessdrv";
}

QString TStateFolder::CardStem(uint32_t DeviceID, uint32_t Base, uint32_t CalBase)
{
    return Hex(DeviceID) + "-" + Hex(Base) + "-" + Hex(CalBase);
}
