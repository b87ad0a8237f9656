// The window as a user sees it after the start-up code dressed it: every caption whole at
// the fixed geometry in both languages, and Qt's own texts in the editor's language.
#include <QAbstractButton>
#include <QApplication>
#include <QDeadlineTimer>
#include <QFontMetrics>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include "EditorFixture.h"
#include "startup/EditorMain.h"
#include "startup/QtTextsTranslator.h"

namespace {

const char* const kCaptions[] = {
    "lb_selectmacro", "lb_editname", "rb_recordtime", "rb_defaulttime", "lb_suffix",
    "rb_notime",      "lb_times",    "lb_suffix2",    "rb_breaktype1",  "rb_breaktype2"};

struct LanguageRow {
    int lcid;
    const char* name;
    const char* ok;
    const char* cancel;
};

const LanguageRow kLanguages[] = {
    {1033, "English", "OK", "Cancel"},
    {2052, "Chinese", "确定", "取消"},
};

class EditorLook : public EditorFixture {
protected:
    void SetUp() override {
        EditorFixture::SetUp();
        applyEditorStyle(*qApp);
        QApplication::installTranslator(&translator);
    }
    void TearDown() override {
        QApplication::removeTranslator(&translator);
        qApp->setStyleSheet(QString());
        EditorFixture::TearDown();
    }

    // "name: needed > available" for every caption whose text does not fit its widget.
    QStringList clippedCaptions() {
        QStringList clipped;
        const auto check = [&clipped](const QWidget* widget, int needed, int available) {
            if (needed > available) {
                clipped << QStringLiteral("%1 \"%2\": %3 > %4")
                               .arg(widget->objectName(), widget->property("text").toString())
                               .arg(needed)
                               .arg(available);
            }
        };
        for (const char* name : kCaptions) {
            QWidget* caption = widget<QWidget>(name);
            caption->ensurePolished();
            // A label's or a radio button's size hint is its text with the mark, margins and
            // spacing the style gives it.
            check(caption, caption->sizeHint().width(), caption->width());
            check(caption, caption->sizeHint().height(), caption->height());
        }
        auto* record = widget<QPushButton>("pb_record");
        for (const bool recording : {false, true}) {
            window().setRecordButtonState(recording);
            record->ensurePolished();
            check(record, QFontMetrics(record->font()).horizontalAdvance(record->text()),
                  record->contentsRect().width());
        }
        window().setRecordButtonState(false);
        return clipped;
    }

    QtTextsTranslator translator;
};

TEST_F(EditorLook, EveryCaptionFitsItsPlaceInBothLanguages) {
    MainWindow& shown = openWindow();
    shown.setTranslator(&translator);
    for (const LanguageRow& language : kLanguages) {
        shown.setLanguage(language.lcid);
        EXPECT_EQ(clippedCaptions(), QStringList()) << language.name;
    }
    // The narrow face is what makes the English captions fit; without it this test proves
    // nothing about the style sheet's fonts.
    EXPECT_EQ(QFontInfo(widget<QWidget>("rb_defaulttime")->font()).family(),
              QStringLiteral("Liberation Sans Narrow"));
}

TEST_F(EditorLook, DeleteQuestionButtonsSpeakTheEditorsLanguage) {
    writeMacro(QStringLiteral("Macro1.zns"), macroFile("Macro1", "1", "1"));
    MainWindow& shown = openWindow();
    shown.setTranslator(&translator);
    selectMacro(0);
    // Both orders: the language loaded last decides, whichever came before.
    for (const int lcid : {2052, 1033, 2052}) {
        shown.setLanguage(lcid);
        const LanguageRow& language = lcid == 1033 ? kLanguages[0] : kLanguages[1];
        QString okText;
        QString cancelText;
        auto* poll = new QTimer(qApp);
        const QDeadlineTimer deadline(10000);
        QObject::connect(poll, &QTimer::timeout, [&, poll, deadline] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box == nullptr && !deadline.hasExpired()) {
                return;
            }
            poll->deleteLater();
            if (box != nullptr) {
                okText = box->button(QMessageBox::Ok)->text();
                cancelText = box->button(QMessageBox::Cancel)->text();
                box->button(QMessageBox::Cancel)->click();
            }
        });
        poll->start(5);
        widget<QPushButton>("pb_deletemacro")->click();
        EXPECT_EQ(okText, QString::fromUtf8(language.ok)) << language.name;
        EXPECT_EQ(cancelText, QString::fromUtf8(language.cancel)) << language.name;
    }
    EXPECT_EQ(macroFiles(), QStringList{QStringLiteral("Macro1.zns")});
}

}  // namespace
