/*
 * Entry point: runs the editor and returns its exit code.
 */
#include "EditorMain.h"

int main(int argc, char* argv[]) {
    return runEditor(argc, argv);
}
