#include "demo/DemoSequence.h"
#include "engine/ProgramEntry.h"

int main(int argc, char** argv) { return engine::programEntry(argc, argv, demo::demoSequence); }
