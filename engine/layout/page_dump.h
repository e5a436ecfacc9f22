// A text dump of a block's laid-out pages for tests and diagnostics.
#pragma once

#include <string>

namespace ov {

class TWPRTFDataBlock;
class TWPVirtPage;

// One line per page, placement, image and line record:
//   page 0 nr 0 px 5100x6600 margins 783,600,783,600 first p0 forced 0
//   placement Header 0,300 5100x119
//   image 700,40 300x200 wrap 16
//   line p0.0 y 600 h 119 x 783 w 3534 tx 0 sa 88 ex 0 flags 0x8000 text "Ala ma "
// Paragraphs are named p<index in block>.
std::string DumpBlockPages(TWPRTFDataBlock& block);
std::string DumpPage(const TWPVirtPage& page);

}  // namespace ov
