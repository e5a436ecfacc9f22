// TOneInstance: one running instance per program and user; a second start hands its command
// line to the first and ends.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QObject;

namespace ov {

class TLockFile;

// The tag of a message carrying a command line.
inline constexpr uint32_t kCmdLineTag = 1027;
// How long a second start waits for the first to take its command line.
inline constexpr int32_t kHandOverTimeoutMs = 2000;
// The longest command line a first instance accepts.
inline constexpr uint32_t kMaxCmdLineBytes = 256 * 1024;

enum TInstanceRole {
    irFirst,  // the first instance: it serves later starts
    irHandedOver,  // a second start whose command line the first instance took: end now
    irAlone,  // a second start the first instance did not answer: carry on alone
};

// The first start of a program takes a per-user lock (one atomic step) and listens on a
// local socket in the user's private run-time folder, closed to other users; both names
// join a fixed text with the application title and the user id. A later start connects,
// sends its command line (every parameter made an absolute file name) and waits for the
// first instance to acknowledge it; when no acknowledgement comes in time (the first
// instance is stopped, or the lock is held by a process that does not serve), it carries on
// and opens its files itself rather than dropping them. Both ends check that the other
// runs as the same user.
// The first instance serves the socket on a thread of its own, so that a later start is
// answered at once even while the program's own thread is busy (reading a large file,
// waiting for a conversion); the command line then waits in the program's event queue and
// OnActivate and OnParamLine run on the program's thread when it next takes events.
//
// Use after the application object exists:
//     TOneInstance instance(ExecutableBaseName());
//     instance.OnParamLine = [&](const std::string& line) { ... };
//     if (instance.Start(arguments) == irHandedOver) return 0;
class TOneInstance {
public:
    explicit TOneInstance(std::string title);
    ~TOneInstance();
    TOneInstance(const TOneInstance&) = delete;
    TOneInstance& operator=(const TOneInstance&) = delete;

    // args: the whole argument list, the program first.
    TInstanceRole Start(const std::vector<std::string>& args, int32_t handOverTimeoutMs = kHandOverTimeoutMs);

    // Receives a second start's command line (program path first, every argument in double
    // quotes; split it with GetNextParam). Lines with parameters are refused when it is unset
    // at Start.
    std::function<void(const std::string&)> OnParamLine;
    // Brings the program to the front on every second start; by default it restores and
    // raises the first visible main window.
    std::function<void()> OnActivate;

    // The last command line received.
    const std::string& ReceivedCmdLine() const;
    const std::string& Title() const;

private:
    class TServer;

    bool ServeStart(const std::string& folder);
    bool HandOver(const std::string& serverPath, const std::vector<std::string>& args, int32_t timeoutMs);
    // On the program's thread: a start the server thread has acknowledged.
    void Received(uint32_t paramCount, const std::string& cmdLine, bool taken);

    std::string title_;
    std::string receivedCmdLine_;
    std::unique_ptr<TLockFile> lock_;
    // Lives on the program's thread: the server thread's calls are queued to it, and are
    // dropped with it.
    std::unique_ptr<QObject> receiver_;
    std::unique_ptr<TServer> server_;
};

// The message a second start sends: tag, parameter count and the line's length as 32-bit
// little-endian numbers, then the line's bytes.
std::string EncodeCmdLineMessage(uint32_t paramCount, const std::string& cmdLine);

}  // namespace ov
