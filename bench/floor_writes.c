/* The floor of a run in which every player's saved times changed: for each saved times file
 * named, the least a program can do to replace it whole. It reads the old file (as the run does
 * to see whether it changed), writes the new text to a temporary file beside it and renames that
 * over the old one, as the run's atomic writer does. The new text is the old one without the line
 * feed that the benchmark appended to make it differ, so both leave the same files.
 *
 * With -j N the files are shared among N threads, each taking the next file not yet taken, as
 * the run shares its players among its workers: the floor then pays for the same contention in
 * the directory that the run does.
 *
 * Usage: floor_writes [-j N] FILE... */
#include <fcntl.h>
#include <pthread.h>
#include <stdatomic.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

struct Work {
  char** files;
  int count;
  atomic_int next;
  atomic_int failed;
};

static int replace(const char* path) {
  char text[4096];
  char temp[4096];
  int in = open(path, O_RDONLY | O_CLOEXEC);
  if (in < 0) {
    perror(path);
    return 0;
  }
  ssize_t n = read(in, text, sizeof text);
  close(in);
  if (n < 0) {
    perror(path);
    return 0;
  }
  if (n >= 2 && text[n - 1] == '\n' && text[n - 2] == '\n') --n;
  snprintf(temp, sizeof temp, "%s.tmp", path);
  int out = open(temp, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (out < 0 || write(out, text, (size_t)n) != n || close(out) != 0 || rename(temp, path) != 0) {
    perror(temp);
    return 0;
  }
  return 1;
}

static void* worker(void* arg) {
  struct Work* work = arg;
  for (;;) {
    int i = atomic_fetch_add(&work->next, 1);
    if (i >= work->count || atomic_load(&work->failed)) return NULL;
    if (!replace(work->files[i])) atomic_store(&work->failed, 1);
  }
}

int main(int argc, char** argv) {
  int threads = 1;
  int first = 1;
  if (argc > 2 && strcmp(argv[1], "-j") == 0) {
    threads = atoi(argv[2]);
    first = 3;
  }
  if (threads < 1 || threads > 256) {
    fprintf(stderr, "usage: floor_writes [-j N] FILE...\n");
    return 2;
  }
  struct Work work = {argv + first, argc - first, 0, 0};
  pthread_t ids[256];
  for (int t = 1; t < threads; ++t) {
    if (pthread_create(&ids[t], NULL, worker, &work) != 0) {
      perror("pthread_create");
      return 1;
    }
  }
  worker(&work);
  for (int t = 1; t < threads; ++t) pthread_join(ids[t], NULL);
  return atomic_load(&work.failed) ? 1 : 0;
}
