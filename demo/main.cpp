#include "DemoSequence.h"
#include "ProgramEntry.h"

int main(int argc, char** argv) { return programEntry(argc, argv, demoSequence); }
