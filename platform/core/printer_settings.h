// TPrinterSettings: the printer settings a document carries for its printer, as plain values.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace ov {

// What a document stores about the printer it was set up for: the device and form names and
// the common fields of the printer-settings structure, with the rest (display fields and the
// driver's own data) kept as bytes so that nothing is lost.
struct TPrinterSettings {
    std::string DeviceName;  // UTF-8
    uint16_t SpecVersion = 0;
    uint16_t DriverVersion = 0;
    uint32_t Fields = 0;  // which of the fields below are set
    int16_t Orientation = 0;  // 1 portrait, 2 landscape
    int16_t PaperSize = 0;
    int16_t PaperLength = 0;  // tenths of a millimetre
    int16_t PaperWidth = 0;
    int16_t Scale = 0;  // percent
    int16_t Copies = 0;
    int16_t DefaultSource = 0;
    int16_t PrintQuality = 0;
    int16_t Color = 0;
    int16_t Duplex = 0;
    int16_t YResolution = 0;
    int16_t TTOption = 0;
    int16_t Collate = 0;
    std::string FormName;  // UTF-8
    std::vector<uint8_t> Extra;  // the fields after the form name and the driver's data, as stored

    bool operator==(const TPrinterSettings&) const = default;
};

}  // namespace ov
