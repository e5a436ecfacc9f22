// Tests of copying and moving whole paragraph trees in real documents: deep trees cost no
// call stack, a failed copy leaves nothing behind, and chains are appended whole.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "engine/model/data_collection.h"
#include "engine/model/paragraph.h"
#include "engine/model/rtf_props.h"
#include "engine/model/style_collection.h"
#include "engine/model/text_block.h"
#include "platform/core/exception.h"

namespace ov {
namespace {

// A paragraph object whose clones can be made to fail; counts the live ones.
class FragileObj : public TCustomParagraphObj {
public:
    // Clones count too, since CreateSame goes through this constructor: a clone that throws while
    // loading is already in the count and leaves it only when it is destroyed.
    explicit FragileObj(int32_t id) : TCustomParagraphObj(id) { ++live; }
    ~FragileObj() override { --live; }
    void LoadFromString(const std::string&) override
    {
        // The counter is tested before it is lowered: starting from 5, five calls see 5 to 1 and
        // pass, and the sixth sees 0 and throws. A negative start only moves further from 0.
        if (clonesLeft-- == 0) throw Exception("clone refused");
    }
    static inline int live = 0;
    static inline int clonesLeft = -1;  // negative: never refuse

protected:
    std::unique_ptr<TCustomParagraphObj> CreateSame(int32_t id) const override
    {
        return std::make_unique<FragileObj>(id);
    }
};

// Number of nodes on the path of first children, the node itself included.
int FirstChildDepth(const TParagraph* p)
{
    // A loop, so that measuring a very deep tree needs no call stack either. A lone node gives 1
    // and null gives 0.
    int n = 0;
    for (; p; p = p->FirstChild()) ++n;
    return n;
}

// Reads the siblings from the given one onwards, not their children. The bar after each text makes
// empty paragraphs and the end of the list visible, as in "old|a|b|".
std::u16string Texts(const TParagraph* first)
{
    std::u16string out;
    for (const TParagraph* p = first; p; p = p->Next()) out.append(p->Text()).append(u"|");
    return out;
}

TEST(ParagraphCopyTest, DeepTreesCopyMoveAndReadWithoutRecursion)
{
    // Deep enough that the chain moved under the leaf below reaches the model's limit.
    constexpr int kDepth = (kMaxParagraphDepth - 1) / 2;
    TWPRTFDataCollection doc;
    TWPRTFDataBlock* body = doc.BodyBlock();
    TWPRTFStyleElement* quote = doc.Props()->ParStyles().AddStyle("Cytat", kUsedByAll);
    // The indent is set only in the style, and only the top paragraph gets that style, so a leaf
    // that reports 567 has it through all its ancestors.
    quote->TextStyle().SetAttr(WPAT::IndentLeft, 567);
    TParagraph* top = body->AppendPar(true);
    top->AppendText(u"top", 0);
    top->SetStyleID(quote->ID());
    TParagraph* leaf = top;
    // Each step goes one level down, so the path from top to leaf has kDepth + 1 nodes.
    for (int i = 0; i < kDepth; ++i) leaf = leaf->AppendChild(nullptr);
    leaf->AppendText(u"leaf", 0);
    ASSERT_EQ(leaf->GetAttrDef(WPAT::IndentLeft, 0), 567);

    TParagraph* copy = top->CreateCopy(true, true);
    EXPECT_EQ(top->Next(), copy);
    EXPECT_EQ(FirstChildDepth(copy), kDepth + 1);
    EXPECT_EQ(copy->LastDescendant()->Text(), u"leaf");
    EXPECT_EQ(copy->LastDescendant()->GetAttrDef(WPAT::IndentLeft, 0), 567);
    copy->Check();

    // By now top is followed by its copy, so the chain holds two trees. It is linked to no parent
    // until AppendChild takes it below.
    TParagraph* chain = top->CopyChain(true, nullptr);
    EXPECT_EQ(Texts(chain), u"top|top|");
    EXPECT_EQ(FirstChildDepth(chain->Next()), kDepth + 1);
    // Moving the copied chain under the leaf re-homes two deep trees at once.
    leaf->AppendChild(chain);
    // The kDepth + 1 nodes from top to leaf are followed by the same number from the chain's first
    // tree. The second tree is a sibling of the first and adds no depth.
    EXPECT_EQ(FirstChildDepth(top), 2 * kDepth + 2);
    top->Check();

    TWPRTFDataCollection other;
    TWPRTFDataBlock* otherBody = other.BodyBlock();
    TParagraph* foreign = copy->CopyToBlock(otherBody, other.Props());
    otherBody->AppendParagraphAfter(foreign, nullptr);
    EXPECT_EQ(FirstChildDepth(foreign), kDepth + 1);
    EXPECT_EQ(foreign->LastDescendant()->GetAttrDef(WPAT::IndentLeft, 0), 567);
    // The style is looked up by the number the copy carries, in the other document's own
    // collection, which shows that the style came along with the paragraph.
    TWPRTFStyleElement* copied = other.Props()->ParStyles().FindStyleByNumber(foreign->StyleNumber());
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->Name(), "Cytat");
    foreign->Check();

    std::u16string text;
    foreign->GetTreeText(false, false, text);
    EXPECT_EQ(text.substr(0, 5), u"top\r\n");
    // "top" and "leaf" give 3 + 4 characters, and each of the kDepth steps down adds one
    // two-character break, also for the empty paragraphs between. With a depth of 2 that would be
    // 11.
    EXPECT_EQ(text.size(), 3 + 4 + size_t(kDepth) * 2);
    EXPECT_EQ(text.substr(text.size() - 6), u"\r\nleaf");

