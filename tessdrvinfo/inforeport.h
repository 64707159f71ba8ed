#pragma once
// What tessdrv-info prints: the configuration file used, the backend in
// use and every card, and the devices of a known model whose vendor is not
// configured, whatever the backend. It reads sysfs only and never performs
// a port access.

#include <QString>
#include <QTextStream>

#include <string>

class TInfoReport {
public:
    // Writes the report; the result is the program's exit status: 0 when at
    // least one card is usable, else 1.
    static int Write(QTextStream &Out, QTextStream &Err);
    // Writes the udev rule for the configured vendors and Group; 0, or 2 for
    // a group name the rule cannot carry, 1 when no vendor is configured.
    static int WriteUdevRule(const QString &Group, QTextStream &Out, QTextStream &Err);

private:
    // Flushes the report and the driver's messages; the exit status.
    static int Finish(int Usable, const std::string &Errors, QTextStream &Out, QTextStream &Err);
};
