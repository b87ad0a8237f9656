// Attaches Qt's QAbstractItemModelTester to a model and collects what it reports, so a test
// can fail cleanly with the tester's own words instead of aborting.
#pragma once

#include <QStringList>
#include <QtGlobal>

#include <memory>

class QAbstractItemModel;
class QAbstractItemModelTester;

class ModelTesterLog {
public:
    explicit ModelTesterLog(QAbstractItemModel* model);
    ~ModelTesterLog();
    ModelTesterLog(const ModelTesterLog&) = delete;
    ModelTesterLog& operator=(const ModelTesterLog&) = delete;

    // Everything the tester found wrong so far, one entry per report.
    const QStringList& failures() const { return reports; }

private:
    static void collect(QtMsgType type, const QMessageLogContext& context, const QString& text);

    QStringList reports;
    QtMessageHandler previousHandler;
    std::unique_ptr<QAbstractItemModelTester> tester;
};
