/*
 * Defines the editor's host-link values; the message registers during static initialisation.
 */
#include "ProcessWide.h"

const UINT hostNotifyMessage = RegisterWindowMessageW(L"{E4488770-48CC-4d29-9965-5BD43B75EE23}");
int hostThreadId = 0;
uint16_t startLanguage = 0;
