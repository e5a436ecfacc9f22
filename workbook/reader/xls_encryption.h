// Encrypted workbooks: the FILEPASS decision, RC4 key derivation and the running decryption.
#pragma once
#include "workbook/reader/rc4.h"
#include "workbook/reader/xls_stream.h"

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace ov::xls {

// Length of the RC4 FILEPASS data: type, two version words, salt, verifier and its hash.
constexpr int32_t FILEPASS_RC4_LENGTH = 54;
// Encrypted streams are rekeyed every this many bytes, counted from the stream's start.
constexpr int64_t XLS_RC4_BLOCK_SIZE = 1024;

enum TFilePassKind {
    fpkXor,  // XOR obfuscation (every BIFF5 FILEPASS, type 0 in BIFF8)
    fpkRC4,  // 40-bit RC4 with MD5 key derivation, version 1.1: what we decrypt
    fpkRC4CryptoAPI,  // RC4 through the CryptoAPI (type 1, another version)
    fpkUnknown,  // any other type word
};

// Classifies FILEPASS data; BIFF5 and older have only XOR obfuscation.
TFilePassKind GetFilePassKind(std::span<const uint8_t> filePass, TExcelVersion version);

// Key stream of an RC4-encrypted stream. Positions are stream offsets: the key stream is
// rebuilt whenever a read does not continue where the previous one ended, so seeks are safe.
class TXLSDecryptor {
public:
    // Derives the base key from the password (its first 31 characters) and the FILEPASS
    // salt, and checks it against the encrypted verifier. filePass must hold 54 bytes.
    bool CheckPassword(std::span<const uint8_t> filePass, std::u16string_view password);
    // Rekeys the RC4 state for a block of 1024 bytes.
    void MakeBlockKey(uint32_t block);
    // Advances the key stream over count bytes starting at offset without decrypting.
    void SkipKeyStream(int64_t offset, int64_t count);
    // XORs count bytes that start at stream offset start with the key stream (decrypts and
    // encrypts alike).
    void Decrypt(uint8_t* buffer, int64_t count, int64_t start);

private:
    void MoveTo(int64_t offset);

    std::array<uint8_t, 5> baseKey_ {};
    TRC4State rc4_;
    int64_t block_ = -1;  // block the RC4 state is keyed for; -1 none
    int64_t keyOffset_ = 0;  // stream offset the key stream stands at
};

// Asked for the password; leaves it empty to give up.
using TPasswordEvent = std::function<void(std::u16string& password)>;

// The password a workbook is encrypted with when it was given only a password to modify, not
// one to open: a reader tries it before asking anyone.
inline constexpr char16_t kDefaultXLSPassword[] = u"VelvetSweatshop";

// What the reader does on meeting FILEPASS: refuses what it cannot decrypt
// (EXLSUnsupportedEncryption), asks for the password (EXLSPasswordError when there is no
// one to ask, none is given, or it is wrong) and switches the stream to decrypting.
void StartFilePassDecryption(TXLSStream& stream, std::span<const uint8_t> filePass, TExcelVersion version,
                             const TPasswordEvent& onPassword);

// The whole record sequence of a stream just opened (version as OpenRead gave it), decrypted
// for a reader that knows no encryption: every header and every byte at the position it had,
// so that the stream offsets records hold (sheet positions, index and string-table offsets)
// stay right; the FILEPASS record becomes a record of the same length with the id standIn and
// zero data. The password is asked through onPassword at the FILEPASS record as in a read, with
// its failures (EXLSPasswordError, EXLSUnsupportedEncryption), and a record running past the end
// of the stream fails as in a read. A stream without FILEPASS comes back as it is.
std::vector<uint8_t> DecryptedRecords(TXLSStream& stream, TExcelVersion version, const TPasswordEvent& onPassword,
                                      uint16_t standIn);

}  // namespace ov::xls
