#include "NoReplaceRename.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <QFile>

#include <cerrno>

namespace {

// Through the system call: glibc's wrapper is missing on some supported systems.
int renameNoReplace(const char* from, const char* to) {
    return static_cast<int>(syscall(SYS_renameat2, AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE));
}

}  // namespace

RenameResult renameWithoutReplacing(const QString& from, const QString& to) {
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    if (renameNoReplace(source.constData(), target.constData()) == 0) {
        return RenameResult::Renamed;
    }
    if (errno == EEXIST) {
        return RenameResult::TargetExists;
    }
    if (errno != ENOSYS && errno != EINVAL) {
        return RenameResult::Failed;
    }
    // A kernel or file system without the flag: a hard link is refused just the same when
    // the name is taken, and the old name then goes.
    if (link(source.constData(), target.constData()) != 0) {
        return errno == EEXIST ? RenameResult::TargetExists : RenameResult::Failed;
    }
    if (unlink(source.constData()) != 0) {
        // Both names now reach the content; drop the new one so nothing is left twice.
        unlink(target.constData());
        return RenameResult::Failed;
    }
    return RenameResult::Renamed;
}
