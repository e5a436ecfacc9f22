// Fuzz target: RTF picture data of any kind and any claimed sizes either loads into an image
// or is refused, never worse; what loads writes itself back as RTF.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "engine/model/image_object.h"
#include "platform/core/exception.h"

namespace {

class NullOutput : public ov::IWPRTFOutput {
public:
    bool WriteString(std::string_view) override { return true; }
    bool WriteInteger(int32_t) override { return true; }
    bool WriteBinaryBytes(std::string_view, bool) override { return true; }
    bool EmbedsLinkedImages() const override { return false; }
};

int32_t Take(const uint8_t*& data, size_t& size)
{
    int32_t v = 0;
    size_t n = size < 4 ? size : 4;
    std::memcpy(&v, data, n);
    data += n;
    size -= n;
    return v;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ov::TWPReadPictData pict;
    pict.Kind = ov::TWPReadPictData::TKind(size > 0 ? data[0] % 7 : 0);
    if (size > 0) {
        ++data;
        --size;
    }
    pict.PicW = Take(data, size) % 70000;
    pict.PicH = Take(data, size) % 70000;
    pict.GoalW = Take(data, size) % 100000;
    pict.GoalH = Take(data, size) % 100000;
    pict.CropL = Take(data, size) % 100000;
    pict.BitsPerPixel = Take(data, size) % 40;
    pict.WidthBytes = Take(data, size) % 100000;
    pict.MapMode = Take(data, size) % 10;
    pict.Data.assign(reinterpret_cast<const char*>(data), size);
    ov::TWPOImage image(nullptr);
    if (image.LoadFromRTFData(pict) && image.Graphic()) {
        NullOutput out;
        try {
            image.WriteRTF(out, nullptr, false, 0);
        } catch (const ov::Exception&) {
            // A picture whose body turns out damaged when it is decoded: a clear failure.
        }
    }
    return 0;
}
