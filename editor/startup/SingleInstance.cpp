#include "SingleInstance.h"

#ifndef Q_OS_WIN
#include "platform/user_session.h"
#endif

namespace {

// On Linux System V keys are shared by all users: the user's id keeps each user's own.
QString scopedKey(const QString& key) {
#ifdef Q_OS_WIN
    return key;
#else
    return key + QLatin1Char('-') + QString::number(platform::UserId());
#endif
}

// A crashed editor leaves its segment with nobody attached. Attaching and detaching again
// removes exactly such a segment; a segment that a running editor holds stays.
void releaseAbandonedSegment(const QString& key) {
    QSharedMemory probe(key);
    if (probe.attach(QSharedMemory::ReadOnly)) {
        probe.detach();
    }
}

}  // namespace

SingleInstance::SingleInstance(const QString& key) : baseKey(key), segment(scopedKey(key)) {}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::acquire() {
#ifndef Q_OS_WIN
    // Qt derives a System V key from 16 bits of a file's inode: two keys may meet. The
    // lock is exact, so it decides; the segment only follows.
    auto held = std::make_unique<platform::UserLock>(baseKey.toStdString());
    if (held->available()) {
        if (!held->held()) {
            return false;
        }
        lock = std::move(held);
        releaseAbandonedSegment(segment.key());
        if (!segment.create(1, QSharedMemory::ReadWrite)) {
            segment.attach(QSharedMemory::ReadWrite);
        }
        return true;
    }
    // No private folder (another user holds its name): the segment alone decides.
#endif
    releaseAbandonedSegment(segment.key());
    if (segment.attach(QSharedMemory::ReadWrite)) {
        segment.detach();
        return false;
    }
    return segment.create(1, QSharedMemory::ReadWrite);
}
