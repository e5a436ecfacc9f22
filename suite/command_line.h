// Command lines: splitting one into tokens, building one from arguments, running a program.
#pragma once

#include "platform/sys/process.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ov {

// The most characters one token collects; the rest of a longer token stays in the remainder.
inline constexpr size_t kMaxParamLength = 4096;

// Takes the next token of a command line. Skips characters with codes 1 to 32 and empty
// pairs of double quotes, then collects characters up to one with a code below 33 outside
// quotes; a double quote opens a run copied without its quotes, blanks included, up to the
// closing quote or the end. A NUL character ends the text. Returns the rest of the line
// after the token.
std::string_view GetNextParam(std::string_view line, std::string& token);

// One line from an argument list that GetNextParam splits back into the same arguments:
// every argument is put in double quotes. An argument holding a double quote cannot be
// carried and throws ov::Exception.
std::string BuildCommandLine(const std::vector<std::string>& args);

// Starts a program from its argument list (never through a shell) and waits up to
// timeoutMs for it when that is above 0; the process is never ended by us. When it cannot
// be started: EOSError with the message "Nie można wykonać polecenia "<command>". <reason>".
TProcessResult RunCommand(const std::vector<std::string>& args, int32_t timeoutMs);

}  // namespace ov
