// Lirna, the word processor.
#include <cstdio>
#include <exception>

#include "lirna/start_up.h"

int main(int argc, char* argv[])
{
    try {
        return ov::lirna::RunLirna(argc, argv);
    } catch (const std::exception& e) {
        // Any std::exception leaving RunLirna ends as one line on stderr and exit code 1.
        std::fprintf(stderr, "lirna: %s\n", e.what());
        return 1;
    }
}
