// Recording's clock: the local time of day in milliseconds, and the pause between two such
// readings.
#pragma once

class TimeOfDay {
public:
    static constexpr int kDayMs = 24 * 60 * 60 * 1000;

    // Milliseconds since local midnight; 0 when the clock gives no valid time.
    static int nowMs();
    // later - earlier, taking a reading below earlier as one on the next day: a pause across
    // midnight stays the pause it was instead of turning negative.
    static int pauseBetween(int earlier, int later);
};
