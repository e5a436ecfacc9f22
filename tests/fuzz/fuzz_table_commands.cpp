// Fuzz target: a table made in a shown editor as Tabela, Wstaw tabelę makes it, then table
// commands chosen by the bytes (typing, Enter in a cell, alignment and indents, merging and
// splitting cells, rows and columns inserted and deleted, borders, a selection across a cell's
// lines deleted, copies within and across cells). The document saved as RTF reads back to the
// canonical dump of what RTF holds of it, no cell holds a table and the table stays closed on
// every side; anything else ends the run as a finding (its text on stderr). The editor's table
// round-trip test runs the same steps from a fixed seed.
#include <QApplication>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/qt/common_dialogs.h"
#include "platform/qt/fake_common_dialogs.h"
#include "tests/engine/editor/table_sequences.h"
#include "tests/fuzz/editor_fuzz_support.h"
#include "tests/support/fuzz_bytes.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 256) return 0;
    ov::fuzz::EnsureEditorApp();
    // Every question the editor asks itself is cancelled: a modal window would wait for a person.
    ov::TFakeCommonDialogs cancel;
    ov::TDialogAnswer no;
    no.Accepted = false;
    cancel.AnswerTheRest(no);
    const ov::TDialogsOverride useCancel(cancel);
    auto ed = std::make_unique<ov::TWPCustomRtfEdit>();
    ed->resize(700, 500);
    ed->show();
    ov::fuzz::Bytes in(data, size);
    std::string steps, problems;
    ov::fuzz::RunTableSequence(*ed, in, 40, &steps, &problems);
    ov::fuzz::CheckDocument(*ed);
    if (const std::string failure = problems + ov::fuzz::CheckRtfRoundTrip(*ed); !failure.empty()) {
        std::fprintf(stderr, "%s%s\n", steps.c_str(), failure.c_str());
        std::abort();
    }
    return 0;
}
