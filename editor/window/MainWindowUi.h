// The main window's widgets: built once, owned by their Qt parents, named by object name
// so the style sheet and the connect-by-name step find them.
#pragma once

class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;
class QTreeView;
class QVBoxLayout;
class QWidget;

class MainWindowUi {
public:
    // Builds every child of window with its geometry; texts are left to the window.
    void setupUi(QWidget* window);

    QVBoxLayout* verticalLayout = nullptr;
    QFrame* top_frame = nullptr;
    QPushButton* pb_close = nullptr;
    QFrame* mid_frame = nullptr;
    QLabel* lb_selectmacro = nullptr;
    QComboBox* cb_macrolist = nullptr;
    QTreeView* tv_macroview = nullptr;
    QPushButton* pb_addmacro = nullptr;
    QPushButton* pb_deletemacro = nullptr;
    QToolButton* tb_more = nullptr;
    QLabel* lb_editname = nullptr;
    QLineEdit* le_name = nullptr;
    QGroupBox* groupBox = nullptr;
    QRadioButton* rb_recordtime = nullptr;
    QRadioButton* rb_defaulttime = nullptr;
    QLineEdit* le_delaytime = nullptr;
    QLabel* lb_suffix = nullptr;
    QRadioButton* rb_notime = nullptr;
    QLabel* lb_times = nullptr;
    QLineEdit* le_cycletimes = nullptr;
    QLabel* lb_suffix2 = nullptr;
    QGroupBox* groupBox_2 = nullptr;
    QRadioButton* rb_breaktype1 = nullptr;
    QRadioButton* rb_breaktype2 = nullptr;
    QPushButton* pb_record = nullptr;
};
