// Under LeakSanitizer: the desktop's font and message-bus libraries keep
// caches for the life of the process, which are not our leaks.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\nleak:libdbus-1.so\n";
}
