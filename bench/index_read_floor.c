/* The floor of a whole-process lookup: a small static program that reads a
 * PDIC file's header and its index area into one allocation, as kelmo-dict's
 * open does, and nothing else. With "-" as the file it reads nothing (the
 * start of a static process alone).
 *
 * usage: index_read_floor FILE|- */
#include <fcntl.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

int main(int argc, char** argv)
{
    if (argc < 2 || strcmp(argv[1], "-") == 0)
        return 0;
    int fd = open(argv[1], O_RDONLY);
    unsigned char header[256];
    if (fd < 0 || pread(fd, header, sizeof header, 0) != (ssize_t)sizeof header)
        return 1;
    uint16_t block_size = (uint16_t)(header[146] | header[147] << 8);
    uint16_t index_blocks = (uint16_t)(header[148] | header[149] << 8);
    uint32_t extended = (uint32_t)header[184] | (uint32_t)header[185] << 8 | (uint32_t)header[186] << 16 |
                        (uint32_t)header[187] << 24;
    size_t size = (size_t)block_size * index_blocks;
    unsigned char* area = malloc(size + 16);
    if (area == NULL || pread(fd, area, size, 256 + (off_t)extended) < 0)
        return 1;
    /* Use the bytes, so that nothing is left out. */
    unsigned sum = 0;
    for (size_t i = 0; i < size; i += 4096)
        sum += area[i];
    return sum == 0xFFFFFFFFu;
}
