// TCompoundFile: a reader of compound documents (OLE2 structured storage) held in memory.
#include "platform/core/compound_file.h"

#include "platform/core/file_stream.h"
#include "platform/core/large_buffer.h"
#include "platform/core/unicode.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace ov {

namespace {

// Parses a compound document held in memory into a tree of entries whose streams can be read by
// index or path. The constructor does the parsing: it checks the header, loads the allocation
// tables, directory and mini stream, links the entries and then finds the sectors of each linked
// stream. Sector lists are followed by Chain(), which records an owner for each sector it takes,
// so loops and shared sectors are refused. Damage to the common structures throws from the
// constructor, while damage to one stream's chain is stored and thrown when that stream is read.
// Later reads are const and use the stored chains.
constexpr uint8_t kSignature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
constexpr uint32_t kHeaderSize = 512;  // the part of the first sector that is read
// The list starts at offset 76 and takes 109 * 4 = 436 bytes, so it ends exactly at kHeaderSize.
// The size check in ReadHeader therefore covers it.
constexpr uint32_t kHeaderFatEntries = 109;
constexpr uint32_t kEndOfChain = 0xFFFFFFFE;
constexpr uint32_t kFreeSector = 0xFFFFFFFF;
constexpr uint32_t kNoStream = 0xFFFFFFFF;
constexpr uint32_t kEntrySize = 128;
constexpr uint32_t kMiniSectorSize = 64;
// Owners of chains other than streams' (whose owner is their entry index).
constexpr int32_t kNoOwner = -1;
// These ids are negative so that they cannot equal an entry index, which is what a stream's chain
// uses as its id.
constexpr int32_t kDirectoryOwner = -2;
constexpr int32_t kMiniFatOwner = -3;
// The root is entry 0, and the chain it owns holds the mini stream.
constexpr int32_t kRootOwner = 0;

// Low byte first, put together byte by byte, so p needs no alignment and the host's byte order
// does not matter. The caller must have checked that the bytes exist.
uint16_t GetU16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

uint32_t GetU32(const uint8_t* p)
{
    // The casts come before the shifts because a byte would otherwise be promoted to int, where
    // shifting 0x80 or more by 24 does not fit.
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
        (static_cast<uint32_t>(p[3]) << 24);
}

std::string Format(const char* format, auto... args)
{
    // snprintf cuts a longer message at 255 characters and still terminates it.
    char text[256];
    // locale-check: allow (our own messages: integers and texts)
    std::snprintf(text, sizeof text, format, args...);
    return text;
}

// Callers rely on this never returning: the code after a failed check assumes that the condition
// held.
[[noreturn]] void Fail(const std::string& message)
{
    throw ECompoundFileError("Compound file: " + message);
}

std::string NameOf(const TCompoundEntry& entry)
{
    std::string name(1, '"');
    name += Utf16ToUtf8(entry.Name);
    name += '"';
    return name;
}

}  // namespace

TCompoundFile::TCompoundFile(std::vector<uint8_t> bytes) : TCompoundFile(TFileBytes(std::move(bytes)))
{
}

// bytes_ is taken from file_, so file_ must be declared before bytes_ in the class. Members are
// initialised in declaration order, whatever the order of this list.
TCompoundFile::TCompoundFile(TFileBytes bytes) : file_(std::move(bytes)), bytes_(file_.Bytes())
{
    // The order matters. The header gives the sector size and start sectors, the FAT is needed to
    // follow the directory's chain, and the directory's first entry locates the mini stream.
    // LinkTree sets the Parent that ResolveStreams tests, and ResolveStreams also needs the mini
    // FAT.
    ReadHeader();
    ReadFat();
    ReadDirectory();
    ReadMiniStream();
    LinkTree();
    ResolveStreams();
}

TCompoundFile::TCompoundFile(TStream& source) : TCompoundFile(ReadWholeStream(source))
{
}

bool TCompoundFile::IsCompoundFile(std::span<const uint8_t> bytes)
{
    // The size test comes first because std::equal reads all eight signature bytes.
    return bytes.size() >= sizeof kSignature && std::equal(std::begin(kSignature), std::end(kSignature), bytes.begin());
}

