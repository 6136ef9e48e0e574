// corvalen-replay SEED [--level 1|2|3] [MOVE ...]: plays a seeded game headless and writes
// the board after every move.
#include <iostream>
#include <string>
#include <vector>

#include "tools/replay/Replay.h"

int main(int argc, char** argv)
{
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    return replay::RunCommandLine(args, std::cout, std::cerr);
}
