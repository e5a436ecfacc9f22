// TCell and its kinds: the content of one cell of a sheet, with its shared cell format.
#include "workbook/reader/cell.h"

#include "platform/core/small_object_pool.h"

#include <new>

namespace ov::xls {

namespace {

// Implements the life cycle of sheet cells: allocation from one pool, counting of the shared
// resources they use, and polymorphic copying. The TCell base takes a use of the cell format on
// construction and gives it back on destruction, so the derived kinds leave that count alone.
// MakeCopy passes a cell's own fields to the constructor of its kind, and the text cell adds a
// shared-string reference by hand. Array formula cells also find their formula inside a raw record
// copy, whose tokens start at the offset below.
constexpr size_t kArrayTokensAt = 14;

// Only a tag that picks the pool; it is never defined, and allocation and freeing must name the
// same one.
struct TCellsKind;

}  // namespace

void* AllocateCellRoom(size_t size)
{
    return TPoolOf<TCellsKind>::Allocate(size);
}

void FreeCellRoom(void* room, size_t size) noexcept
{
    TPoolOf<TCellsKind>::Free(room, size);
}

void* TCell::operator new(size_t size)
{
    return AllocateCellRoom(size);
}

// The virtual destructor makes the language pass the size of the actual kind here, so the room
// goes back with the size it was taken with.
void TCell::operator delete(void* cell, size_t size) noexcept
{
    FreeCellRoom(cell, size);
}

TCell::TCell(TCellFormats& formats, int32_t formatIndex, uint32_t key)
    : TFormattedObject(formats, formatIndex), key_(key)
{
    // Done in the base, so if a derived constructor throws later, ~TCell still releases this use.
    CountFormatUse();
}

TCell::~TCell()
{
    ReleaseFormatUse();
}

std::unique_ptr<TCell> TBlankCell::MakeCopy() const
{
    return std::make_unique<TBlankCell>(Formats(), GetFormatIndex(), Key());
}

TFloatCell::TFloatCell(TCellFormats& formats, int32_t formatIndex, uint32_t key, double value)
    : TCell(formats, formatIndex, key), Value(value)
{
}

std::unique_ptr<TCell> TFloatCell::MakeCopy() const
{
    return std::make_unique<TFloatCell>(Formats(), GetFormatIndex(), Key(), Value);
}

// Takes over a reference the caller has already counted; the constructor itself leaves RefCount
// alone.
TStringCell::TStringCell(TCellFormats& formats, int32_t formatIndex, uint32_t key, TSSTEntry* entry)
    : TCell(formats, formatIndex, key), entry_(entry)
{
}

TStringCell::~TStringCell()
{
    // Entries are freed with the table; a count of 0 only marks one no cell uses.
    if (entry_ && entry_->RefCount > 0) --entry_->RefCount;
}

std::unique_ptr<TCell> TStringCell::MakeCopy() const
{
    // Counted here because the constructor does not count; the copy's destructor gives this
    // reference back.
    if (entry_) ++entry_->RefCount;
    return std::make_unique<TStringCell>(Formats(), GetFormatIndex(), Key(), entry_);
}

TBooleanCell::TBooleanCell(TCellFormats& formats, int32_t formatIndex, uint32_t key, bool value)
    : TCell(formats, formatIndex, key), Value(value)
{
}

std::unique_ptr<TCell> TBooleanCell::MakeCopy() const
{
    return std::make_unique<TBooleanCell>(Formats(), GetFormatIndex(), Key(), Value);
}

TErrorCell::TErrorCell(TCellFormats& formats, int32_t formatIndex, uint32_t key, uint8_t errorNumber)
    : TCell(formats, formatIndex, key), ErrorNumber(errorNumber)
{
}

std::unique_ptr<TCell> TErrorCell::MakeCopy() const
{
    return std::make_unique<TErrorCell>(Formats(), GetFormatIndex(), Key(), ErrorNumber);
}

TFormulaCell::TFormulaCell(TCellFormats& formats, int32_t formatIndex, uint32_t key, TFormulaBytes formula)
    : TCell(formats, formatIndex, key), formula_(std::move(formula))
{
}

TNumberFormulaCell::TNumberFormulaCell(TCellFormats& formats, int32_t formatIndex, uint32_t key, TFormulaBytes formula,
                                       double value)
    : TFormulaCell(formats, formatIndex, key, std::move(formula)), Value(value)
{
}

// Calculated and InProgress are not passed on, so the copy starts with both false although it
// carries the cached Value. The other formula kinds copy the same way.
std::unique_ptr<TCell> TNumberFormulaCell::MakeCopy() const
{
    return std::make_unique<TNumberFormulaCell>(Formats(), GetFormatIndex(), Key(), Formula(), Value);
}

TStringFormulaCell::TStringFormulaCell(TCellFormats& formats, int32_t formatIndex, uint32_t key, TFormulaBytes formula,
                                       std::u16string value)
    : TFormulaCell(formats, formatIndex, key, std::move(formula)), Value(std::move(value))
{
}

std::unique_ptr<TCell> TStringFormulaCell::MakeCopy() const
{
    return std::make_unique<TStringFormulaCell>(Formats(), GetFormatIndex(), Key(), Formula(), Value);
}

TBooleanFormulaCell::TBooleanFormulaCell(TCellFormats& formats, int32_t formatIndex, uint32_t key,
                                         TFormulaBytes formula, bool value)
    : TFormulaCell(formats, formatIndex, key, std::move(formula)), Value(value)
{
}

std::unique_ptr<TCell> TBooleanFormulaCell::MakeCopy() const
{
    return std::make_unique<TBooleanFormulaCell>(Formats(), GetFormatIndex(), Key(), Formula(), Value);
}

TErrorFormulaCell::TErrorFormulaCell(TCellFormats& formats, int32_t formatIndex, uint32_t key, TFormulaBytes formula,
                                     uint8_t errorNumber)
    : TFormulaCell(formats, formatIndex, key, std::move(formula)), ErrorNumber(errorNumber)
{
}

std::unique_ptr<TCell> TErrorFormulaCell::MakeCopy() const
{
    return std::make_unique<TErrorFormulaCell>(Formats(), GetFormatIndex(), Key(), Formula(), ErrorNumber);
}

TArrayFormulaCell::TArrayFormulaCell(TCellFormats& formats, int32_t formatIndex, uint32_t key, TFormulaBytes formula,
                                     TFormulaValue value, std::vector<uint8_t> arrayRecord, bool member)
    : TFormulaCell(formats, formatIndex, key, std::move(formula)),
      Value(std::move(value)),
      arrayRecord_(std::move(arrayRecord)),
      member_(member)
{
}

std::unique_ptr<TCell> TArrayFormulaCell::MakeCopy() const
{
    return std::make_unique<TArrayFormulaCell>(Formats(), GetFormatIndex(), Key(), Formula(), Value, arrayRecord_,
                                               member_);
}

uint16_t TArrayFormulaCell::ArrayTokenLength() const
{
    if (arrayRecord_.size() < kArrayTokensAt) return 0;
    uint16_t length = uint16_t(arrayRecord_[12] | (arrayRecord_[13] << 8));
    // A length that runs past the record counts as none: a 20-byte record has room for 6 token
    // bytes, so 6 is returned as it is and 7 becomes 0.
    return length <= arrayRecord_.size() - kArrayTokensAt ? length : 0;
}

std::span<const uint8_t> TArrayFormulaCell::ArrayBytes() const
{
    if (ArrayTokenLength() == 0) return {};
    // Runs to the end of the record, beyond the token length, to include the extra data. The span
    // views this cell's own copy and dies with it.
    return std::span<const uint8_t>(arrayRecord_).subspan(kArrayTokensAt);
}

}  // namespace ov::xls
