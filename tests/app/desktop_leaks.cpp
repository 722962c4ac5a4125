// LeakSanitizer's suppressions for these test binaries: memory that desktop
// libraries (fonts, the session bus) keep for the life of a process.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig\nleak:libdbus-1\n";
}
