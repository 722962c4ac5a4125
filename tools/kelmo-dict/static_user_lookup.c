/* The statically linked tool answers libedit's user-database lookups (the
 * "~user" of a file name, the completion of user names) with "no such user":
 * glibc's own need its shared NSS modules at run time, which a static
 * program cannot promise. The interactive mode names its history file from
 * $XDG_STATE_HOME or $HOME and needs none of them. Linked with --wrap for
 * each function, in the static build only. */
#include <errno.h>
#include <pwd.h>
#include <stddef.h>

struct passwd* __wrap_getpwent(void)
{
    return NULL;
}

void __wrap_setpwent(void) {}

void __wrap_endpwent(void) {}

struct passwd* __wrap_getpwuid(uid_t uid)
{
    (void)uid;
    return NULL;
}

struct passwd* __wrap_getpwnam(const char* name)
{
    (void)name;
    return NULL;
}

int __wrap_getpwnam_r(const char* name, struct passwd* entry, char* buffer, size_t size, struct passwd** result)
{
    (void)name, (void)entry, (void)buffer, (void)size;
    *result = NULL;
    return 0;
}

int __wrap_getpwuid_r(uid_t uid, struct passwd* entry, char* buffer, size_t size, struct passwd** result)
{
    (void)uid, (void)entry, (void)buffer, (void)size;
    *result = NULL;
    return 0;
}
