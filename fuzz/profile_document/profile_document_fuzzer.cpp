// The profile document builder on any text, as ApplyProfile calls it: a document yields a
// plan or nothing, and only a failure of the JSON reader itself may throw, which
// ApplyProfile turns into failure. Anything else that escapes would reach the host. The same
// document always gives the same plan.
#include <cstdint>
#include <exception>
#include <string>

#include "DpiGearTable.h"
#include "FuzzSupport.h"
#include "ProfileBuilder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string document(reinterpret_cast<const char*>(data), size);
    try {
        const rx4820::ProfileBuilder builder(rx4820::DpiGearTable());
        const auto plan = builder.Build(document.c_str());
        const auto again = builder.Build(document.c_str());
        if (plan.has_value() != again.has_value() ||
            (plan &&
             (plan->keyBlock != again->keyBlock || plan->settingsBlock != again->settingsBlock ||
              plan->levels != again->levels || plan->reportRates != again->reportRates ||
              plan->currentProfile != again->currentProfile))) {
            fuzz::Fail("one document gave two plans");
        }
    } catch (const std::exception&) {
        // ApplyProfile's own catch: the document counts as unreadable.
    }
    return 0;
}
