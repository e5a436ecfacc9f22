// Polish alphabetical order through ICU's collator for the Polish locale.
#include "grid/core/polish_collation.h"

#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <memory>

#include "grid/core/grid_book.h"

namespace ov::grid {

namespace {

// One collator for the process: ICU's const members may be called from any thread.
const icu::Collator& PolishCollator()
{
    static const std::unique_ptr<const icu::Collator> collator = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::Collator> made(icu::Collator::createInstance(icu::Locale("pl", "PL"), status));
        if (U_FAILURE(status) || !made) throw EGridError("Porządek alfabetyczny polski jest niedostępny");
        return std::unique_ptr<const icu::Collator>(std::move(made));
    }();
    return *collator;
}

icu::UnicodeString Text(std::u16string_view s)
{
    // Read-only aliasing: no copy of the characters (a cell holds far fewer than 2^31).
    if (s.empty()) return icu::UnicodeString();
    return icu::UnicodeString(false, s.data(), int32_t(s.size()));
}

}  // namespace

int ComparePolish(std::u16string_view a, std::u16string_view b)
{
    UErrorCode status = U_ZERO_ERROR;
    const UCollationResult result = PolishCollator().compare(Text(a), Text(b), status);
    if (U_FAILURE(status)) return a.compare(b) < 0 ? -1 : (a == b ? 0 : 1);
    return result == UCOL_LESS ? -1 : (result == UCOL_EQUAL ? 0 : 1);
}

bool SamePolishIgnoringCase(std::u16string_view a, std::u16string_view b)
{
    return Text(a).caseCompare(Text(b), U_FOLD_CASE_DEFAULT) == 0;
}

}  // namespace ov::grid
