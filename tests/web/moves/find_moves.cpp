// Answers the browser suite's question about a board it read from the page's canvas: which
// swap the game's own search finds first, and which swap of two different shapes the rules
// refuse. One line in (64 kinds, 0 to 4, row by row; any other character for a cell not
// read), one line out: "MOVE_FROM MOVE_TO REFUSED_FROM REFUSED_TO", -1 where there is none.
#include <iostream>
#include <string>

#include "platform/headless/HeadlessBackend.h"
#include "tests/e2e/BoardReader.h"

int main()
{
    // The board seeds its generator from a backend; the boards asked about are placed whole.
    platform::headless::ScopedHeadless headless;
    std::string line;
    while (std::getline(std::cin, line)) {
        e2e::BoardKinds kinds;
        kinds.fill(-1);
        for (std::size_t i = 0; i < kinds.size() && i < line.size(); ++i) {
            if (line[i] >= '0' && line[i] <= '4') kinds[i] = line[i] - '0';
        }
        const auto move = e2e::BoardReader::FindMove(kinds);
        const auto refused = e2e::BoardReader::FindRejectedSwap(kinds);
        std::cout << (move ? move->first : -1) << ' ' << (move ? move->second : -1) << ' '
                  << (refused ? refused->first : -1) << ' ' << (refused ? refused->second : -1) << std::endl;
    }
    return 0;
}
