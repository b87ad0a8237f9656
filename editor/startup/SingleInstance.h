// One editor per user at a time. On Linux the decision is a lock in the user's private
// folder, held while the editor lives and released by the kernel however it ends; the
// one-byte shared-memory segment under the key, scoped by user and open to that user only,
// is kept for what the key means to others. On Windows the named segment itself decides
// (named objects are exact there).
#pragma once

#include <QSharedMemory>
#include <QString>

#include <memory>

#ifndef Q_OS_WIN
namespace platform {
class UserLock;
}
#endif

class SingleInstance {
public:
    explicit SingleInstance(const QString& key);
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // True when no other editor of this user runs and this object now holds the instance.
    // A segment left behind by an editor that crashed is cleared first, so it never locks
    // the editor out; another user's segments, running or left, play no part.
    bool acquire();

    // The segment's key as the system sees it (for tests).
    QString nativeKey() const { return segment.nativeKey(); }

private:
    QString baseKey;  // names the lock
    QSharedMemory segment;
#ifndef Q_OS_WIN
    std::unique_ptr<platform::UserLock> lock;
#endif
};