bool TCompoundFile::IsCompoundFile(const std::string& pathUtf8)
{
    // A file that cannot be opened or read answers false, as does one shorter than the signature,
    // so false does not tell a missing file from one of another kind.
    try {
        TFileStream file(pathUtf8, TFileMode::fmOpenRead);
        uint8_t head[sizeof kSignature];
        int64_t got = file.Read(head, sizeof head);
        return got == sizeof head && IsCompoundFile(std::span<const uint8_t>(head, sizeof head));
    } catch (const Exception&) {
        return false;
    }
}

void TCompoundFile::ReadHeader()
{
    // The fixed offsets read below all lie within these 512 bytes, so they need no checks of their
    // own.
    if (bytes_.size() < kHeaderSize)
        Fail(Format("the header is truncated: expected %u bytes, found %zu", kHeaderSize, bytes_.size()));
    if (!IsCompoundFile(bytes_)) Fail("the signature is missing: not a compound document");
    const uint8_t* h = bytes_.data();
    uint16_t byteOrder = GetU16(h + 28);
    if (byteOrder != 0xFFFE) Fail(Format("byte order mark 0x%04X, expected 0xFFFE", byteOrder));
    uint16_t sectorShift = GetU16(h + 30);
    if (sectorShift != 9 && sectorShift != 12) Fail(Format("sector shift %u, expected 9 or 12", sectorShift));
    uint16_t miniShift = GetU16(h + 32);
    if (miniShift != 6) Fail(Format("mini sector shift %u, expected 6", miniShift));
    sectorSize_ = 1u << sectorShift;
    if (bytes_.size() < sectorSize_)
        Fail(Format("the header sector is truncated: expected %u bytes, found %zu", sectorSize_, bytes_.size()));
    // The header fills the first sector and is not counted, and a partial last sector counts as
    // one. With 512-byte sectors a file of 1300 bytes gives (1300 - 512 + 511) / 512 = 2 sectors,
    // the second holding 276 bytes. The cap keeps real sector numbers below the markers
    // kEndOfChain and kFreeSector.
    sectorCount_ = static_cast<uint32_t>(
        std::min<uint64_t>((bytes_.size() - sectorSize_ + sectorSize_ - 1) / sectorSize_, 0xFFFFFFF0u));
    fatSectors_ = GetU32(h + 44);
    firstDirSector_ = GetU32(h + 48);
    miniCutoff_ = GetU32(h + 56);
    firstMiniFatSector_ = GetU32(h + 60);
    firstDifatSector_ = GetU32(h + 68);
    difatSectors_ = GetU32(h + 72);
    if (miniCutoff_ != 4096) Fail(Format("mini stream cutoff %u, expected 4096", miniCutoff_));
    if (fatSectors_ == 0) Fail("no FAT sectors declared");
    // A count above what the file holds is read as far as the file goes, as other readers do:
    // only a chain that needs a missing FAT sector is refused.
    fatSectors_ = std::min(fatSectors_, sectorCount_);
    difatSectors_ = std::min(difatSectors_, sectorCount_);
}

void TCompoundFile::CheckSector(uint32_t sector, const char* what) const
{
    if (sector >= sectorCount_)
        Fail(Format("%s sector %u is out of range: the file holds %u sectors", what, sector, sectorCount_));
}

// Returns a view into the file's bytes, not a copy. A caller that needs just the start of a sector
// passes that length, so a last sector cut short by the end of the file can still be used.
std::span<const uint8_t> TCompoundFile::Sector(uint32_t sector, uint32_t needed) const
{
    CheckSector(sector, "data");
    // Sector 0 begins after the header sector, hence the + 1. The product is 64-bit because it can
    // pass 4 GB.
    uint64_t offset = (static_cast<uint64_t>(sector) + 1) * sectorSize_;
    if (offset + needed > bytes_.size())
        Fail(Format("sector %u lies beyond the end of the file (%zu bytes)", sector, bytes_.size()));
    return std::span<const uint8_t>(bytes_.data() + offset, needed);
}

