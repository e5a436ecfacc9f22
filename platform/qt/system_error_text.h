// Why a file could not be written or read, in the words of the Polish user interface: the
// system's error numbers, and the reasons the platform's file classes give in English.
#pragma once

#include <string>

namespace ov {

// The Polish text of a system error number (errno): "Brak miejsca na dysku".
std::string SystemErrorText(int error);

// A failure's reason as the user reads it: a message of the file classes that ends in the
// system's text for an error ("Cannot create file "x": No space left on device") becomes the
// Polish text of that error; another message of theirs, in English, a general Polish one; any
// other message stays as it is.
std::string UserFailureReason(const std::string& message);

}  // namespace ov
