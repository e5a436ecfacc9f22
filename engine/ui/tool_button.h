// TWPSpeedButton and TWPToolButton: the buttons of a tool panel. A tool button names one editor
// command (group and number); clicking it sends the command, and the editor's state shows as
// the button held down or not.
#pragma once

#include <QPointer>
#include <QToolButton>

#include <cstdint>
#include <string>

namespace ov {

class TWPCustomRichText;

class TWPSpeedButton : public QToolButton {
public:
    explicit TWPSpeedButton(QWidget* parent = nullptr);

    TWPCustomRichText* Editor() const;
    void SetEditor(TWPCustomRichText* editor);

    // The enabled state a disabled tool panel keeps for the button.
    bool RememberedEnabled = true;
    bool EnabledRemembered = false;

private:
    QPointer<TWPCustomRichText> editor_;
};

class TWPToolButton : public TWPSpeedButton {
public:
    static constexpr int32_t kAlignmentGroup = 512;

    explicit TWPToolButton(QWidget* parent = nullptr);

    const std::string& StyleName() const { return styleName_; }
    // A name makes the button a command button; the alignment buttons (group 512) then hold
    // one another up, the others toggle on their own. An empty name clears group and number.
    void SetStyleName(const std::string& name);
    int32_t StyleGroup() const { return group_; }
    int32_t StyleNumber() const { return number_; }
    // Group and number are given once: a new value is taken only while they are 0.
    void SetStyleGroup(int32_t group);
    void SetStyleNumber(int32_t number);

    // The caller's number, sent with the command.
    int32_t Tag = 0;
    // The program gives the picture itself; a name does not replace it.
    bool UseOwnGylph = false;

    bool IsAlignment() const { return group_ == kAlignmentGroup; }

private:
    void Clicked();
    void JoinGroup();

    std::string styleName_;
    int32_t group_ = 0;
    int32_t number_ = 0;
};

}  // namespace ov
