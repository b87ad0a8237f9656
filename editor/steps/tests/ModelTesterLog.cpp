/*
 * Collects the model tester's reports into a list and passes every other message to the handler
 * that was installed before. The handler goes in before the tester is made, so reports from the
 * tester's first checks are caught. The destructor deletes the tester before it restores the
 * handler.
 */
#include "ModelTesterLog.h"

#include <QAbstractItemModelTester>

#include <cstring>

namespace {

// A message handler has no context argument; the tests run on one thread, one log at a time.
ModelTesterLog* activeLog = nullptr;

}  // namespace

ModelTesterLog::ModelTesterLog(QAbstractItemModel* model)
    : previousHandler(qInstallMessageHandler(&ModelTesterLog::collect)) {
    activeLog = this;
    tester = std::make_unique<QAbstractItemModelTester>(
        model, QAbstractItemModelTester::FailureReportingMode::Warning);
}

// The tester is deleted while collect is still installed, so nothing it reports on the way out
// reaches the earlier handler.
ModelTesterLog::~ModelTesterLog() {
    tester.reset();
    qInstallMessageHandler(previousHandler);
    activeLog = nullptr;
}

void ModelTesterLog::collect(QtMsgType type, const QMessageLogContext& context,
                             const QString& text) {
    if (activeLog == nullptr) {
        return;
    }
    // Tester reports carry the qt.modeltest category. Other messages go to the earlier handler,
    // and are dropped when there was none.
    if (context.category != nullptr && std::strcmp(context.category, "qt.modeltest") == 0) {
        activeLog->reports.append(text);
    } else if (activeLog->previousHandler != nullptr) {
        activeLog->previousHandler(type, context, text);
    }
}
