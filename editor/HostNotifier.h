// Tells the host that the macro files changed: the registered message with wParam 4,
// posted to the host thread named on the command line.
#pragma once

class HostNotifier {
public:
    // Never blocks. The result is of no use to the editor: a host that is gone, or thread
    // 0, simply gets nothing.
    static void macrosChanged();
};
