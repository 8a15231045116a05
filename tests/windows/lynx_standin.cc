// A stand-in for lynx.exe in the Windows fetch test: appends each of its arguments, as the program
// received them, to ..\argv.log (one per line, the arguments of one call after a line "call"),
// and writes a small page naming its last argument to standard output, which tuk2.bat redirects
// into lc\ID.htm.
#include <fcntl.h>
#include <io.h>

#include <cstdio>

int main(int argc, char** argv) {
  std::FILE* log = std::fopen("..\\argv.log", "ab");
  if (log == nullptr) return 1;
  std::fputs("call\n", log);
  for (int i = 1; i < argc; ++i) {
    std::fputs(argv[i], log);
    std::fputc('\n', log);
  }
  std::fclose(log);
  _setmode(_fileno(stdout), _O_BINARY);
  std::printf("page of %s\n", argc > 1 ? argv[argc - 1] : "");
  return 0;
}
