// Scanners for the engine's CSS-like style sheets: selector splitting and rule scanning.
#include "engine/model/dudaz_scanner.h"

namespace ov::DUDAZ {

namespace {

// The ranges are spelled out so that the result does not depend on the locale.
bool IsAsciiAlnum(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// Strips bytes below 33, so spaces, tabs and line ends go. Without the cast, a byte above 127
// would be negative where char is signed and would count as a blank.
std::string_view TrimControl(std::string_view s)
{
    while (!s.empty() && uint8_t(s.front()) < 33) s.remove_prefix(1);
    while (!s.empty() && uint8_t(s.back()) < 33) s.remove_suffix(1);
    return s;
}

}  // namespace

// Fills the parts even when it returns false: "P:Title.big#x1" gives prefix "P", name "Title",
// className "big" and id "x1". The outputs are cleared before the selector is read, so it must not
// be a view into one of them.
bool SplitSelector(std::string_view selector, std::string& prefix, std::string& id, std::string& className,
                   std::string& name)
{
    prefix.clear();
    id.clear();
    className.clear();
    name.clear();
    std::string_view s = TrimControl(selector);
    bool ok = true;
    size_t colon = s.find(':');
    if (colon != std::string_view::npos) {
        prefix = std::string(s.substr(0, colon));
        if (prefix.find_first_of(".#") != std::string::npos) ok = false;
        s.remove_prefix(colon + 1);
    }
    size_t i = 0;
    while (i < s.size()) {
        char kind = 0;
        // Only the first piece can lack a marker, as later rounds start on the "." or "#" that
        // ended the one before. A repeated marker overwrites: ".a.b" leaves className "b".
        if (s[i] == '.' || s[i] == '#') kind = s[i++];
        size_t end = s.find_first_of(".#", i);
        if (end == std::string_view::npos) end = s.size();
        std::string part(s.substr(i, end - i));
        for (char c : part)
            if (!IsAsciiAlnum(c)) ok = false;
        (kind == '.' ? className : kind == '#' ? id : name) = part;
        i = end;
    }
    return ok;
}

namespace {

// Run handles the comments between rules and hands all else to Rule. pos_ never passes
// css_.size(), which the substr calls and the size subtraction rely on. The text, list and
// callback are borrowed and must outlive the scanner.
class RuleScanner {
public:
    RuleScanner(std::string_view css, std::vector<std::string>* strings, const RuleCallback& callback, bool keepBlanks)
        : css_(css), strings_(strings), callback_(callback), keepBlanks_(keepBlanks)
    {
    }

    bool Run()
    {
        if (strings_) strings_->clear();
        SkipBlanks();
        // Steps over a leading "<!--", up to the first character outside the set, such as a line
        // end. A trailing "-->" needs no such step, since Rule drops text without declarations.
        if (css_.size() - pos_ > 3 && css_[pos_] == '<' && (css_[pos_ + 1] == '!' || css_[pos_ + 2] == '!')) {
            while (pos_ < css_.size() && std::string_view("!-/<").find(css_[pos_]) != std::string_view::npos) ++pos_;
        }
        for (;;) {
            SkipBlanks();
            if (pos_ >= css_.size()) break;
            if (StartsWith("/*")) {
                size_t end = css_.find("*/", pos_ + 2);
                std::string text(css_.substr(pos_ + 2, (end == std::string_view::npos ? css_.size() : end) - pos_ - 2));
                pos_ = end == std::string_view::npos ? css_.size() : end + 2;
                Comment('*', text);
            } else if (StartsWith("//")) {
                size_t end = css_.find('\n', pos_ + 2);
                std::string text(css_.substr(pos_ + 2, (end == std::string_view::npos ? css_.size() : end) - pos_ - 2));
                pos_ = end == std::string_view::npos ? css_.size() : end + 1;
                Comment('/', text);
            } else {
                Rule();
            }
        }
        return ok_;
    }

private:
    void SkipBlanks()
    {
        while (pos_ < css_.size() && uint8_t(css_[pos_]) < 33) ++pos_;
    }
    bool StartsWith(std::string_view s) const { return css_.substr(pos_, s.size()) == s; }

    void Comment(char mark, const std::string& text)
    {
        if (callback_) callback_(nullptr, text, true);
        if (strings_) strings_->push_back(std::string(1, mark) + text);
    }

    void SkipCommentInRule()
    {
        if (StartsWith("//")) {
            size_t end = css_.find('\n', pos_);
            pos_ = end == std::string_view::npos ? css_.size() : end + 1;
        } else {
            size_t end = css_.find("*/", pos_ + 2);
            pos_ = end == std::string_view::npos ? css_.size() : end + 2;
        }
    }

    void Rule()
    {
        std::string selector, declarations;
        bool inBraces = false;
        char quote = 0;
        while (pos_ < css_.size()) {
            char c = css_[pos_];
            std::string& target = inBraces ? declarations : selector;
            // Must come before the other tests: inside quotes, braces, blanks and comment marks
            // are plain text and are copied as they stand.
            if (quote) {
                ++pos_;
                if (c == '\n') {  // a line end closes an open quote, and the sheet is faulty
                    quote = 0;
                    ok_ = false;
                    continue;
                }
                target.push_back(c);
                if (c == quote) quote = 0;
                continue;
            }
            if (c == '"' || c == '\'') {
                quote = c;
                target.push_back(c);
                ++pos_;
            } else if (StartsWith("//") || StartsWith("/*")) {
                SkipCommentInRule();
            } else if (c == '{') {
                // There is no depth count, so the first "}" ends the rule: "a{b{c:1}d:2}" gives
                // selector "a" with "bc:1", and "d:2" is then read as a selector without
                // declarations and dropped.
                if (inBraces) ok_ = false;
                inBraces = true;
                ++pos_;
            } else if (c == '}') {
                ++pos_;
                break;
            } else {
                if (uint8_t(c) >= 33 || keepBlanks_) target.push_back(c);
                ++pos_;
            }
        }
        // Drops "a{}", a stray "}" and text that ends before a "{". A rule whose closing brace is
        // absent at the end of the sheet is still reported.
        if (TrimControl(declarations).empty()) return;
        // The list gets one line for the whole rule, the callback one call per selector:
        // "h1,h2{x:1}" gives "#h1,h2=x:1" here, then calls for "h1" and "h2".
        if (strings_) strings_->push_back("#" + selector + "=" + declarations);
        if (!callback_) return;
        std::string rest = selector;
        for (size_t comma = rest.find(','); comma != std::string::npos; comma = rest.find(',')) {
            std::string part = rest.substr(0, comma);
            if (keepBlanks_) part = std::string(TrimControl(part));
            callback_(&part, declarations, false);
            rest = rest.substr(comma + 1, 255);
        }
        std::string last(TrimControl(rest));
        // A trailing comma causes no extra call, and a rule without a selector reaches the list
        // but not the callback.
        if (!last.empty()) callback_(&last, declarations, false);
    }

    std::string_view css_;
    std::vector<std::string>* strings_;
    const RuleCallback& callback_;
    bool keepBlanks_;
    size_t pos_ = 0;
    bool ok_ = true;
};

}  // namespace

bool ScanRules(std::string_view css, std::vector<std::string>* strings, const RuleCallback& callback, bool keepBlanks)
{
    return RuleScanner(css, strings, callback, keepBlanks).Run();
}

}  // namespace ov::DUDAZ
