// Record stores: the records of the workbook and its sheets kept as they are, in file order.
#include "workbook/reader/record_store.h"

#include <bit>
#include <cstdio>

namespace ov::xls {

namespace {

// The format must hold exactly one unsigned hexadecimal conversion. Text beyond 79 characters
// would be cut by snprintf, not overrun the buffer.
std::string HexText(const char* format, uint16_t id)
{
    char text[80];
    // locale-check: allow (a hexadecimal record number)
    std::snprintf(text, sizeof text, format, unsigned(id));
    return text;
}

// Builds record data field by field, little-endian.
class TDataBuilder {
public:
    TDataBuilder& W(uint16_t v) { return Put(v, 2); }
    TDataBuilder& D(uint32_t v) { return Put(v, 4); }
    TDataBuilder& B(uint8_t v) { return Put(v, 1); }
    TDataBuilder& F(double v)
    {
        // The low half goes first, so the eight bytes come out in the order that GetDouble and
        // SetDouble use.
        uint64_t bits = std::bit_cast<uint64_t>(v);
        Put(uint32_t(bits), 4);
        return Put(uint32_t(bits >> 32), 4);
    }
    TDataBuilder& Zeros(size_t n)
    {
        data_.insert(data_.end(), n, 0);
        return *this;
    }
    // The data is copied, so the builder keeps its bytes.
    TRecordBlock Record(uint16_t id) const { return {id, data_}; }

private:
    // The lowest byte goes first: W(0x0600) appends 00 06.
    TDataBuilder& Put(uint32_t v, int size)
    {
        for (int i = 0; i < size; ++i) data_.push_back(uint8_t(v >> (8 * i)));
        return *this;
    }
    std::vector<uint8_t> data_;
};

TRecordBlock Word(uint16_t id, uint16_t value)
{
    return TDataBuilder().W(value).Record(id);
}

// Serves both place-holders, which WriteRecord skips while they have no data, and real records
// without data such as EOF, which are written as a bare header.
TRecordBlock Empty(uint16_t id)
{
    return {id, {}};
}

// Substream types of a BOF record.
constexpr uint16_t kSubstreamGlobals = 0x0005;
constexpr uint16_t kSubstreamWorksheet = 0x0010;

// Sixteen bytes: four words, then two double words. The substream type is the word at offset 2.
TRecordBlock Bof(uint16_t type)
{
    return TDataBuilder().W(0x0600).W(type).W(6319).W(1997).D(0x000080C9).D(0x00000106).Record(BIFF_BOF);
}

}  // namespace

std::vector<uint8_t> MakeWriteAccessData(std::u16string_view userName)
{
    // 109 characters after the 3 leading bytes make exactly 112, so the resize below only pads and
    // never cuts. "Ann" gives 3, 0, 0, the three letters and 106 spaces.
    std::u16string_view name = userName.substr(0, 109);
    std::vector<uint8_t> data = {uint8_t(name.size()), 0, 0};
    // Works per UTF-16 unit, so a character stored as a surrogate pair becomes two question marks.
    for (char16_t c : name) data.push_back(c < 256 ? uint8_t(c) : uint8_t('?'));
    data.resize(112, 0x20);
    return data;
}

TRecordBlock& TBaseRecordStorage::Items(int32_t index)
{
    if (index < 0 || index >= Count()) throw EListError("Record index out of bounds (" + std::to_string(index) + ")");
    return *records_[size_t(index)];
}

const TRecordBlock& TBaseRecordStorage::Items(int32_t index) const
{
    return const_cast<TBaseRecordStorage*>(this)->Items(index);
}

// Appends at the end without touching any template bookkeeping. In a default store the record
// therefore lands after the last one placed so far, even if its id is a template id.
void TBaseRecordStorage::AddRecord(uint16_t recId, std::span<const uint8_t> data)
{
    // The length field of a record header is 16 bits wide, and WriteRecord narrows the size to it.
    if (data.size() > 0xFFFF)
        throw Exception("Record data of " + std::to_string(data.size()) + " bytes does not fit in one record");
    records_.push_back(std::make_unique<TRecordBlock>(TRecordBlock {recId, {data.begin(), data.end()}}));
}

void TBaseRecordStorage::WriteRecord(int32_t index, TXLSStream& stream) const
{
    const TRecordBlock& block = Items(index);
    // Both conditions count: a record with a high id that does carry data is written like any
    // other.
    if (block.RecId >= kFirstPlaceholderId && block.Data.empty()) return;
    uint16_t length = uint16_t(block.Data.size());
    uint8_t header[4] = {uint8_t(block.RecId), uint8_t(block.RecId >> 8), uint8_t(length), uint8_t(length >> 8)};
    stream.Write(header, 4);
    if (length) stream.Write(block.Data.data(), length);
}

void TBaseRecordStorage::WriteAll(TXLSStream& stream) const
{
    for (int32_t i = 0; i < Count(); ++i) WriteRecord(i, stream);
}

int64_t TBaseRecordStorage::TotalSize() const
{
    int64_t total = 0;
    // Each record counts 4 bytes for its header, place-holders included, although WriteRecord
    // leaves empty ones out.
    for (const auto& block : records_) total += int64_t(block->Data.size()) + 4;
    return total;
}

void TBaseRecordStorage::CopyTo(TBaseRecordStorage& other) const
{
    for (const auto& block : records_) other.AddRecord(block->RecId, block->Data);
}

void TRecordStorageDefault::SetDefaults()
{
    Clear();
    template_.clear();
    placed_.clear();
    for (TRecordBlock& block : MakeTemplate()) {
        // A key in placed_ means that the id belongs to this store; its value stays null until the
        // record moves into the list. Ids must therefore be unique within a template.
        placed_[block.RecId] = nullptr;
        template_.push_back(std::make_unique<TRecordBlock>(std::move(block)));
    }
}

void TRecordStorageDefault::Place(uint16_t recId, std::span<const uint8_t> data)
{
    // The index operator would add a missing key, so callers check first that the id is known. A
    // record already placed keeps its position in the list and only its data changes.
    if (TRecordBlock* placed = placed_[recId]) {
        // A repeated record replaces the first, whatever its length.
        placed->Data.assign(data.begin(), data.end());
        return;
    }
    size_t k = 0;
    while (k < template_.size() && !(template_[k] && template_[k]->RecId == recId)) ++k;
    if (k == template_.size()) throw Exception(HexText("Excpected default record %.4X not found.", recId));
    // Sweeps out everything up to and including slot k. In a fresh workbook store, placing
    // CODEPAGE (k = 2) moves BOF and WRITEACCESS with their default data, then CODEPAGE with the
    // new data. A WRITEACCESS that comes later finds itself placed and is updated where it stands.
    for (size_t i = 0; i <= k; ++i) {
        if (!template_[i]) continue;
        if (i == k) template_[i]->Data.assign(data.begin(), data.end());
        // Only the owning pointer moves, not the block, so pointers handed out by DefaultRecord
        // and those in placed_ stay valid. The slot left behind is null.
        records_.push_back(std::move(template_[i]));
        RecordPlaced(*records_.back());
    }
}

void TRecordStorageDefault::SetDefaultRecord(uint16_t recId, std::span<const uint8_t> data)
{
    // Place-holder ids are keys of placed_ too, so they are refused by range here; they go through
    // SetPlaceholder.
    if (recId >= kFirstPlaceholderId || !placed_.count(recId)) throw Exception(HexText(UnknownDefaultText(), recId));
    if (data.size() > 0xFFFF)
        throw Exception("Record data of " + std::to_string(data.size()) + " bytes does not fit in one record");
    Place(recId, data);
}

void TRecordStorageDefault::SetPlaceholder(uint16_t code)
{
    if (code < kFirstPlaceholderId || !placed_.count(code))
        throw Exception(HexText("[int] Unknown int. default record %.4X", code));
    Place(code, {});
}

// Called once for each record leaving the template, including defaults swept along by a later one,
// and after the record has joined the list.
void TRecordStorageDefault::RecordPlaced(TRecordBlock& block)
{
    auto it = placed_.find(block.RecId);
    if (it == placed_.end()) throw Exception(HexText("[int] Unknown move default record %.4X", block.RecId));
    it->second = &block;
}

TRecordBlock* TRecordStorageDefault::DefaultRecord(uint16_t recId)
{
    auto it = placed_.find(recId);
    if (it == placed_.end()) return nullptr;
    if (it->second) return it->second;
    // An unplaced record can be edited in the template. The change goes with it into the list,
    // unless data from the file replaces it at that moment.
    for (auto& block : template_)
        if (block && block->RecId == recId) return block.get();
    return nullptr;
}

const TRecordBlock* TRecordStorageDefault::DefaultRecord(uint16_t recId) const
{
    return const_cast<TRecordStorageDefault*>(this)->DefaultRecord(recId);
}

std::span<uint8_t> TRecordStorageDefault::Field(uint16_t recId, size_t offset, size_t size)
{
    TRecordBlock* block = DefaultRecord(recId);
    if (!block) throw EXLSError("Record " + XLSRecordText(recId) + " is not a default record of this store");
    // Comparing size with the remainder avoids overflow in offset + size. For a 2-byte record,
    // offset 1 and size 2 fail because only 1 byte remains. Data from the file may be shorter than
    // the default, so an offset that fits the template can still fail.
    if (offset > block->Data.size() || size > block->Data.size() - offset)
        throw EXLSError("Record " + XLSRecordText(recId) + ": expected at least " + std::to_string(offset + size) +
                        " bytes of data; found " + std::to_string(block->Data.size()));
    return std::span(block->Data).subspan(offset, size);
}

uint16_t TRecordStorageDefault::GetWord(uint16_t recId, size_t offset) const
{
    // The cast only gives access to the non-const Field; nothing is modified.
    auto f = const_cast<TRecordStorageDefault*>(this)->Field(recId, offset, 2);
    return uint16_t(f[0] | (f[1] << 8));
}

void TRecordStorageDefault::SetWord(uint16_t recId, size_t offset, uint16_t value)
{
    auto f = Field(recId, offset, 2);
    f[0] = uint8_t(value);
    f[1] = uint8_t(value >> 8);
}

uint32_t TRecordStorageDefault::GetDWord(uint16_t recId, size_t offset) const
{
    auto f = const_cast<TRecordStorageDefault*>(this)->Field(recId, offset, 4);
    return uint32_t(f[0]) | (uint32_t(f[1]) << 8) | (uint32_t(f[2]) << 16) | (uint32_t(f[3]) << 24);
}

double TRecordStorageDefault::GetDouble(uint16_t recId, size_t offset) const
{
    uint64_t bits = GetDWord(recId, offset) | (uint64_t(GetDWord(recId, offset + 4)) << 32);
    return std::bit_cast<double>(bits);
}

void TRecordStorageDefault::SetDouble(uint16_t recId, size_t offset, double value)
{
    // All 8 bytes are checked before the first is written, so a failure leaves the record
    // unchanged.
    auto f = Field(recId, offset, 8);
    uint64_t bits = std::bit_cast<uint64_t>(value);
    for (size_t i = 0; i < 8; ++i) f[i] = uint8_t(bits >> (8 * i));
}

int32_t TRecordStorageDefault::TemplateCount() const
{
    int32_t count = 0;
    // Slots emptied by Place are null and not counted. Once EOF, the last template record, is
    // placed, the count is 0.
    for (const auto& block : template_) count += block ? 1 : 0;
    return count;
}

TRecordStorageGlobals::TRecordStorageGlobals(std::u16string userName) : userName_(std::move(userName))
{
    // The template needs userName_, which the initializer list has already set. During
    // construction the virtual call reaches this class's MakeTemplate, not that of a further
    // derived class.
    SetDefaults();
}

std::vector<TRecordBlock> TRecordStorageGlobals::MakeTemplate() const
{
    // The order here is the order of the list. EOF must stay last, since placing it brings in
    // every record the file did not supply.
    return {
        Bof(kSubstreamGlobals),
        {BIFF_WRITEACCESS, MakeWriteAccessData(userName_)},
        Word(BIFF_CODEPAGE, 1200),
        Word(BIFF_DSF, 0),
        Empty(BIFF_TABID),
        Word(BIFF_FNGROUPCOUNT, 14),
        Word(BIFF_WINDOWPROTECT, 0),
        Word(BIFF_PROTECT, 0),
        Word(BIFF_PASSWORD, 0),
        Word(BIFF_PROT4REV, 0),
        TDataBuilder().W(100).W(100).W(10000).W(7000).W(0x0038).W(0).W(0).W(1).W(600).Record(BIFF_WINDOW1),
        Word(BIFF_BACKUP, 0),
        Word(BIFF_HIDEOBJ, 0),
        Word(BIFF_DATEMODE, 0),
        Word(BIFF_PRECISION, 1),
        Word(BIFF_REFRESHALL, 0),
        Word(BIFF_BOOKBOOL, 0),
        Empty(phFonts),
        Empty(phSheetList),
        TDataBuilder().W(1).W(46).Record(BIFF_COUNTRY),
        // The record repeats its own id, then a reserved word and the calculation engine's id.
        TDataBuilder().W(BIFF_RECALCID).W(0).D(0x00FFFFFF).Record(BIFF_RECALCID),
        Empty(phNames),
        Empty(phDrawingGroup),
        Empty(phSharedStrings),
        Empty(BIFF_EOF),
    };
}

TRecordStorageSheet::TRecordStorageSheet()
{
    SetDefaults();
}

std::vector<TRecordBlock> TRecordStorageSheet::MakeTemplate() const
{
    // The sizes built here bound what the typed accessors can reach until a record from the file
    // replaces the data: SETUP has 34 bytes, WINDOW2 18 and SELECTION 15.
    return {
        Bof(kSubstreamWorksheet),
        Word(BIFF_CALCMODE, 1),
        Word(BIFF_CALCCOUNT, 100),
        Word(BIFF_REFMODE, 1),
        Word(BIFF_ITERATION, 0),
        TDataBuilder().F(0.001).Record(BIFF_DELTA),
        Word(BIFF_SAVERECALC, 1),
        Word(BIFF_PRINTHEADERS, 0),
        Word(BIFF_PRINTGRIDLINES, 0),
        Word(BIFF_GRIDSET, 1),
        TDataBuilder().W(0).W(0).W(0).W(0).Record(BIFF_GUTS),
        TDataBuilder().W(0).W(255).Record(BIFF_DEFAULTROWHEIGHT),
        Word(BIFF_WSBOOL, 0x04C1),
        Empty(phPageBreaks),
        Empty(phHeaderFooter),
        Empty(phMargins),
        Word(BIFF_HCENTER, 0),
        Word(BIFF_VCENTER, 0),
        TDataBuilder().W(0).W(100).W(1).W(1).W(1).W(0x06B6).W(600).W(600).F(0.5).F(0.5).W(0).Record(BIFF_SETUP),
        Word(BIFF_PROTECT, 0),
        Word(BIFF_DEFCOLWIDTH, 8),
        Empty(phColumns),
        Empty(phUnused),
        TDataBuilder().Zeros(14).Record(BIFF_DIMENSIONS),
        TDataBuilder().W(0x04B6).W(0).W(0).W(64).Zeros(10).Record(BIFF_WINDOW2),
        Empty(phDrawing),
        TDataBuilder().B(3).W(1).W(1).W(0).W(1).W(1).W(1).B(1).B(1).Record(BIFF_SELECTION),
        Empty(BIFF_EOF),
    };
}

}  // namespace ov::xls
