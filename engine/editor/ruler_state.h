// TWPCustomRuler and TWPCustomGutter: the state a full editor pushes into its linked rulers
// and gutter - zoom, origin, margin flags, the document - and the change events the rulers
// raise. The drawn rulers and the gutter derive from these.
#pragma once

#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <functional>

namespace ov {

class TParagraph;
class TWPCustomRichText;
class TWPRTFDataCollection;
class TWPRTFSectionProps;

class TWPCustomRuler : public QWidget {
public:
    explicit TWPCustomRuler(QWidget* parent = nullptr) : QWidget(parent) { }

    double Zoom = 1.0;
    int32_t Origin = 0;
    // Bit 0: the page margins are outside the text area shown (page layouts).
    int32_t MarginFlags = 0;

    // The base keeps the document and the editor; a drawn ruler rebuilds its marks from them.
    virtual void UpdateFromData(TWPRTFDataCollection* data, QWidget* editor, TParagraph* par);
    virtual bool DoChanging(int32_t element);
    virtual void DoChanged(int32_t element);
    // The page properties of the cursor's page in the linked document; nil without one.
    TWPRTFSectionProps* PageProps() const;
    TWPRTFDataCollection* Data() const { return data_; }
    QWidget* LinkedEditor() const { return editor_.data(); }

    std::function<void(TWPCustomRuler& sender, int32_t element, bool& proceed)> OnChanging;
    std::function<void(TWPCustomRuler& sender, int32_t element)> OnChanged;

private:
    TWPRTFDataCollection* data_ = nullptr;
    QPointer<QWidget> editor_;
};

class TWPCustomGutter : public QWidget {
public:
    explicit TWPCustomGutter(QWidget* parent = nullptr) : QWidget(parent) { }

    // The editor whose lines the gutter marks; cleared when that editor goes.
    TWPCustomRichText* Editor() const;
    void SetEditor(TWPCustomRichText* editor);
    // Draws again from the editor's state.
    virtual void Refresh() { update(); }

private:
    QPointer<QWidget> editor_;
};

}  // namespace ov
