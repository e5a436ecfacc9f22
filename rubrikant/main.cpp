// Rubrikant, the spreadsheet.
#include <cstdio>
#include <exception>

#include "rubrikant/start_up.h"

// A std::exception leaving RunRubrikant becomes one line on stderr and exit code 1.
int main(int argc, char* argv[])
{
    try {
        return ov::rubrikant::RunRubrikant(argc, argv);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "rubrikant: %s\n", e.what());
        return 1;
    }
}
