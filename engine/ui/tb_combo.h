// TWPTBCombo: the drop-down box of a tool bar. A choice is applied once, when the list closes
// on an item; Escape, a click elsewhere and keys in the closed box apply nothing.
#pragma once

#include <QComboBox>
#include <QPointer>

#include <cstdint>
#include <functional>

namespace ov {

class TWPCustomRichText;

class TWPTBCombo : public QComboBox {
public:
    explicit TWPTBCombo(QWidget* parent = nullptr);

    TWPCustomRichText* Editor() const;
    // Attaches the editor the box applies to and, when it changed, shows the editor's state.
    void SetEditor(TWPCustomRichText* editor);
    // Shows the attached editor's state; nothing in the plain box.
    virtual void RefreshFromEditor() { }

    void showPopup() override;
    void hidePopup() override;

    // The caller's number; a colour box with Tag 3 paints item 0 as a colour, not "automatic".
    int32_t Tag = 0;
    // Fired when the item already shown is chosen again, before it is applied again.
    std::function<void(QObject* sender)> OnReselect;
    // Fired after every choice.
    std::function<void(QObject* sender)> OnChange;

    // The enabled state a disabled tool panel keeps for the box.
    bool RememberedEnabled = true;
    bool EnabledRemembered = false;

protected:
    // Applies the shown item; nothing in the plain box.
    virtual void Click() { }
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ListClosed();

    QPointer<TWPCustomRichText> editor_;
    QString savedText_;
    int savedIndex_ = -1;
    int chosenIndex_ = -1;
    bool open_ = false;
    bool cancelled_ = false;
    bool chosen_ = false;
};

}  // namespace ov
