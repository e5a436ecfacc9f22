// TWPCharAttrStack: the effective character attributes inside nested styled spans, as the
// format writers and painters track them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/model/char_attr_record.h"

namespace ov {

class TWPTextStyle;
class TWPRTFProps;
class TWPTextObj;

// A start or end tag of a text object as the stack sees it. PushTextObj presents a TWPTextObj
// this way; tests use small stand-ins.
class IWPCharAttrTag {
public:
    virtual ~IWPCharAttrTag() = default;
    virtual bool IsStartTag() const = 0;
    virtual bool IsEndTag() const = 0;
    // The identifier that a start tag and its end tag share.
    virtual int32_t TagIdentifier() const = 0;
    // Object type: 2 hyperlink, 3 bookmark, 5 span, others as the text objects define.
    virtual int32_t TagType() const = 0;
    virtual std::string TagStyleName() const = 0;
    // The tag's own attribute set, nullptr when it has none.
    virtual TWPTextStyle* TagAttributes() const = 0;
    // The properties of the document of the tag's paragraph, nullptr without a paragraph.
    virtual TWPRTFProps* TagProps() const = 0;
};

class TWPCharAttrStack {
public:
    static constexpr int32_t kTypeHyperlink = 2;
    static constexpr int32_t kTypeBookmark = 3;
    static constexpr int32_t kTypeSpan = 5;

    TWPCharAttrStack() = default;
    TWPCharAttrStack(const TWPCharAttrStack&) = delete;
    TWPCharAttrStack& operator=(const TWPCharAttrStack&) = delete;

    // Read and written by the stack's user.
    TWPCharAttrRecord Current;

    void Push() { PushWithId(0); }
    // False on an empty stack; otherwise Current comes back from the top.
    bool Pop();
    // A start tag with attributes or a style name pushes and merges them into Current; the
    // end tag whose identifier is on top pops. False when nothing happened.
    bool PushTag(const IWPCharAttrTag* tag);
    // The same for a text object: its pair number identifies it, its class names the style.
    bool PushTextObj(const TWPTextObj* object);
    void Clear();
    // A style was applied or something is on the stack.
    bool IsActive() const { return applied_ || !records_.empty(); }
    int32_t Count() const { return int32_t(records_.size()); }

private:
    void PushWithId(int32_t id);

    std::vector<TWPCharAttrRecord> records_;
    std::vector<int32_t> ids_;  // one text-object identifier per saved record
    bool applied_ = false;
};

}  // namespace ov
