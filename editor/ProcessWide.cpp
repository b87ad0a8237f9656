#include "ProcessWide.h"

const UINT hostNotifyMessage = RegisterWindowMessageW(L"{E4488770-48CC-4d29-9965-5BD43B75EE23}");
int hostThreadId = 0;
uint16_t startLanguage = 0;
MainWindow* mainWindowInstance = nullptr;
bool recordButtonHovered = false;
HookHandle keyboardHook;
HookHandle mouseHook;
bool recordHooksActive = false;
bool firstEvent = false;
int lastEventTime = 0;
std::map<uint32_t, uint32_t> pressedKeys;
