#pragma once
// What a command-line program of the suite says about itself: its name in
// messages and help, its version, and the paragraphs of its general help.

#include <QString>

struct TProgramInfo {
    QString Name;    // "tesscal"
    QString Version; // "1.4.0"
    // The line under the usage line of the general help.
    QString Purpose;
    // The paragraph after the options: what CARD means, where files go.
    QString Notes;
};