void TCompoundFile::ReadFat()
{
    // The FAT's own sectors are listed first in the header, then in a chain of DIFAT sectors
    // whose last entry points to the next.
    std::vector<uint32_t> fatSectorList;
    const uint8_t* h = bytes_.data();
    for (uint32_t i = 0; i < kHeaderFatEntries && fatSectorList.size() < fatSectors_; ++i)
        fatSectorList.push_back(GetU32(h + 76 + 4 * i));
    // The last entry of a DIFAT sector is the link to the next, which leaves 512 / 4 - 1 = 127 FAT
    // sector numbers, or 1023 in a 4096-byte sector.
    uint32_t perDifat = sectorSize_ / 4 - 1;
    uint32_t difat = firstDifatSector_;
    std::vector<bool> seen(sectorCount_, false);
    for (uint32_t n = 0; fatSectorList.size() < fatSectors_; ++n) {
        // The list ends where the file's DIFAT ends: the FAT holds what its sectors give.
        if (n >= difatSectors_ || difat == kEndOfChain || difat == kFreeSector || difat >= sectorCount_ ||
            (static_cast<uint64_t>(difat) + 2) * sectorSize_ > bytes_.size())
            break;
        // The break above has already ruled out numbers that seen cannot index, and sectors that
        // do not lie whole in the file.
        if (seen[difat]) Fail(Format("the DIFAT chain loops at sector %u", difat));
        seen[difat] = true;
        const uint8_t* p = Sector(difat, sectorSize_).data();
        for (uint32_t i = 0; i < perDifat && fatSectorList.size() < fatSectors_; ++i)
            fatSectorList.push_back(GetU32(p + 4 * i));
        difat = GetU32(p + 4 * perDifat);
    }
    uint32_t perSector = sectorSize_ / 4;
    // ReadHeader capped fatSectors_ at sectorCount_, so a false count in the header cannot make
    // this reservation outgrow the file by much.
    fat_.reserve(static_cast<size_t>(fatSectors_) * perSector);
    for (uint32_t sector : fatSectorList) {
        // Each FAT sector covers the sectors after those of the one before: the table ends at
        // the first that the file does not hold, and chains reaching past it are refused.
        if (sector >= sectorCount_ || (static_cast<uint64_t>(sector) + 2) * sectorSize_ > bytes_.size()) break;
        const uint8_t* p = Sector(sector, sectorSize_).data();
        // Position in fat_ is the sector number. With 128 entries per sector, entry 3 of the
        // second FAT sector describes sector 131, which is why a FAT sector cannot be skipped.
        for (uint32_t i = 0; i < perSector; ++i) fat_.push_back(GetU32(p + 4 * i));
    }
}

// Returns the sectors from start in chain order and claims each for id. It stops at limit, so
// surplus links after the needed sectors are ignored, while a chain that ends early comes back
// short and the caller must compare its length. Callers that have no size to go by pass
// UINT64_MAX.
std::vector<uint32_t> TCompoundFile::Chain(uint32_t start, const std::vector<uint32_t>& table, uint64_t limit,
                                           const char* what, std::vector<int32_t>& owner, int32_t id)
{
    // A FAT chain may only name sectors present in the file, a mini FAT chain only mini
    // sectors inside the mini stream.
    bool mini = &table == &miniFat_;
    // The kind of chain is told by the table's address, so callers must pass miniFat_ itself and
    // not a copy. A mini stream of 100 bytes holds (100 + 63) / 64 = 2 mini sectors.
    uint64_t present = mini ? (miniStream_.size() + kMiniSectorSize - 1) / kMiniSectorSize : sectorCount_;
    // Taking the smaller count keeps sector a valid index into both table and owner.
    uint64_t bound = std::min<uint64_t>(present, table.size());
    if (owner.size() < table.size()) owner.resize(table.size(), kNoOwner);
    std::vector<uint32_t> chain;
    uint32_t sector = start;
    while (sector != kEndOfChain && chain.size() < limit) {
        if (sector == kFreeSector)
            Fail(Format("the %s chain runs into a free sector after %zu sectors", what, chain.size()));
        if (sector >= bound)
            Fail(Format("the %s chain reaches sector %u, out of range: %llu sectors present", what, sector,
                        static_cast<unsigned long long>(bound)));
        // Meeting its own id means the chain came back on itself, as in 5, 6, 5. Each round claims
        // a new sector, so the loop ends even without a limit.
        if (owner[sector] == id) Fail(Format("the %s chain loops at sector %u", what, sector));
        if (owner[sector] != kNoOwner)
            Fail(Format("the %s chain reaches sector %u, which another chain uses", what, sector));
        // Claims stay when the chain fails later on, so the sectors a damaged stream took remain
        // closed to streams resolved after it.
        owner[sector] = id;
        chain.push_back(sector);
        sector = table[sector];
    }
    return chain;
}

