// Only one editor runs at a time: the first one holds a one-byte shared-memory segment
// under a fixed key for as long as it lives.
#pragma once

#include <QSharedMemory>
#include <QString>

class SingleInstance {
public:
    explicit SingleInstance(const QString& key);

    // True when no other editor runs and this object now holds the segment. A segment
    // left behind by an editor that crashed is cleared first, so it never locks the
    // editor out.
    bool acquire();

private:
    QSharedMemory segment;
};
