// The macro file parser on any file content, as the editor meets the files of its folder.
// Every content yields a macro; writing that macro and reading it again gives it back; and a
// reader that has read every earlier input, as the editor reads a whole folder, reads each
// one as a fresh parse does.
#include <QByteArray>
#include <QString>

#include <algorithm>
#include <cstdint>

#include "FuzzSupport.h"
#include "macros/MacroFileFormat.h"
#include "macros/MacroScript.h"

namespace {

// A step line of a lone space reads as a step with neither action nor value, which is
// written as an empty line and so is not read again.
MacroStepList Written(MacroStepList steps) {
    steps.erase(std::remove_if(steps.begin(), steps.end(),
                               [](const MacroStep& step) {
                                   return step.action.isEmpty() && step.value.isEmpty();
                               }),
                steps.end());
    return steps;
}

// The name is left out: a written file always starts with "[General]", so reading it
// again always gives the name, also where the first read had none.
bool SameContent(const MacroScript& a, const MacroScript& b) {
    return a.fileName == b.fileName && a.scriptId == b.scriptId && a.repeats == b.repeats &&
           a.stopMode == b.stopMode && Written(a.steps) == b.steps;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray content(reinterpret_cast<const char*>(data), static_cast<int>(size));
    const QString fileName = QStringLiteral("fuzz.zns");
    const MacroScript read = MacroFileFormat::parse(content, fileName);
    // The name comes from the file name, and only for a file that starts with "[General]".
    if (read.fileName != fileName ||
        (read.name != QStringLiteral("fuzz") && !read.name.isEmpty())) {
        fuzz::Fail("the name does not come from the file name");
    }
    // Lives across inputs on purpose: what earlier files left in its shared texts must never
    // show in a later one.
    static MacroFileFormat::Reader folderReader;
    const MacroScript shared = folderReader.parse(content, fileName);
    if (shared.fileName != read.fileName || shared.name != read.name ||
        shared.scriptId != read.scriptId || shared.repeats != read.repeats ||
        shared.stopMode != read.stopMode || shared.steps != read.steps) {
        fuzz::Fail("a reader that read other files first reads this one differently");
    }
    const MacroScript again = MacroFileFormat::parse(MacroFileFormat::serialize(read), fileName);
    if (!SameContent(read, again) || again.name != QStringLiteral("fuzz")) {
        fuzz::Fail("a macro written and read again differs");
    }
    return 0;
}
