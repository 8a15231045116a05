/* The floor of a run in which every player's saved times changed: for each saved times file
 * named, the least a program can do to replace it whole. It reads the old file (as the run does
 * to see whether it changed), writes the new text to a temporary file beside it and renames that
 * over the old one, as the run's atomic writer does. The new text is the old one without the line
 * feed that the benchmark appended to make it differ, so both leave the same files.
 *
 * Usage: floor_writes FILE... */
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

int main(int argc, char** argv) {
  char text[4096];
  char temp[4096];
  for (int i = 1; i < argc; ++i) {
    int in = open(argv[i], O_RDONLY);
    if (in < 0) {
      perror(argv[i]);
      return 1;
    }
    ssize_t n = read(in, text, sizeof text);
    close(in);
    if (n < 0) {
      perror(argv[i]);
      return 1;
    }
    if (n >= 2 && text[n - 1] == '\n' && text[n - 2] == '\n') --n;
    snprintf(temp, sizeof temp, "%s.tmp", argv[i]);
    int out = open(temp, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (out < 0 || write(out, text, (size_t)n) != n || close(out) != 0 ||
        rename(temp, argv[i]) != 0) {
      perror(temp);
      return 1;
    }
  }
  return 0;
}
