/*
 * Builds the window's widgets by hand at fixed pixel positions. A vertical layout with no spacing
 * stacks a 60-pixel title band over a frame that fills the rest, and every control sits at
 * absolute coordinates inside one of them. Each widget gets its object name before
 * connectSlotsByName runs last. That call connects MainWindow slots named on_<object>_clicked,
 * such as on_pb_close_clicked; MainWindow::initControls connects the slots named otherwise.
 */
#include "MainWindowUi.h"

#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

const int kWindowSide = 600;
const int kTitleBandHeight = 60;
const int kStepRowHeight = 26;

template <typename Widget>
Widget* place(QWidget* parent, const char* objectName, int x, int y, int width, int height) {
    auto* widget = new Widget(parent);
    widget->setObjectName(QString::fromLatin1(objectName));
    widget->setGeometry(x, y, width, height);
    return widget;
}

// A raised, styled frame whose children are placed absolutely.
QFrame* panel(QWidget* parent, const char* objectName) {
    auto* frame = new QFrame(parent);
    frame->setObjectName(QString::fromLatin1(objectName));
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setFrameShadow(QFrame::Raised);
    return frame;
}

void configureStepView(QTreeView* view) {
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setAutoScroll(true);
    view->setAutoScrollMargin(0);
    // A double click opens an item for editing, so expanding on double click is turned off below.
    view->setEditTriggers(QAbstractItemView::DoubleClicked);
    view->setDropIndicatorShown(false);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setSelectionBehavior(QAbstractItemView::SelectItems);
    view->setItemsExpandable(false);
    view->setExpandsOnDoubleClick(false);
    view->setRootIsDecorated(false);
    view->setHeaderHidden(true);
    // Every row is 26 pixels high (the style sheet); saying so spares the view measuring each
    // row of a long recording again whenever it scrolls or grows.
    view->setUniformRowHeights(true);
    // The hidden header would otherwise keep its sections as wide as its own font needs,
    // wider than the icon column.
    view->header()->setMinimumSectionSize(kStepRowHeight);
    view->header()->setDefaultSectionSize(kStepRowHeight);
}

}  // namespace

void MainWindowUi::setupUi(QWidget* window) {
    window->setObjectName(QStringLiteral("MainWindow"));
    // Equal minimum and maximum sizes fix the window at 600 by 600 pixels.
    window->resize(kWindowSide, kWindowSide);
    window->setMinimumSize(kWindowSide, kWindowSide);
    window->setMaximumSize(kWindowSide, kWindowSide);

    verticalLayout = new QVBoxLayout(window);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    verticalLayout->setSpacing(0);
    verticalLayout->setContentsMargins(0, 0, 0, 0);

    top_frame = panel(window, "top_frame");
    // With the band fixed at 60 pixels, mid_frame gets the remaining 540.
    top_frame->setFixedHeight(kTitleBandHeight);
    // At x 578 with width 11, the close button ends at 589, 11 pixels short of the right edge.
    pb_close = place<QPushButton>(top_frame, "pb_close", 578, 10, 11, 11);
    pb_close->setFixedSize(11, 11);
    verticalLayout->addWidget(top_frame);

    mid_frame = panel(window, "mid_frame");
    verticalLayout->addWidget(mid_frame);

    lb_selectmacro = place<QLabel>(mid_frame, "lb_selectmacro", 40, 40, 111, 25);
    cb_macrolist = place<QComboBox>(mid_frame, "cb_macrolist", 40, 70, 200, 25);
    // The step view spans x 310 to 560 and y 40 to 521 of mid_frame.
    tv_macroview = place<QTreeView>(mid_frame, "tv_macroview", 310, 40, 250, 481);
    configureStepView(tv_macroview);
    pb_addmacro = place<QPushButton>(mid_frame, "pb_addmacro", 40, 110, 56, 26);
    pb_deletemacro = place<QPushButton>(mid_frame, "pb_deletemacro", 113, 110, 56, 26);
    tb_more = place<QToolButton>(mid_frame, "tb_more", 186, 110, 56, 26);
    lb_editname = place<QLabel>(mid_frame, "lb_editname", 40, 150, 131, 25);
    le_name = place<QLineEdit>(mid_frame, "le_name", 40, 190, 200, 25);

    // Radio buttons are exclusive among siblings of one parent, so each group box keeps its own
    // options separate from the stop options below.
    groupBox = place<QGroupBox>(mid_frame, "groupBox", 30, 220, 211, 131);
    rb_recordtime = place<QRadioButton>(groupBox, "rb_recordtime", 10, 20, 141, 25);
    rb_defaulttime = place<QRadioButton>(groupBox, "rb_defaulttime", 10, 60, 101, 25);
    le_delaytime = place<QLineEdit>(groupBox, "le_delaytime", 120, 60, 51, 25);
    lb_suffix = place<QLabel>(groupBox, "lb_suffix", 180, 60, 51, 25);
    rb_notime = place<QRadioButton>(groupBox, "rb_notime", 10, 100, 101, 25);

    lb_times = place<QLabel>(mid_frame, "lb_times", 60, 360, 81, 25);
    le_cycletimes = place<QLineEdit>(mid_frame, "le_cycletimes", 150, 360, 51, 25);
    lb_suffix2 = place<QLabel>(mid_frame, "lb_suffix2", 210, 360, 41, 25);

    groupBox_2 = place<QGroupBox>(mid_frame, "groupBox_2", 30, 390, 271, 71);
    rb_breaktype1 = place<QRadioButton>(groupBox_2, "rb_breaktype1", 10, 10, 261, 25);
    rb_breaktype2 = place<QRadioButton>(groupBox_2, "rb_breaktype2", 10, 40, 221, 25);

    pb_record = place<QPushButton>(mid_frame, "pb_record", 40, 460, 198, 56);

    QMetaObject::connectSlotsByName(window);
}
