// Marks a plug-in's one export: C linkage, undecorated, visible from outside the library.
#pragma once

#if defined(_WIN32)
#define PLUGIN_EXPORT extern "C" __declspec(dllexport)
#else
#define PLUGIN_EXPORT extern "C" __attribute__((visibility("default")))
#endif