    // Setting the state on the root reaches the deepest node, and clearing it there clears that
    // node as well.
    foreign->IncludeState(wpps::HasDeleted);
    EXPECT_TRUE(foreign->LastDescendant()->HasOwnState(wpps::HasDeleted));
    EXPECT_TRUE(foreign->ExcludeState(wpps::HasDeleted));
    EXPECT_FALSE(foreign->LastDescendant()->HasOwnState(wpps::HasDeleted));
}

TEST(ParagraphCopyTest, TreeTextSeparatesChildrenAsBefore)
{
    TWPRTFDataCollection doc;
    TWPRTFDataBlock* body = doc.BodyBlock();
    TParagraph* table = body->AppendPar(true);
    table->SetParagraphType(wpptTable);
    TParagraph* row = table->AppendChild(nullptr);
    row->SetParagraphType(wpptRow);
    row->AppendChild(nullptr)->AppendText(u"a", 0);
    row->AppendChild(nullptr)->AppendText(u"b", 0);
    TParagraph* div = body->AppendPar(true);
    div->AppendChild(nullptr)->AppendText(u"c", 0);
    TParagraph* titled = body->AppendPar(true);
    titled->SetParagraphType(wpptP);
    titled->AppendText(u"t", 0);
    titled->AppendChild(nullptr)->AppendText(u"d", 0);
    struct Case {
        TParagraph* par;
        std::u16string text;
    };
    // A node other than a "div" without text of its own puts no break before its first child.
    for (const Case& c : {Case {table, u"a\r\nb"}, Case {div, u"\r\nc"}, Case {titled, u"t\r\nd"}}) {
        // In the table, neither the row nor the first cell starts with a break, so only the second
        // cell brings one: "a", break, "b".
        std::u16string text;
        c.par->GetTreeText(false, false, text);
        EXPECT_EQ(text, c.text);
    }
}

TEST(ParagraphCopyTest, AppendChildTakesAWholeDetachedChain)
{
    TWPRTFDataCollection doc;
    TWPRTFDataBlock* body = doc.BodyBlock();
    TParagraph* parent = body->AppendPar(true);
    parent->AppendChild(nullptr)->AppendText(u"old", 0);
    auto* a = new TParagraph(body, doc.Props());
    a->AppendText(u"a", 0);
    auto* b = new TParagraph(body, doc.Props());
    b->AppendText(u"b", 0);
    b->AppendChild(nullptr)->AppendText(u"b1", 0);
    // Links b behind a while neither has a parent, so a now heads a detached chain of two.
    a->InsertNextPar(b);
    EXPECT_EQ(parent->AppendChild(a), a);
    EXPECT_EQ(Texts(parent->FirstChild()), u"old|a|b|");
    EXPECT_EQ(b->Parent(), parent);
    EXPECT_EQ(b->FirstChild()->Parent(), b);
    parent->Check();

    // A paragraph inside a tree moves alone; its siblings stay where they were.
    TParagraph* other = body->AppendPar(true);
    // Now a has a parent, so unlike in the first call its next sibling b does not come along.
    other->AppendChild(a);
    EXPECT_EQ(Texts(parent->FirstChild()), u"old|b|");
    EXPECT_EQ(Texts(other->FirstChild()), u"a|");
    parent->Check();
    other->Check();
}

TEST(ParagraphCopyTest, AFailedCopyLeavesNothingBehind)
{
    using Copy = std::function<void(TParagraph & top, TWPRTFDataBlock & otherBody, TWPRTFProps & otherProps)>;
    struct Case {
        const char* name;
        Copy copy;
    };
    const Case cases[] = {
        {"CopyChain", [](TParagraph& top, TWPRTFDataBlock&, TWPRTFProps&) { top.CopyChain(true, nullptr); }},
        {"CreateCopy", [](TParagraph& top, TWPRTFDataBlock&, TWPRTFProps&) { top.CreateCopy(true, true); }},
        {"CopyToBlock",
         [](TParagraph& top, TWPRTFDataBlock& otherBody, TWPRTFProps& otherProps) {
             top.CopyToBlock(&otherBody, &otherProps);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TWPRTFDataCollection doc;
        TWPRTFDataBlock* body = doc.BodyBlock();
        TParagraph* top = body->AppendPar(true);
        // One object on top, one on each of three children and one on each grandchild make the 7
        // expected below.
        top->AddParagraphObj(std::make_unique<FragileObj>(1));
        for (int i = 0; i < 3; ++i) {
            TParagraph* child = top->AppendChild(nullptr);
            child->AddParagraphObj(std::make_unique<FragileObj>(1));
            child->AppendChild(nullptr)->AddParagraphObj(std::make_unique<FragileObj>(1));
        }
        TWPRTFDataCollection other;
        ASSERT_EQ(FragileObj::live, 7);
        // Five of the seven objects are cloned before the failure, so it strikes with part of the
        // tree already copied.
        FragileObj::clonesLeft = 5;  // the sixth clone fails
        try {
            c.copy(*top, *other.BodyBlock(), *other.Props());
            // This records a failure without throwing, so the checks after the handler still run.
            ADD_FAILURE() << "the copy did not fail";
        } catch (const Exception& e) {
            EXPECT_STREQ(e.what(), "clone refused");
        }
        // Turns refusal off again even if the copy made too few clones to use the counter up, so
        // the next case starts clean.
        FragileObj::clonesLeft = -1;
        EXPECT_EQ(FragileObj::live, 7) << "copies made before the failure must be freed";
        // A successful CreateCopy would have put the copy here, so a half-made one must not be
        // linked in.
        EXPECT_EQ(top->Next(), nullptr);
        EXPECT_EQ(top->ChildCount(), 3);
        top->Check();
    }
    // Both documents of a case end with its pass through the loop, so their objects must be gone
    // too.
    EXPECT_EQ(FragileObj::live, 0);
}

}  // namespace
}  // namespace ov
