/*
 * Tests how pauses within a day wrap around midnight, and the range of the current time.
 */
#include <gtest/gtest.h>

#include "recording/TimeOfDay.h"

namespace {

TEST(TimeOfDay, PausesAreDifferencesAndAPauseAcrossMidnightWrapsByOneDay) {
    struct Case {
        int earlier;
        int later;
        int pause;
    };
    // A later time below the earlier one wraps: kDayMs - 50 to 70 is the 50 ms left in the day
    // plus 70, so 120.
    const Case cases[] = {
        {1000, 1120, 120},
        {5, 5, 0},
        {TimeOfDay::kDayMs - 50, 70, 120},
        {TimeOfDay::kDayMs - 1, 0, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TimeOfDay::pauseBetween(c.earlier, c.later), c.pause)
            << c.earlier << " to " << c.later;
    }
}

TEST(TimeOfDay, NowLiesWithinTheDay) {
    const int now = TimeOfDay::nowMs();
    EXPECT_GE(now, 0);
    EXPECT_LT(now, TimeOfDay::kDayMs);
}

}  // namespace
