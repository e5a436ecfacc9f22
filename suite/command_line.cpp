// Command-line tokens and running programs.
#include "suite/command_line.h"

#include "platform/sys/os_error.h"

namespace ov {

namespace {

bool IsBlank(char c)
{
    const auto code = static_cast<unsigned char>(c);
    return code >= 1 && code <= 32;
}

}  // namespace

std::string_view GetNextParam(std::string_view line, std::string& token)
{
    token.clear();
    if (const size_t nul = line.find('\0'); nul != std::string_view::npos) line = line.substr(0, nul);
    size_t p = 0;
    for (;;) {
        // p never passes line.size(), so compare cannot throw; at the end it compares an empty
        // piece, finds no match and the loop stops.
        if (p < line.size() && IsBlank(line[p]))
            ++p;
        else if (line.compare(p, 2, "\"\"") == 0)
            p += 2;
        else
            break;
    }
    // Quoted and bare pieces that touch join into one token: a"b c"d e gives the token "ab cd" and
    // leaves " e" as the rest.
    while (p < line.size() && token.size() < kMaxParamLength) {
        const char c = line[p];
        if (c == '"') {
            ++p;
            while (p < line.size() && line[p] != '"' && token.size() < kMaxParamLength) token += line[p++];
            if (p < line.size() && line[p] == '"') ++p;
        } else if (static_cast<unsigned char>(c) < 33) {
            break;
        } else {
            token += c;
            ++p;
        }
    }
    // The rest is a view into the caller's text, so that text must outlive it. An empty token
    // means the line is used up.
    return line.substr(p);
}

std::string BuildCommandLine(const std::vector<std::string>& args)
{
    std::string line;
    for (const std::string& arg : args) {
        // GetNextParam knows no escape for a quote, so one inside an argument would end the quoted
        // run early.
        if (arg.find('"') != std::string::npos)
            throw Exception("A command-line argument cannot hold a double quote: " + arg);
        if (!line.empty()) line += ' ';
        line += '"' + arg + '"';
    }
    return line;
}

TProcessResult RunCommand(const std::vector<std::string>& args, int32_t timeoutMs)
{
    try {
        return RunProcess(args, timeoutMs);
    } catch (const EOSError& e) {
        // Shown to the user: the command as one would type it and the system's reason.
        std::string shown;
        for (const std::string& arg : args) shown += (shown.empty() ? "" : " ") + arg;
        // Thrown again with the same error code, so callers can still test it; the arguments were
        // joined without quotes, for display only.
        throw EOSError("Nie można wykonać polecenia \"" + shown + "\". " + SysErrorMessage(e.ErrorCode()),
                       e.ErrorCode());
    }
}

}  // namespace ov
