// The macro file parser on any file content, as the editor meets the files of its folder.
// Every content yields a macro; writing that macro and reading it again gives it back.
#include <QByteArray>
#include <QString>

#include <cstdint>

#include "FuzzSupport.h"
#include "macros/MacroFileFormat.h"
#include "macros/MacroScript.h"

namespace {

bool SameMacro(const MacroScript& a, const MacroScript& b) {
    return a.fileName == b.fileName && a.name == b.name && a.scriptId == b.scriptId &&
           a.repeats == b.repeats && a.stopMode == b.stopMode && a.steps == b.steps;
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
    const MacroScript again = MacroFileFormat::parse(MacroFileFormat::serialize(read), fileName);
    if (!SameMacro(read, again)) {
        fuzz::Fail("a macro written and read again differs");
    }
    return 0;
}
