/*
 * Builds at compile time fourteen gears, DPI 250 times n with code n, closed by a terminator entry
 * that CountDpiGears scans for.
 */
#include "DpiGearTable.h"

#include <array>

namespace rx4820 {
namespace {

constexpr int kGearCount = 14;
constexpr int kDpiStep = 250;
constexpr int kTerminatorDpi = -1;
constexpr int kTerminatorCode = 0xFF;

constexpr std::array<DpiGear, kGearCount + 1> MakeTable() {
    std::array<DpiGear, kGearCount + 1> table{};
    for (int n = 1; n <= kGearCount; ++n) {
        table[n - 1] = DpiGear{kDpiStep * n, n};
    }
    table[kGearCount] = DpiGear{kTerminatorDpi, kTerminatorCode};
    return table;
}

constexpr std::array<DpiGear, kGearCount + 1> kGears = MakeTable();

}  // namespace

const DpiGear* DpiGearTable() {
    return kGears.data();
}

int CountDpiGears(const DpiGear* table) {
    int count = 0;
    // The table must carry the terminator; this scan has no other bound.
    while (table[count].dpi != kTerminatorDpi) {
        ++count;
    }
    return count;
}

}  // namespace rx4820
