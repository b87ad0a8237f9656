// Qt 5's offscreen platform never frees the screen it creates at start-up. These defaults are
// read by the address sanitizer when it is linked in, and are unused otherwise: record whole
// allocation stacks, so the suppression can name the platform set-up and nothing broader.

extern "C" const char* __asan_default_options() {
    return "fast_unwind_on_malloc=0";
}

extern "C" const char* __lsan_default_suppressions() {
    return "leak:QGuiApplicationPrivate::createPlatformIntegration\n";
}
