// A record write that fails midway.
//
// Linux only: it makes the write fail through the process's file-size limit, and Windows
// has no such limit.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>

#include <string>
#include <vector>

#include "StoreFixture.h"

namespace filestore_test {
namespace {

using WriteFailureTest = StoreFixture;

// Lowers the file-size limit for the lifetime of the object; writes beyond it fail.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        previousHandler = signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &previous);
        rlimit lowered = previous;
        lowered.rlim_cur = bytes;
        applied = setrlimit(RLIMIT_FSIZE, &lowered) == 0;
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &previous);
        signal(SIGXFSZ, previousHandler);
    }
    bool applied = false;

private:
    rlimit previous{};
    void (*previousHandler)(int) = nullptr;
};

TEST_F(WriteFailureTest, WriteThatFailsMidwayLeavesTheOldFileAndNoLeftovers) {
    ASSERT_EQ(store->WriteProfile(1, 2, L"p.json", "old profile"), 1);
    const std::vector<std::string> before = Snapshot(Base());
    const std::string large(64 * 1024, 'x');
    {
        FileSizeLimit limit(4096);
        ASSERT_TRUE(limit.applied);
        EXPECT_EQ(store->WriteProfile(1, 2, L"p.json", large.c_str()), 0);
    }
    EXPECT_EQ(Snapshot(Base()), before);
    const char* text = nullptr;
    ASSERT_EQ(store->ReadProfile(1, 2, L"p.json", &text), 1);
    EXPECT_STREQ(text, "old profile");
}

}  // namespace
}  // namespace filestore_test
