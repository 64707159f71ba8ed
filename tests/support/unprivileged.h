#pragma once
// A program run as a user without the test's privileges: as nobody when the
// tests run as root, who may write any file; as the same user otherwise.
// The build tree may lie under a home folder that only its owner may enter
// (Debian makes new homes 0700), so for nobody the program and the driver
// beside it are copied into Folder/bin first, which must be reachable by
// everyone, and the copy finds the driver there.

#include <QProcess>
#include <QString>
#include <QStringList>

// Starts Program with Arguments in Process, whose environment (if set)
// is kept. False, with a test failure, when the copy cannot be made.
bool StartUnprivileged(QProcess &Process, const QString &Program, const QStringList &Arguments,
                       const QString &Folder);
