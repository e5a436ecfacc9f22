// TMD4: the MD4 message digest, the identity of a picture in the drawing group's store.
#pragma once
#include <array>
#include <cstdint>
#include <span>

namespace ov::xls {

using TMD4Digest = std::array<uint8_t, 16>;

// Incremental MD4: Update any number of times, then Final once (Final resets the state).
class TMD4 {
public:
    TMD4() { Init(); }
    void Init();
    void Update(std::span<const uint8_t> data);
    TMD4Digest Final();
    static TMD4Digest Digest(std::span<const uint8_t> data);

private:
    void Transform(const uint8_t* block);

    uint32_t state_[4];
    uint64_t length_ = 0;  // bytes hashed so far
    uint8_t buffer_[64];
};

}  // namespace ov::xls
