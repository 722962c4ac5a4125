// Telling whether two looks at the file system saw the same file.
#pragma once

#include <sys/stat.h>

// The same inode on the same device: one file, whatever its names.
inline bool same_file(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}
