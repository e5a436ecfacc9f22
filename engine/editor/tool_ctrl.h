// TWPCustomToolCtrl: the base of every tool bar or tool panel a full editor drives. The editor
// mirrors its command state into it through the virtual operations below; the panel decides
// how buttons and combo boxes show it.
#pragma once

#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <string>

namespace ov {

class TWPCustomRichText;
class TWPRTFProps;

class TWPCustomToolCtrl : public QWidget {
public:
    explicit TWPCustomToolCtrl(QWidget* parent = nullptr);

    // The editor tells the panel that it now drives it (nil: the editor went). The base keeps
    // it and fires RTFEditChanged.
    virtual void AttachEditor(TWPCustomRichText* editor);
    virtual void RefreshCombos() { }
    virtual void SelectCommand(int32_t kind, int32_t group, int32_t index) = 0;
    virtual void UpdateButtons() { }
    virtual void PanelHook() { }
    virtual void DeselectCommand(int32_t kind, int32_t group, int32_t index) = 0;
    virtual void SetCommandEnabled(int32_t kind, int32_t group, int32_t index, bool enabled) = 0;
    // Combo kinds: 1 font name, 2 size in points (-1 unknown), 3 text colour, 4 background
    // colour, 5 and 12 paragraph style name, 10 paragraph colour.
    virtual void UpdateCombo(int32_t comboKind, const std::string& text, int32_t value) = 0;
    virtual void PanelMessage(int32_t message, int32_t param) = 0;

    TWPCustomRichText* Editor() const;
    // The fonts, palette and styles of the attached editor's document; nil without one.
    TWPRTFProps* EditorProps() const;

    std::function<void(QObject* sender, TWPCustomRichText* newEditor)> RTFEditChanged;

private:
    QPointer<QObject> editor_;
    QMetaObject::Connection editorGone_;
};

}  // namespace ov
