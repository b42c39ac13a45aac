// Prints its arguments as the C runtime split them, one a line, for the tests to hold the
// programs' own split of a command line against.

#include <cstdio>

int main(int argc, char* argv[]) {
  for (int i = 1; i < argc; ++i) {
    std::printf("%s\n", argv[i]);
  }
  return 0;
}
