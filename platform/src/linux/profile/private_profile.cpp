// GetPrivateProfileStringW: values of INI files.
#include <windows.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <memory>
#include <mutex>
#include <string>

#include "../core/host_file.h"
#include "../core/process_lifetime.h"
#include "../core/wide_text.h"
#include "ini_lookup.h"
#include "profile_text.h"

namespace {

// Profile files are small; a larger one is treated as unreadable rather than read whole at
// every look-up.
constexpr off_t kLargestProfileFile = 1024 * 1024;
// File times advance in coarse steps: a file changed this shortly before it was read may
// change again without its times showing it, so such a read is not kept.
constexpr long long kSettledNanoseconds = 100'000'000;

long long Nanoseconds(const timespec& time) {
    return static_cast<long long>(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

// What tells one version of a file from another without reading it.
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    timespec changed{};

    FileIdentity() = default;
    explicit FileIdentity(const struct stat& status)
        : device(status.st_dev),
          inode(status.st_ino),
          size(status.st_size),
          modified(status.st_mtim),
          changed(status.st_ctim) {}
    bool operator==(const FileIdentity& other) const {
        return device == other.device && inode == other.inode && size == other.size &&
               modified.tv_sec == other.modified.tv_sec &&
               modified.tv_nsec == other.modified.tv_nsec &&
               changed.tv_sec == other.changed.tv_sec && changed.tv_nsec == other.changed.tv_nsec;
    }
};

class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) {
            close(fd_);
        }
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

// The decoded text of the file last read, kept while the file stays the same: a caller that
// looks up several keys reads the file once. Windows keeps profile files cached as well.
class ProfileCache {
public:
    std::shared_ptr<const std::wstring> Text(const std::string& path) {
        struct stat status {};
        if (stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode) ||
            status.st_size > kLargestProfileFile) {
            return nullptr;
        }
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            if (text_ && path_ == path && identity_ == FileIdentity(status)) {
                return text_;
            }
        }
        timespec readStart{};
        clock_gettime(CLOCK_REALTIME, &readStart);
        // O_NONBLOCK: a pipe put in the file's place must not hold the caller.
        const Descriptor file(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
        if (file.get() < 0 || fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode) ||
            status.st_size > kLargestProfileFile) {
            return nullptr;
        }
        std::string bytes;
        char chunk[16384];
        for (;;) {
            const ssize_t count = read(file.get(), chunk, sizeof chunk);
            if (count < 0) {
                return nullptr;
            }
            if (count == 0) {
                break;
            }
            bytes.append(chunk, static_cast<size_t>(count));
            if (bytes.size() > static_cast<size_t>(kLargestProfileFile)) {
                return nullptr;  // grew while being read
            }
        }
        auto text =
            std::make_shared<const std::wstring>(platform::detail::DecodeProfileText(bytes));
        const long long age = Nanoseconds(readStart) -
                              std::max(Nanoseconds(status.st_mtim), Nanoseconds(status.st_ctim));
        if (age < kSettledNanoseconds) {
            return text;
        }
        const std::lock_guard<std::mutex> lock(mutex_);
        path_ = path;
        identity_ = FileIdentity(status);
        text_ = text;
        return text;
    }

private:
    std::mutex mutex_;
    std::string path_;
    FileIdentity identity_;
    std::shared_ptr<const std::wstring> text_;
};

ProfileCache& SharedProfileCache() {
    return platform::detail::ProcessLifetime<ProfileCache>();
}

}  // namespace

extern "C" DWORD GetPrivateProfileStringW(LPCWSTR section, LPCWSTR key, LPCWSTR defaultValue,
                                          LPWSTR returnedString, DWORD size, LPCWSTR fileName) {
    if (returnedString == nullptr || size == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (section == nullptr || key == nullptr) {
        returnedString[0] = L'\0';  // listing names is not supported
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::optional<std::wstring> value;
    if (fileName != nullptr && fileName[0] != L'\0') {
        const std::shared_ptr<const std::wstring> text =
            SharedProfileCache().Text(platform::detail::NativePath(fileName).string());
        if (text) {
            value = platform::detail::FindIniValue(*text, section, key);
        }
    }
    std::wstring result;
    if (value) {
        // The caller gets a C string: a NUL in the file ends the value.
        result = value->substr(0, value->find(L'\0'));
    } else if (defaultValue != nullptr) {
        // Windows drops the default's trailing blanks, not its leading ones.
        std::wstring_view fallback(defaultValue);
        while (!fallback.empty() && (fallback.back() == L' ' || fallback.back() == L'\t')) {
            fallback.remove_suffix(1);
        }
        result = fallback;
    }
    bool fits = false;
    const size_t copied = platform::detail::CopyToBuffer(result, returnedString, size, &fits);
    SetLastError(value ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND);
    return static_cast<DWORD>(copied);
}
