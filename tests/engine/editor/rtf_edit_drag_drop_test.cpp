// Text dragged with the mouse within an editor and between two editors: the drop handlers are
// given the editor the drag started in, as the window's drag events take it from the drag.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QTest>

#include <string>

#include "engine/model/data_cursor.h"
#include "engine/model/paragraph.h"
#include "engine/model/text_block.h"
#include "tests/engine/editor/editor_input_support.h"

namespace ov {
namespace {

using namespace test::input;

// Paragraph types of the body from the top, one letter each: t table, r row, c cell, p text.
std::string Structure(TWPCustomRtfEdit& ed)
{
    // The walk goes parent first, then children, so a cell's letter comes just before the letters
    // of its own paragraphs: a 2 x 2 table between two lines of text reads "ptrcpcprcpcpp". Table
    // and row are tested before IsCell; whatever is none of the three counts as text, and an empty
    // body gives an empty string.
    std::string out;
    for (TParagraph* p = ed.Memo().BodyText()->PeekFirstPar(); p; p = p->NextInTree())
        out += p->ParagraphType() == wpptTable ? 't' : p->ParagraphType() == wpptRow ? 'r' : p->IsCell() ? 'c' : 'p';
    return out;
}

TEST(RtfEditDragDrop, AWordMovedWithinAnEditorTakesOneSpaceAlong)
{
    // Positions count in the text before the move: "beta" is 6 to 9, "gamma" starts at 11, "delta"
    // at 17, and 22 is the end. A drop at 19 splits "delta" after "de", so no space travels and
    // both spaces around the old "beta" stay behind, giving "alpha  gamma debetalta".
    struct Case {
        int32_t dropAt;
        const char16_t* expected;
    } cases[] = {
        {17, u"alpha gamma beta delta"},    // at the start of a word: "beta " goes
        {16, u"alpha gamma beta delta"},    // at the end of a word: " beta" goes
        {22, u"alpha gamma delta beta"},    // at the end of the text
        {19, u"alpha  gamma debetalta"},    // inside a word: only the word
        {0, u"beta alpha gamma delta"},     // at the start of the text
    };
    for (const Case& c : cases) {
        auto ed = EditorWith("alpha beta gamma delta");
        const std::string before = Dump(*ed);
        // The point is measured while the text is still whole, so dropAt keeps its meaning: 17 is
        // the place before "delta" even though "beta" leaves from in front of it.
        const QPoint at = PointOf(*ed, c.dropAt);
        ed->SelectRange(6, 4, false);
        // The mime data stays empty: with an editor given as the source, the dropped text comes
        // from that editor's selection.
        QMimeData none;
        EXPECT_TRUE(ed->DragDrop(ed.get(), none, at.x(), at.y())) << c.dropAt;
        EXPECT_EQ(Text(*ed), c.expected) << c.dropAt;
        // The moved words are selected at their new place.
        std::u16string selected = ed->SelText();
        // Searched for, not compared, because the space that travels along may be selected with
        // the word, before or after it.
        EXPECT_NE(selected.find(u"beta"), std::u16string::npos) << c.dropAt;
        UndoAll(*ed);
        // The dump is compared as well as the text, so an undo that brings back the words but not
        // the rest of the document's state fails here.
        EXPECT_EQ(Dump(*ed), before) << c.dropAt;
    }
    // A drop onto the selection itself changes nothing.
    auto ed = EditorWith("alpha beta gamma delta");
    // Position 8 lies inside the selected range 6 to 10, between "be" and "ta".
    const QPoint inside = PointOf(*ed, 8);
    ed->SelectRange(6, 4, false);
    QMimeData none;
    EXPECT_FALSE(ed->DragDrop(ed.get(), none, inside.x(), inside.y()));
    EXPECT_EQ(Text(*ed), u"alpha beta gamma delta");
    SaveShot(*ed, "editor_drag_within.png");
}

TEST(RtfEditDragDrop, TextFromAnotherEditorIsCopiedOrMovedWhenTheSourceAlwaysDeletes)
{
    // By default a drop from another editor copies and the source keeps its text; the option turns
    // the same drop into a move.
    for (const bool alwaysDelete : {false, true}) {
        auto source = EditorWith("one two three");
        auto target = EditorWith("left right");
        const std::string sourceBefore = Dump(*source), targetBefore = Dump(*target);
        // The option is read from the editor the text leaves, so it is set on the source and not
        // on the target.
        if (alwaysDelete) source->ClipboardOptions |= OptionBit(wpcoAlwaysDeleteInDragSource);
        // Position 5 is just before "right". The bare word there would give "left tworight"; the
        // expected "left two right" shows that a space is put in, and after a move the source
        // closes up to "one three", not "one  three".
        const QPoint at = PointOf(*target, 5);
        source->SelectRange(4, 3, false);
        bool modifiedOnDrop = false;
        // Cleared first, so that the flag seen in the handler and the one seen after the drop both
        // tell of this drop alone.
        target->SetModified(false);
        target->BeforeDropText = [&](TWPCustomRtfEdit& dest, int32_t, int32_t, TParagraph*, int32_t,
                                     TWPCustomRtfEdit* from, bool&) {
            // Read inside the handler because the order is what matters: it must run before the
            // target changes, and after the drop the flag is true in any case.
            modifiedOnDrop = dest.GetModified();
            EXPECT_EQ(from, source.get());
        };
        QMimeData none;
        ASSERT_TRUE(target->DragDrop(source.get(), none, at.x(), at.y())) << alwaysDelete;
        EXPECT_FALSE(modifiedOnDrop);
        EXPECT_TRUE(target->GetModified());
        EXPECT_EQ(Text(*target), u"left two right") << alwaysDelete;
        EXPECT_EQ(Text(*source), alwaysDelete ? u"one three" : u"one two three") << alwaysDelete;
        if (alwaysDelete) SaveShot(*source, "editor_drag_source_after_move.png");
        // Each editor keeps its own undo steps, so a move between two editors has to be taken back
        // in both.
        UndoAll(*target);
        UndoAll(*source);
        EXPECT_EQ(Dump(*target), targetBefore);
        EXPECT_EQ(Dump(*source), sourceBefore);
    }
}

TEST(RtfEditDragDrop, ReadOnlyOrProtectedTextTakesNoDrop)
{
    auto source = EditorWith("one two three");
    // With this option a successful drop would cut "two" from the source, so the source's text at
    // the end also shows whether a refused drop removed anything.
    source->ClipboardOptions |= OptionBit(wpcoAlwaysDeleteInDragSource);
    auto target = EditorWith("Ala ma kota");
    const std::string before = Dump(*target);
    // In "Ala ma kota" position 7 is the start of "kota", outside the protected range 0 to 2, and
    // position 1 is inside "Ala".
    const QPoint atKota = PointOf(*target, 7), inAla = PointOf(*target, 1);
    source->SelectRange(4, 3, false);
    QMimeData none;
    target->SetReadonly(true);
    EXPECT_FALSE(target->DragOver(source.get(), none, atKota.x(), atKota.y()));
    EXPECT_FALSE(target->DragDrop(source.get(), none, atKota.x(), atKota.y()));
    // Made writable again so that the next refusals come from the protection and not from the
    // read-only state.
    target->SetReadonly(false);
    target->Memo().ProtectedProp = ProtectBit(wpprotect::ppCheckAllText);
    target->Memo().OnCheckProtection = [](TWPRTFEngineBasis&, TParagraph*, int32_t pos, TWPProtectedMode& mode, bool) {
        if (pos >= 0 && pos < 3) mode = wpprot::All;  // "Ala" is protected
    };
    EXPECT_FALSE(target->DragOver(source.get(), none, inAla.x(), inAla.y()));
    EXPECT_FALSE(target->DragDrop(source.get(), none, inAla.x(), inAla.y()));
    EXPECT_EQ(Dump(*target), before);
    EXPECT_FALSE(target->GetModified());
    // Nothing left the source either.
    EXPECT_EQ(Text(*source), u"one two three");
    // Under wpcoNoInternalDragAndDrop no editor's text is taken.
    target->Memo().OnCheckProtection = nullptr;
    // Set on the receiving editor, while the source keeps its own options. The point is the one
    // before "kota", which the protection did not cover.
    target->ClipboardOptions |= OptionBit(wpcoNoInternalDragAndDrop);
    EXPECT_FALSE(target->DragDrop(source.get(), none, atKota.x(), atKota.y()));
    EXPECT_EQ(Dump(*target), before);
}

TEST(RtfEditDragDrop, AWholeTableDraggedMovesBelowTheText)
{
    // The two ways of selecting reach the drop differently, as marked cells or as a text range
    // from A1 to B2, and both must move the table as a whole.
    for (const bool bySelectedCells : {false, true}) {
        auto ed = test::ShownEditor(700, 500);
        ed->LoadFromString("{\\rtf1\\ansi before\\par "
                           "\\trowd\\cellx2000\\cellx4000\\intbl A1\\cell B1\\cell\\row "
                           "\\trowd\\cellx2000\\cellx4000\\intbl A2\\cell B2\\cell\\row "
                           "\\pard after}",
                           "RTF", true);
        ed->Memo().EditOptions |= OptionBit(wpActivateUndo);
        test::Settle();
        const std::string before = Dump(*ed);
        ASSERT_EQ(Structure(*ed), "ptrcpcprcpcpp");
        // Starts at the top and follows the tree to its last paragraph, which is the line "after";
        // its end gives the drop point below the table.
        TParagraph* after = ed->Memo().BodyText()->PeekFirstPar();
        while (after->NextInTree()) after = after->NextInTree();
        ed->TextCursor().MoveToParagraph(after, after->CharCount());
        int32_t x = 0, y = 0, w = 0, h = 0;
        ed->Memo().GetCaretRect(x, y, w, h);
        const QPoint atEnd(x + 1, y + h / 2);
        // The paragraph following "before" in tree order is the table itself, the first "t" in the
        // structure checked above.
        TParagraph* table = ed->Memo().BodyText()->PeekFirstPar()->NextInTree();
        if (bySelectedCells) {
            // Every cell selected, as clicks in the rows' selection area leave them.
            for (TParagraph* row = table->FirstChild(); row; row = row->Next())
                for (TParagraph* cell = row->FirstChild(); cell; cell = cell->Next()) ed->SelectCell(cell, true);
            ASSERT_TRUE(ed->TextCursor().GetTableSelectionFlags() & 8);
        } else {
            // The table's text selected from its first to its last character.
            TParagraph* first = table;
            while (first->FirstChild()) first = first->FirstChild();
            // The tree predecessor of "after" is the deepest last paragraph of the table, B2's
            // text. SetSelection takes the start paragraph, the start and end positions, then the
            // end paragraph.
            TParagraph* last = after->PrevInTree();
            ed->TextCursor().SetSelection(first, 0, last->CharCount(), last);
        }
        QMimeData none;
        ASSERT_TRUE(ed->DragDrop(ed.get(), none, atEnd.x(), atEnd.y())) << bySelectedCells;
        // "pp" at the front means that "before" and "after" now both stand ahead of the table. The
        // table's own letters are searched for separately, so paragraphs that follow it are left
        // open.
        EXPECT_EQ(Structure(*ed).substr(0, 2), "pp") << Structure(*ed);
        EXPECT_NE(Structure(*ed).find("trcpcprcpcp"), std::string::npos) << Structure(*ed);
        const std::string text = Utf8Text(*ed);
        EXPECT_LT(text.find("after"), text.find("A1")) << text;
        EXPECT_LT(text.find("A1"), text.find("B2")) << text;
        SaveShot(*ed, "editor_drag_table.png");
        UndoAll(*ed);
        EXPECT_EQ(Dump(*ed), before) << bySelectedCells;
    }
}

// A body "alpha beta gamma" under the header "head words here" and above the footer "foot note".
std::unique_ptr<TWPCustomRtfEdit> EditorWithHeaderAndFooter()
{
    auto ed = test::ShownEditor(700, 500);
    EXPECT_TRUE(ed->LoadFromString("{\\rtf1\\ansi {\\header head words here\\par}{\\footer foot note\\par}"
                                   "alpha beta gamma\\par}",
                                   "RTF", true));
    ed->Memo().EditOptions |= OptionBit(wpActivateUndo);
    // Without this option a drop from the body into the header is refused, as the NoOption case
    // below checks.
    ed->Memo().EditOptionsEx |= OptionBit(wpAllowDrawDropBetweenTextBlocks);
    test::Settle();
    return ed;
}

std::u16string BlockText(TWPRTFDataBlock* block)
{
    // Paragraphs are joined with nothing between them, so an empty one doesn't show in the result;
    // a null block gives an empty string.
    std::u16string out;
    for (TParagraph* p = block ? block->PeekFirstPar() : nullptr; p; p = p->NextInTree()) out += p->Text();
    return out;
}

// The window point just right of where the caret stands before a character of the first
// paragraph of a header, footer or the body.
QPoint PointInBlock(TWPCustomRtfEdit& ed, TWPRTFDataBlock* block, int32_t pos)
{
    // Asks for the character's rectangle and leaves the cursor where it is, so it can be called
    // while a selection is waiting to be dragged.
    int32_t x = 0, y = 0, w = 0, h = 0;
    EXPECT_TRUE(ed.GetCharRect(block->PeekFirstPar(), pos, x, y, w, h, true));
    return QPoint(x + 1, y + h / 2);
}

TEST(RtfEditDragDrop, TextMovesAndCopiesIntoTheHeaderOrFooterAndBack)
{
    // Position 5 is before "words" or "note", and here the bare word travels: "head " + "beta" +
    // "words here". A move therefore leaves both spaces in the body, "alpha  gamma", while a copy
    // leaves the body as it was.
    struct Case {
        bool header;
        bool copy;
        const char16_t* expectedBlock;
        const char16_t* expectedBody;
    } cases[] = {
        {true, false, u"head betawords here", u"alpha  gamma"},
        {true, true, u"head betawords here", u"alpha beta gamma"},
        {false, false, u"foot betanote", u"alpha  gamma"},
        {false, true, u"foot betanote", u"alpha beta gamma"},
    };
    for (const Case& c : cases) {
        auto ed = EditorWithHeaderAndFooter();
        // The first argument picks the block, 1 for the header and 2 for the footer.
        TWPRTFDataBlock* block = ed->Memo().GetPageBlock(c.header ? 1 : 2, 0);
        ASSERT_TRUE(block) << c.header;
        const std::string before = Dump(*ed);
        const std::u16string blockBefore = BlockText(block);
        const QPoint into = PointInBlock(*ed, block, 5);
        QMimeData none;
        // The first round drops and undoes, the second drops again and keeps the result, which
        // proves that the undo left a usable document and gives the way back its starting state.
        for (int round = 0; round < 2; ++round) {
            ed->SelectRange(6, 4, false);
            EXPECT_TRUE(ed->DragOver(ed.get(), none, into.x(), into.y())) << c.header;
            ASSERT_TRUE(ed->DragDrop(ed.get(), none, into.x(), into.y(), c.copy)) << c.header << c.copy;
            EXPECT_EQ(BlockText(block), c.expectedBlock) << c.header << c.copy;
            EXPECT_EQ(Text(*ed), c.expectedBody) << c.header << c.copy;
            // The dropped words are selected in the block they went to.
            EXPECT_EQ(ed->FindActiveText(), block);
            EXPECT_EQ(ed->SelText(), u"beta");
            // Leaves the second drop in place, with "beta" still selected in the header or footer.
            if (round == 1) break;
            // One step takes the drop back in both blocks.
            ed->Undo();
            test::Settle();
            EXPECT_EQ(Dump(*ed), before) << c.header << c.copy;
            EXPECT_EQ(BlockText(block), blockBefore);
        }
        if (c.header && !c.copy) SaveShot(*ed, "editor_drag_into_header.png");
        const std::string afterFirst = Dump(*ed);
        // And back from the block into the body, before "gamma".
        TWPRTFDataBlock* body = ed->Memo().BodyText();
        // Looked up because the body differs by case: "gamma" starts at 7 after a move and at 11
        // after a copy.
        const QPoint back = PointInBlock(*ed, body, int32_t(body->PeekFirstPar()->Text().find(u"gamma")));
        // Nothing is selected anew: what is dragged is the selection the last drop left in the
        // block, so the steps between must not disturb it.
        ASSERT_TRUE(ed->DragDrop(ed.get(), none, back.x(), back.y(), c.copy)) << c.header << c.copy;
        EXPECT_EQ(ed->FindActiveText(), ed->Memo().BodyText());
        // A move back empties the block of "beta" again and restores its first text; a copy leaves
        // the word in both places.
        EXPECT_EQ(BlockText(block), c.copy ? c.expectedBlock : blockBefore) << c.header << c.copy;
        const std::u16string bodyText = Text(*ed);
        EXPECT_NE(bodyText.find(u"betagamma"), std::u16string::npos) << Utf16ToUtf8(bodyText);
        if (c.header && !c.copy) SaveShot(*ed, "editor_drag_back_from_header.png");
        ed->Undo();
        test::Settle();
        // One step takes back just the return trip, and "beta" is still in the header or footer;
        // the undo of everything follows.
        EXPECT_EQ(Dump(*ed), afterFirst) << c.header << c.copy;
        UndoAll(*ed);
        EXPECT_EQ(Dump(*ed), before) << c.header << c.copy;
    }
}

TEST(RtfEditClipboard, CopyAndPasteInAHeaderOrFooterTakeThatBlocksText)
{
    for (const bool header : {true, false}) {
        SCOPED_TRACE(header ? "header" : "footer");
        auto ed = EditorWithHeaderAndFooter();
        TWPRTFDataBlock* block = ed->Memo().GetPageBlock(header ? 1 : 2, 0);
        ASSERT_TRUE(block);
        const std::string before = Dump(*ed);
        // In page layout the cursor edits the header while the engine shows the body.
        TWPRTFDataCursor& c = ed->TextCursor();
        c.SetActiveBlock(block);
        ASSERT_EQ(ed->FindActiveText(), block);
        // The cursor's block and the engine's active text now differ, so a copy or paste that went
        // by the engine's would take the body's text and fail below.
        ASSERT_NE(ed->Memo().ActiveText(), block);
        TParagraph* par = block->PeekFirstPar();
        c.SetSelection(par, 0, 4, par);
        Key(*ed, Qt::Key_C, Qt::ControlModifier);
        const QString copied = QGuiApplication::clipboard()->text();
        EXPECT_TRUE(copied.startsWith(header ? "head" : "foot")) << copied.toStdString();
        EXPECT_FALSE(copied.contains("alpha")) << copied.toStdString();
        // The selection is dropped and the caret put at the end, so the paste adds to the text and
        // replaces nothing: "head words here" + "head".
        c.HideSelection();
        c.MoveToParagraph(par, par->CharCount());
        Key(*ed, Qt::Key_V, Qt::ControlModifier);
        test::Settle();
        EXPECT_EQ(BlockText(block), header ? u"head words herehead" : u"foot notefoot");
        EXPECT_EQ(Text(*ed), u"alpha beta gamma");
        UndoAll(*ed);
        EXPECT_EQ(Dump(*ed), before);
    }
}

TEST(RtfEditDragDrop, AHeaderTakesNoDropWithoutTheOptionReadOnlyOrOntoProtectedText)
{
    // The last two: the document refuses the cursor the header; refused only once the text has
    // left (and without undo), the text comes back where it was.
    enum Refusal { NoOption, ReadOnlyBlock, Protected, BlockRefused, LateRefusalNoUndo };
    for (Refusal r : {NoOption, ReadOnlyBlock, Protected, BlockRefused, LateRefusalNoUndo}) {
        auto ed = EditorWithHeaderAndFooter();
        TWPRTFDataBlock* header = ed->Memo().GetPageBlock(1, 0);
        ASSERT_TRUE(header);
        const QPoint into = PointInBlock(*ed, header, 5);
        if (r == NoOption) ed->Memo().EditOptionsEx &= ~OptionBit(wpAllowDrawDropBetweenTextBlocks);
        if (r == ReadOnlyBlock) header->Readonly = true;
        if (r == Protected) {
            ed->Memo().ProtectedProp = ProtectBit(wpprotect::ppCheckAllText);
            ed->Memo().OnCheckProtection = [header](TWPRTFEngineBasis&, TParagraph* par, int32_t,
                                                    TWPProtectedMode& mode, bool) {
                // Protects by the owning block, not by position, so the body the text comes from
                // stays free.
                if (par && par->Owner() == header) mode = wpprot::All;
            };
        }
        const bool refused = r == BlockRefused || r == LateRefusalNoUndo;
        int asked = 0;
        if (refused) {
            ed->RTFData()->OnChangeActiveBlock = [&](TWPRTFDataBlock*, TWPRTFDataBlock*, bool& allowed) {
                // BlockRefused answers no each time. LateRefusalNoUndo raises the count at each
                // question and answers yes just to the first, so the refusal falls in the middle
                // of the drop.
                allowed = r == LateRefusalNoUndo && ++asked == 1;
            };
        }
        // With undo off the drop can't be rolled back through the undo steps, so the text has to
        // be put back by other means.
        if (r == LateRefusalNoUndo) ed->Memo().EditOptions &= ~OptionBit(wpActivateUndo);
        const std::string before = Dump(*ed);
        ed->SelectRange(6, 4, false);
        QMimeData none;
        // In the last two cases the drag over the header is still accepted, since the document's
        // refusal only shows at the drop; the first three are turned down already here.
        EXPECT_EQ(ed->DragOver(ed.get(), none, into.x(), into.y()), refused) << r;
        EXPECT_FALSE(ed->DragDrop(ed.get(), none, into.x(), into.y())) << r;
        EXPECT_EQ(Text(*ed), u"alpha beta gamma") << r;
        EXPECT_EQ(Dump(*ed), before) << r;
        EXPECT_EQ(ed->FindActiveText(), ed->Memo().BodyText()) << r;
        // In the late case the text has really left and come back, so the modified flag is left
        // open there.
        if (r != LateRefusalNoUndo) {
            EXPECT_FALSE(ed->GetModified()) << r;
        }
    }
}

TEST(RtfEditDragDrop, DraggedTextHeldAtTheEdgeScrollsTheView)
{
    std::string text;
    for (int i = 0; i < 80; ++i) text += (i ? "|line " : "line ") + std::to_string(i);
    auto ed = EditorWith(text);
    // Short against the waits of 200 and 150 below, so that several repeats fit into each.
    ed->AutoScrollInterval = 20;
    ed->SelectRange(0, 4, false);
    QMimeData none;
    const int32_t w = ed->viewport()->width(), h = ed->viewport()->height();
    struct Case {
        QPoint at;
        bool scrolls;
    } cases[] = {{QPoint(w / 2, h - 2), true}, {QPoint(w / 2, h / 2), false}};
    // The order counts: the drag in the middle comes while the view is still scrolling from the
    // edge, so it must also stop that.
    for (const Case& c : cases) {
        const int32_t top = ed->TopOffset();
        EXPECT_TRUE(ed->DragOver(ed.get(), none, c.at.x(), c.at.y()));
        test::Settle();
        // Read after the drag's own scroll and before the wait, to tell the step made at once from
        // the repeats made while the mouse rests.
        const int32_t moved = ed->TopOffset();
        EXPECT_EQ(moved > top, c.scrolls) << c.at.y();
        // Resting there, the view goes on scrolling only at the edge.
        QTest::qWait(200);
        test::Settle();
        EXPECT_EQ(ed->TopOffset() > moved, c.scrolls) << c.at.y();
    }
    // Held at the top edge it scrolls back.
    const int32_t low = ed->TopOffset();
    EXPECT_TRUE(ed->DragOver(ed.get(), none, w / 2, 0));
    test::Settle();
    EXPECT_LT(ed->TopOffset(), low);
    // A drop ends it.
    EXPECT_TRUE(ed->DragOver(ed.get(), none, w / 2, h - 2));
    test::Settle();
    QMimeData outside;
    // A drop with no source editor takes its text from the mime data, so this one is filled.
    outside.setText(QStringLiteral("x"));
    EXPECT_TRUE(ed->DragDrop(nullptr, outside, w / 2, h / 2));
    test::Settle();
    // Read after the drop, which may itself move the view; from here on the view has to stand
    // still.
    const int32_t left = ed->TopOffset();
    QTest::qWait(150);
    test::Settle();
    EXPECT_EQ(ed->TopOffset(), left);
    // Without auto-scroll the edge is a place like any other.
    ed->Memo().EditOptions |= OptionBit(wpNoAutoScroll);
    const int32_t still = ed->TopOffset();
    // The answer is not checked, because a drop may well be allowed here; what counts is that the
    // view stays.
    ed->DragOver(ed.get(), none, w / 2, h - 2);
    test::Settle();
    EXPECT_EQ(ed->TopOffset(), still);
}

}  // namespace
}  // namespace ov
