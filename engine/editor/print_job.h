// TWPPrintJob: the state of an editor's print job - how many BeginPrint calls are open, the
// sheets sent, the recursion guard of PrintPages and the printer's paper list that the page
// set-up matches pages against.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/gfx/geometry.h"

namespace ov {

class TPrinterService;

struct TWPPrintJob {
    int32_t Level = 0;  // open BeginPrint calls; the job is open while above 0
    int32_t Nesting = 0;  // the document's print nesting: up with BeginPrint, down with EndPrint
    bool PageOpen = false;  // a sheet was started and is being filled
    bool DocPagePending = false;  // the job was just opened and no page has been printed yet
    // The printer's document is begun with the job's first sheet, so that a job that prints
    // nothing sends no blank sheet.
    bool DocumentStarted = false;
    uint16_t Options = 0;  // the print options taken when the job opened
    int32_t PagesPrinted = 0;
    bool InPrintPages = false;
    std::string Title;
    // The printer's papers (codes and sizes in twips, in its order), read while not printing
    // for the printer and service named here.
    std::vector<int16_t> PaperCodes;
    std::vector<TSize> PaperSizes;
    std::string PaperListPrinter;
    const TPrinterService* PaperListService = nullptr;
};

}  // namespace ov
