// Linked into the test programs that turn numbers into text and back: they start in the locale
// the environment names, as both programs do (the toolkit sets it on start), so that what they
// test is what a user's desktop meets. CTest runs each of them once more under the Polish locale
// (ov_add_locale_test); a locale named by LC_ALL and not installed fails the run, rather than
// let it pass in the C locale unnoticed.
#include <clocale>
#include <cstdio>
#include <cstdlib>

namespace {

const bool kProcessLocaleTaken = [] {
    if (std::setlocale(LC_ALL, "") != nullptr) return true;
    const char* named = std::getenv("LC_ALL");
    if (named != nullptr && named[0] != '\0') {
        std::fprintf(stderr, "The locale %s is not installed (scripts/deps generates it)\n", named);
        std::exit(1);
    }
    return false;
}();

}  // namespace
