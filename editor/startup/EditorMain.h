// The editor from process start to the end of its event loop.
#pragma once

// Returns the process exit code: 0 after the close button, and 0 when another editor
// already runs.
int runEditor(int& argc, char** argv);

class QApplication;

// The application's look, as main gives it: the style sheet, and the fonts standing in for
// the family the sheet names.
void applyEditorStyle(QApplication& application);
