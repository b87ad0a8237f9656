/*
 * Reads the local clock in milliseconds and measures pauses that may cross midnight.
 */
#include "TimeOfDay.h"

#include <QTime>

int TimeOfDay::nowMs() {
    const QTime now = QTime::currentTime();
    return now.isValid() ? now.msecsSinceStartOfDay() : 0;
}

int TimeOfDay::pauseBetween(int earlier, int later) {
    const int pause = later - earlier;
    // For example, earlier 86399000 and later 500 give -86398500, plus one day is 1500.
    return pause < 0 ? pause + kDayMs : pause;
}