void TCompoundFile::ReadDirectory()
{
    std::vector<uint32_t> chain = Chain(firstDirSector_, fat_, UINT64_MAX, "directory", fatOwner_, kDirectoryOwner);
    if (chain.empty()) Fail("the directory is empty");
    uint32_t perSector = sectorSize_ / kEntrySize;
    for (uint32_t sector : chain) {
        const uint8_t* p = Sector(sector, sectorSize_).data();
        for (uint32_t i = 0; i < perSector; ++i, p += kEntrySize) {
            TCompoundEntry entry;
            // The stored length is in bytes and is capped at the 64-byte name field. "Root" with
            // its terminator is 10 bytes: four characters are kept and the zero ends the loop.
            uint16_t nameBytes = std::min<uint16_t>(GetU16(p + 64), 64);
            for (uint16_t c = 0; c + 1 < nameBytes; c += 2) {
                char16_t ch = static_cast<char16_t>(GetU16(p + c));
                if (ch == 0) break;
                entry.Name.push_back(ch);
            }
            uint8_t type = p[66];
            // An entry of another type is kept as cetUnknown rather than dropped, because links
            // refer to entries by position.
            entry.Type = (type == cetStorage || type == cetStream || type == cetRoot)
                ? static_cast<TCompoundEntryType>(type)
                : cetUnknown;
            entry.StartSector = GetU32(p + 116);
            entry.Size = GetU32(p + 120);
            // 512-byte-sector files may carry garbage in the size's high half.
            if (sectorSize_ != 512) entry.Size |= static_cast<uint64_t>(GetU32(p + 124)) << 32;
            // left_, right_ and child_ run parallel to entries_, so every entry must add one
            // element to each of the four.
            left_.push_back(GetU32(p + 68));
            right_.push_back(GetU32(p + 72));
            child_.push_back(GetU32(p + 76));
            entries_.push_back(std::move(entry));
        }
    }
    if (entries_[0].Type != cetRoot)
        Fail(Format("directory entry 0 has type %u, expected the root (5)", static_cast<unsigned>(entries_[0].Type)));
}

void TCompoundFile::ReadMiniStream()
{
    const TCompoundEntry& root = entries_[0];
    // Checked before the reservation below, so the claimed size cannot ask for more memory than
    // the file itself takes.
    if (root.Size > bytes_.size())
        Fail(Format("the mini stream claims %llu bytes, more than the file's %zu",
                    static_cast<unsigned long long>(root.Size), bytes_.size()));
    if (root.Size > 0) {
        uint64_t needed = (root.Size + sectorSize_ - 1) / sectorSize_;
        std::vector<uint32_t> chain = Chain(root.StartSector, fat_, needed, "root", fatOwner_, kRootOwner);
        if (chain.size() < needed)
            Fail(Format("the mini stream holds %llu bytes, its chain only %zu sectors",
                        static_cast<unsigned long long>(root.Size), chain.size()));
        miniStream_.reserve(root.Size);
        for (uint32_t sector : chain) {
            // The last sector gives just what remains: 700 bytes in 512-byte sectors are read as
            // 512 and 188.
            uint32_t part = static_cast<uint32_t>(std::min<uint64_t>(sectorSize_, root.Size - miniStream_.size()));
            std::span<const uint8_t> data = Sector(sector, part);
            miniStream_.insert(miniStream_.end(), data.begin(), data.end());
        }
    }
    // Either marker means there is no mini FAT. miniFat_ then stays empty, and a non-empty stream
    // below the cutoff fails in Chain.
    if (firstMiniFatSector_ == kEndOfChain || firstMiniFatSector_ == kFreeSector) return;
    std::vector<uint32_t> chain = Chain(firstMiniFatSector_, fat_, UINT64_MAX, "mini FAT", fatOwner_, kMiniFatOwner);
    for (uint32_t sector : chain) {
        const uint8_t* p = Sector(sector, sectorSize_).data();
        for (uint32_t i = 0; i < sectorSize_ / 4; ++i) miniFat_.push_back(GetU32(p + 4 * i));
    }
}

