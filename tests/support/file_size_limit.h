// TFileSizeLimit: a full disk for the tests of every library that write files.
#pragma once

#include <sys/resource.h>

#include <csignal>

namespace ov::test {

// While it lives, no file this process writes grows past the limit: a write past it fails as on
// a full disk (EFBIG) instead of ending the process.
class TFileSizeLimit {
public:
    explicit TFileSizeLimit(rlim_t bytes)
    {
        previousSignal_ = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &previous_);
        rlimit limit = previous_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~TFileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &previous_);
        std::signal(SIGXFSZ, previousSignal_);
    }
    TFileSizeLimit(const TFileSizeLimit&) = delete;
    TFileSizeLimit& operator=(const TFileSizeLimit&) = delete;

private:
    rlimit previous_ {};
    void (*previousSignal_)(int) = nullptr;
};

}  // namespace ov::test
