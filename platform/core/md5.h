// TMD5: the MD5 message digest (keys of encrypted workbooks, identifiers of stored pictures).
#pragma once
#include <array>
#include <cstdint>
#include <span>

namespace ov {

using TMD5Digest = std::array<uint8_t, 16>;

// Incremental MD5: Update any number of times, then Final once (Final resets the state).
class TMD5 {
public:
    TMD5() { Init(); }
    void Init();
    void Update(std::span<const uint8_t> data);
    TMD5Digest Final();
    static TMD5Digest Digest(std::span<const uint8_t> data);

private:
    void Transform(const uint8_t* block);

    uint32_t state_[4];
    uint64_t length_ = 0;  // bytes hashed so far
    uint8_t buffer_[64];
};

}  // namespace ov
