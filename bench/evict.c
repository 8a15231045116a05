/* Drops the named files from the page cache, so that the next read of them comes from the disk.
 * Only these files are touched; the rest of the machine's cache stays as it was. Dirty pages are
 * written first, since the kernel only drops clean ones.
 *
 * Usage: evict FILE... */
#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

int main(int argc, char** argv) {
  int status = 0;
  for (int i = 1; i < argc; ++i) {
    int fd = open(argv[i], O_RDONLY);
    if (fd < 0) {
      perror(argv[i]);
      status = 1;
      continue;
    }
    fdatasync(fd);
    if (posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED) != 0) status = 1;
    close(fd);
  }
  return status;
}