void TCompoundFile::LinkTree()
{
    // Each storage's elements form a binary tree through the left and right links, its top
    // reached by the child link. Every entry may be met once only; a second meeting is a
    // cycle. Storages are walked from a work list, so deep nesting cannot exhaust the stack.
    std::vector<bool> seen(entries_.size(), false);
    // The root is marked before the walk, so a link back to it is reported as a cycle.
    seen[0] = true;
    std::vector<int32_t> storages = {0};
    while (!storages.empty()) {
        int32_t storage = storages.back();
        storages.pop_back();
        LinkSiblings(storage, child_[storage], seen);
        for (int32_t c : entries_[storage].Children)
            if (entries_[c].Type == cetStorage) storages.push_back(c);
    }
}

void TCompoundFile::LinkSiblings(int32_t storage, uint32_t top, std::vector<bool>& seen)
{
    // In-order walk with an explicit stack, bounded by the entry count through seen.
    std::vector<uint32_t> stack;
    // Pushes an entry and everything down its left links, so the leftmost ends on top of the
    // stack. The range check must come before seen and left_ are indexed; from serves the error
    // message.
    auto descend = [&](uint32_t index, uint32_t from) {
        while (index != kNoStream) {
            if (index >= entries_.size())
                Fail(Format("directory entry %u links to entry %u, beyond the %zu entries", from, index,
                            entries_.size()));
            if (seen[index]) Fail(Format("the directory has a cycle at entry %u", index));
            seen[index] = true;
            stack.push_back(index);
            from = index;
            index = left_[index];
        }
    };
    descend(top, static_cast<uint32_t>(storage));
    while (!stack.empty()) {
        uint32_t index = stack.back();
        stack.pop_back();
        TCompoundEntry& entry = entries_[index];
        if (entry.Type == cetStorage || entry.Type == cetStream) {
            // Parent is set here alone, and ResolveStreams uses it to pass over streams that no
            // storage links to.
            entry.Parent = storage;
            entries_[storage].Children.push_back(static_cast<int32_t>(index));
        } else {
            Fail(Format("directory entry %u of type %u is linked into a storage", index,
                        static_cast<unsigned>(entry.Type)));
        }
        // Going right after the entry itself is recorded keeps Children in tree order: a top entry
        // 5 with left 3 and right 8 gives 3, 5, 8.
        descend(right_[index], index);
    }
}

const TCompoundEntry& TCompoundFile::Entry(int32_t index) const
{
    if (index < 0 || index >= EntryCount())
        throw EListError(Format("Compound file entry index %d out of range (0..%d)", index, EntryCount() - 1));
    return entries_[index];
}

int32_t TCompoundFile::FindChild(int32_t storage, std::u16string_view name) const
{
    // Both names are upper-cased and the children compared one by one, so the lookup does not
    // depend on how the file sorted its tree. The first match wins, and -1 means none.
    std::u16string wanted = ToUpper(name);
    for (int32_t c : Entry(storage).Children)
        if (ToUpper(entries_[c].Name) == wanted) return c;
    return -1;
}

int32_t TCompoundFile::FindPath(std::string_view pathUtf8) const
{
    int32_t current = RootEntry;
    size_t start = 0;
    while (start <= pathUtf8.size()) {
        size_t end = pathUtf8.find('/', start);
        if (end == std::string_view::npos) end = pathUtf8.size();
        std::string_view part = pathUtf8.substr(start, end - start);
        // Empty parts are skipped, so "/A//B/" finds the same entry as "A/B", and an empty path
        // gives the root.
        if (!part.empty()) {
            if (entries_[current].Type == cetStream) return -1;
            current = FindChild(current, Utf8ToUtf16(part));
            if (current < 0) return -1;
        }
        start = end + 1;
    }
    return current;
}

std::vector<uint8_t> TCompoundFile::ReadStream(std::string_view pathUtf8) const
{
    int32_t index = FindPath(pathUtf8);
    if (index < 0 || entries_[index].Type != cetStream) Fail("there is no stream \"" + std::string(pathUtf8) + "\"");
    return ReadStream(index);
}

std::vector<uint8_t> TCompoundFile::ReadStream(int32_t index) const
{
    // The pieces are checked against the file before anything is allocated.
    std::vector<std::span<const uint8_t>> pieces = StreamPieces(index);
    size_t size = 0;
    for (std::span<const uint8_t> piece : pieces) size += piece.size();
    std::vector<uint8_t> data;
    ReserveLarge(data, size);
    for (std::span<const uint8_t> piece : pieces) data.insert(data.end(), piece.begin(), piece.end());
    return data;
}

