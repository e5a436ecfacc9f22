// Encrypted workbooks: the FILEPASS decision, RC4 key derivation and the running decryption.
#include "workbook/reader/xls_encryption.h"

#include "platform/core/md5.h"
#include "workbook/reader/byte_order.h"

#include <algorithm>
#include <vector>

namespace ov::xls {

namespace {

}  // namespace

// Decides whether a FILEPASS record can be decrypted, checks the password and produces the RC4 key
// stream. StartFilePassDecryption classifies the record, asks for a password and hands both to the
// stream; DecryptedRecords triggers this while copying records out. In TXLSDecryptor,
// CheckPassword has to run first, because it fills the base key that MakeBlockKey combines with a
// block number. MoveTo then keeps block_, keyOffset_ and the RC4 state in step for each requested
// position.
TFilePassKind GetFilePassKind(std::span<const uint8_t> filePass, TExcelVersion version)
{
    // Tested before the length, so an older version gives fpkXor even for empty data.
    if (version < xvExcel97) return fpkXor;
    if (filePass.size() < 2) return fpkUnknown;
    switch (Word(filePass, 0)) {
    case 0:
        return fpkXor;
    case 1:
        // Version 1.1 is the plain RC4 header; CryptoAPI headers carry 2.2, 3.2 or 4.2.
        if (filePass.size() >= 6 && Word(filePass, 2) == 1 && Word(filePass, 4) == 1) return fpkRC4;
        return fpkRC4CryptoAPI;
    default:
        return fpkUnknown;
    }
}

bool TXLSDecryptor::CheckPassword(std::span<const uint8_t> filePass, std::u16string_view password)
{
    if (filePass.size() < static_cast<size_t>(FILEPASS_RC4_LENGTH)) return false;
    std::u16string_view used = password.substr(0, std::min<size_t>(password.size(), 31));
    std::vector<uint8_t> utf16le;
    for (char16_t c : used) {
        utf16le.push_back(static_cast<uint8_t>(c));
        utf16le.push_back(static_cast<uint8_t>(c >> 8));
    }
    TMD5Digest h0 = TMD5::Digest(utf16le);
    std::span<const uint8_t> salt = filePass.subspan(6, 16);
    TMD5 md5;
    // Sixteen rounds of 5 hash bytes and 16 salt bytes feed 336 bytes into one digest, of which
    // only the first 5 bytes become the base key.
    for (int i = 0; i < 16; ++i) {
        md5.Update(std::span<const uint8_t>(h0.data(), 5));
        md5.Update(salt);
    }
    TMD5Digest h1 = md5.Final();
    std::copy_n(h1.begin(), 5, baseKey_.begin());

    uint8_t verifier[32];
    std::copy_n(filePass.begin() + 22, 32, verifier);
    MakeBlockKey(0);
    // The verifier and its hash lie on one continuous key stream of block 0, so they are decrypted
    // in a single call; rekeying between them would garble the hash.
    RC4Crypt(verifier, 32, rc4_);
    // With -1 the next MoveTo finds no matching block and rekeys, even at offset 0.
    block_ = -1;  // the verifier's key stream is not the workbook stream's
    TMD5Digest check = TMD5::Digest(std::span<const uint8_t>(verifier, 16));
    return std::equal(check.begin(), check.end(), verifier + 16);
}

void TXLSDecryptor::MakeBlockKey(uint32_t block)
{
    uint8_t material[9];
    std::copy(baseKey_.begin(), baseKey_.end(), material);
    // The block number follows the five key bytes, low byte first: block 258 appends 02 01 00 00.
    for (int i = 0; i < 4; ++i) material[5 + i] = static_cast<uint8_t>(block >> (8 * i));
    TMD5Digest key = TMD5::Digest(material);
    RC4Init(key.data(), static_cast<int32_t>(key.size()), rc4_);
    block_ = block;
    keyOffset_ = static_cast<int64_t>(block) * XLS_RC4_BLOCK_SIZE;
}

// RC4 cannot run backwards, so an earlier offset in the same block restarts that block, while a
// later one is reached by discarding the gap. From 1030, moving to 1040 discards 10 bytes; moving
// to 2100 keys block 2 at 2048 and discards 52.
void TXLSDecryptor::MoveTo(int64_t offset)
{
    int64_t block = offset / XLS_RC4_BLOCK_SIZE;
    if (block != block_ || offset < keyOffset_) MakeBlockKey(static_cast<uint32_t>(block));
    RC4Crypt(nullptr, offset - keyOffset_, rc4_);
    keyOffset_ = offset;
}

void TXLSDecryptor::SkipKeyStream(int64_t offset, int64_t count)
{
    // Only the end position matters: blocks lying wholly in between are never generated, as MoveTo
    // keys the target block directly.
    MoveTo(offset + count);
}

void TXLSDecryptor::Decrypt(uint8_t* buffer, int64_t count, int64_t start)
{
    // Each block has its own key; the key stream of a block starts at the block's first byte.
    while (count > 0) {
        MoveTo(start);
        // A part never crosses a block boundary: 100 bytes from offset 1000 are handled as 24
        // under block 0 and 76 under block 1.
        int64_t part = std::min(count, XLS_RC4_BLOCK_SIZE - start % XLS_RC4_BLOCK_SIZE);
        RC4Crypt(buffer, part, rc4_);
        // RC4Crypt has moved the state by this much; keeping the offset equal lets a read that
        // continues here go on without rekeying inside the block.
        keyOffset_ += part;
        buffer += part;
        start += part;
        count -= part;
    }
}

void StartFilePassDecryption(TXLSStream& stream, std::span<const uint8_t> filePass, TExcelVersion version,
                             const TPasswordEvent& onPassword)
{
    switch (GetFilePassKind(filePass, version)) {
    case fpkXor:
        throw EXLSUnsupportedEncryption("File encrypted with non-standard key. French?");
    case fpkRC4CryptoAPI:
        throw EXLSUnsupportedEncryption("Can not read file, unsupported type of encryption (RC4 CryptoAPI).");
    case fpkUnknown:
        throw EXLSUnsupportedEncryption("Can not read file, unknown type of encryption.");
    case fpkRC4:
        break;
    }
    // Checked before the password is requested, so a truncated record fails without asking anyone.
    if (filePass.size() < static_cast<size_t>(FILEPASS_RC4_LENGTH))
        throw EXLSError("FILEPASS record too short: expected 54 bytes, found " + std::to_string(filePass.size()));
    if (!onPassword) throw EXLSPasswordError("File is encrypted. Password required.");
    std::u16string password;
    onPassword(password);
    if (password.empty()) throw EXLSPasswordError("Password is missing.");
    if (!stream.StartDecrypt(filePass, password)) throw EXLSPasswordError("Invalid password");
}

std::vector<uint8_t> DecryptedRecords(TXLSStream& stream, TExcelVersion version, const TPasswordEvent& onPassword,
                                      uint16_t standIn)
{
    std::vector<uint8_t> out;
    out.reserve(static_cast<size_t>(std::max<int64_t>(stream.Size(), 0)));
    auto word = [&out](uint16_t value) {
        out.push_back(static_cast<uint8_t>(value));
        out.push_back(static_cast<uint8_t>(value >> 8));
    };
    // Record by record: the stream itself knows which records and parts of records stay clear.
    TXLSRecord record;
    while (stream.ReadRecord(record, false)) {
        uint16_t id = record.RecId;
        if (id == BIFF_FILEPASS) {
            // The stream has to switch to decrypting before the next ReadRecord, and the salt and
            // verifier are needed here, so the data is zeroed only afterwards.
            StartFilePassDecryption(stream, record.Data, version, onPassword);
            id = standIn;
            std::fill(record.Data.begin(), record.Data.end(), uint8_t(0));
        }
        word(id);
        word(static_cast<uint16_t>(record.Data.size()));
        out.insert(out.end(), record.Data.begin(), record.Data.end());
    }
    // Fewer bytes than a header after the last record: kept as they are.
    uint8_t tail[4];
    const int32_t left = stream.ReadClear(tail, sizeof tail);
    // A negative count from ReadClear adds nothing.
    out.insert(out.end(), tail, tail + std::max(left, 0));
    return out;
}

}  // namespace ov::xls
