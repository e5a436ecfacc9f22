// Generated sequences of table commands on a table made in the editor (typing, Enter in a cell,
// alignment and indents, merging and splitting cells, rows and columns inserted and deleted,
// borders, a selection across a cell's lines deleted, copying and pasting within and across
// cells), each saved as RTF and read back: the canonical dump of what reads back is the
// document as RTF holds it, and the table stays closed on every side. The table commands' fuzz
// target runs the same steps from its own bytes.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "platform/qt/fake_common_dialogs.h"
#include "tests/engine/editor/editor_test_support.h"
#include "tests/engine/editor/table_sequences.h"

namespace ov {
namespace {

TEST(TableRoundTrip, GeneratedTableCommandsReadBackAsRtfHoldsThem)
{
    // Questions the editor might ask are answered no: nothing waits for a person.
    TFakeCommonDialogs cancel;
    TDialogAnswer no;
    no.Accepted = false;
    cancel.AnswerTheRest(no);
    const TDialogsOverride useCancel(cancel);
    std::mt19937 random(117);
    for (int sequence = 0; sequence < 60; ++sequence) {
        SCOPED_TRACE(sequence);
        std::vector<uint8_t> bytes(96);
        for (uint8_t& b : bytes) b = uint8_t(random());
        auto ed = test::ShownEditor(700, 500);
        fuzz::Bytes in(bytes.data(), bytes.size());
        std::string steps, problems;
        fuzz::RunTableSequence(*ed, in, 12, &steps, &problems);
        const std::string failure = problems + fuzz::CheckRtfRoundTrip(*ed);
        ASSERT_EQ(failure, "") << steps;
    }
}

}  // namespace
}  // namespace ov