void TCompoundFile::ResolveStreams()
{
    // Sized for all entries so that both can be indexed by entry number; entries without a chain
    // or an error keep empty ones.
    chains_.resize(entries_.size());
    chainErrors_.resize(entries_.size());
    for (size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].Type == cetStream && entries_[i].Parent >= 0) {
            try {
                ResolveStream(static_cast<int32_t>(i));
            } catch (const ECompoundFileError& e) {
                // Kept for when the stream is asked for: a damaged element need not spoil
                // the reading of the others.
                chainErrors_[i] = e.Message();
            }
        }
}

void TCompoundFile::ResolveStream(int32_t index)
{
    const TCompoundEntry& entry = entries_[index];
    // An empty stream needs no sectors, so its start sector is not looked at.
    if (entry.Size == 0) return;
    // This also keeps the rounding below from wrapping round on a huge claimed size.
    if (entry.Size > bytes_.size())
        Fail(Format("stream %s claims %llu bytes, more than the file's %zu", NameOf(entry).c_str(),
                    static_cast<unsigned long long>(entry.Size), bytes_.size()));
    // The size alone picks the storage: 4095 bytes take 64 mini sectors, while 4096 bytes take
    // eight FAT sectors of 512.
    bool mini = entry.Size < miniCutoff_;
    uint32_t unit = mini ? kMiniSectorSize : sectorSize_;
    uint64_t needed = (entry.Size + unit - 1) / unit;
    // The conditional gives a reference to the member itself, which Chain needs to recognise
    // miniFat_ by address. The entry index serves as owner id and cannot be kRootOwner, since
    // entry 0 is the root and not a stream.
    chains_[index] = Chain(entry.StartSector, mini ? miniFat_ : fat_, needed, mini ? "mini stream" : "FAT",
                           mini ? miniOwner_ : fatOwner_, index);
    if (chains_[index].size() < needed)
        Fail(Format("stream %s holds %llu bytes, its chain only %zu sectors of %u", NameOf(entry).c_str(),
                    static_cast<unsigned long long>(entry.Size), chains_[index].size(), unit));
}

// The spans point into the file's bytes or miniStream_, so they must not outlive this object.
std::vector<std::span<const uint8_t>> TCompoundFile::StreamPieces(int32_t index) const
{
    const TCompoundEntry& entry = Entry(index);
    if (entry.Type != cetStream) Fail(NameOf(entry) + " is no stream");
    // The stored error is tested before the chain is used, because a chain that proved too short
    // is still kept in chains_.
    if (!chainErrors_[index].empty()) throw ECompoundFileError(chainErrors_[index]);
    std::vector<std::span<const uint8_t>> pieces;
    bool mini = entry.Size < miniCutoff_;
    uint32_t unit = mini ? kMiniSectorSize : sectorSize_;
    uint64_t done = 0;
    for (uint32_t sector : chains_[index]) {
        uint32_t part = static_cast<uint32_t>(std::min<uint64_t>(unit, entry.Size - done));
        std::span<const uint8_t> bytes;
        if (mini) {
            // Mini sectors count from the start of the mini stream with no header before them, so
            // there is no + 1 here as there is in Sector().
            uint64_t offset = static_cast<uint64_t>(sector) * kMiniSectorSize;
            // Chain rounds the mini stream up to whole mini sectors, so the last one may be partly
            // absent and its bytes are checked here.
            if (offset + part > miniStream_.size())
                Fail(Format("mini sector %u of stream %s lies beyond the mini stream (%zu bytes)", sector,
                            NameOf(entry).c_str(), miniStream_.size()));
            bytes = std::span<const uint8_t>(miniStream_.data() + offset, part);
        } else {
            bytes = Sector(sector, part);
        }
        // Neighbouring sectors are joined into one span: with 512-byte sectors, 7, 8, 9 and 20
        // give a piece of 1536 bytes and one of up to 512.
        if (!pieces.empty() && pieces.back().data() + pieces.back().size() == bytes.data())
            pieces.back() = std::span<const uint8_t>(pieces.back().data(), pieces.back().size() + part);
        else
            pieces.push_back(bytes);
        done += part;
    }
    return pieces;
}

}  // namespace ov
