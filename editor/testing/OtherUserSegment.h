// A System V segment that another user (nobody) holds under the key this user's editor
// derives from keyFile, as a colliding key-file inode would give it: held by a running
// process, or left behind by one that was killed. Making it takes root. Where a segment holds
// the key already, the other user makes the key file again: another inode, another key.
#pragma once

#include <QByteArray>

#include <sys/types.h>

class OtherUserSegment {
public:
    static constexpr uid_t kNobody = 65534;
    enum class Holder { kRunning, kLeftBehind };

    OtherUserSegment(const QByteArray& keyFile, Holder holder);
    // Ends the holder and removes the segment.
    ~OtherUserSegment();
    OtherUserSegment(const OtherUserSegment&) = delete;
    OtherUserSegment& operator=(const OtherUserSegment&) = delete;

    // The segment's id, or -1 when the other user could not make it.
    int id() const { return segment_; }

private:
    pid_t holder_ = -1;
    int segment_ = -1;
};
