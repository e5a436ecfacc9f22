// Finding web and mail addresses in text.
#pragma once

#include <cstddef>
#include <string_view>

namespace ov {

// Finds the next address in text from startPos on (0-based). Recognised: a mail name, "@"
// and a host with at least one dot; and hosts that begin with "www.", "ftp.", "ssl.",
// "ftp://", "http://" or "https://" (lower case) with at least one further dot, optionally
// followed by a path. An address must be ended by a blank, ")", line feed, tab, the
// character with code 1, or a trailing dot or comma followed by a blank, which are left
// out; one running to the very end of the text is not reported. On success the address
// occupies [urlStart, urlEnd).
bool FindURL(std::u16string_view text, size_t startPos, size_t& urlStart, size_t& urlEnd);

}  // namespace ov
