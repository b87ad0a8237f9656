#include "SingleInstance.h"

namespace {

// A crashed editor leaves its segment with nobody attached. Attaching and detaching again
// removes exactly such a segment; a segment that a running editor holds stays.
void releaseAbandonedSegment(const QString& key) {
    QSharedMemory probe(key);
    if (probe.attach(QSharedMemory::ReadOnly)) {
        probe.detach();
    }
}

}  // namespace

SingleInstance::SingleInstance(const QString& key) : segment(key) {}

bool SingleInstance::acquire() {
    releaseAbandonedSegment(segment.key());
    if (segment.attach(QSharedMemory::ReadWrite)) {
        segment.detach();
        return false;
    }
    return segment.create(1, QSharedMemory::ReadWrite);
}
