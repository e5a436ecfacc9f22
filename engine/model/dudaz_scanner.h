// Scanners for the engine's CSS-like style sheets: selector splitting and rule scanning.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace ov::DUDAZ {

// Splits "prefix:name.class#id" into its parts; False when the prefix holds "." or "#" or a
// part holds anything but ASCII letters and digits.
bool SplitSelector(std::string_view selector, std::string& prefix, std::string& id, std::string& className,
                   std::string& name);

// Called per selector of each rule with its declarations, and per comment with selector nullptr.
using RuleCallback = std::function<void(const std::string* selector, const std::string& text, bool isComment)>;

// Scans a style sheet: comments give "*text" or "/text" lines, rules "#selector=declarations"
// lines in strings (when given, cleared first). False when a quote was left open at a line
// end or a "{" was nested inside a rule. Blanks outside quotes are dropped from selectors and
// declarations unless keepBlanks is set (CSS, where "1px solid red" holds three values); then
// each selector of a list is trimmed.
bool ScanRules(std::string_view css, std::vector<std::string>* strings, const RuleCallback& callback,
               bool keepBlanks = false);

}  // namespace ov::DUDAZ
