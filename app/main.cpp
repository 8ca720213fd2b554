// The program's entry: start-up (program.h), then the message loop.
#include "app/program.h"

int main(int argc, char* argv[]) {
  zelvik::Program program(argc, argv);
  return program.Run();
}
