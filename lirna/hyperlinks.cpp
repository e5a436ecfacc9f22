#include "lirna/hyperlinks.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QUrl>

#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>

#include "engine/editor/editor_options.h"
#include "engine/editor/rtf_edit.h"
#include "engine/layout/engine_paint.h"
#include "engine/model/data_collection.h"
#include "engine/model/data_cursor.h"
#include "engine/model/object_env.h"
#include "engine/model/paragraph.h"
#include "engine/model/text_block.h"
#include "engine/model/text_obj.h"
#include "lirna/start_up.h"
#include "platform/qt/common_dialogs.h"
#include "platform/qt/desktop_opener.h"
#include "suite/find_url.h"

namespace ov::lirna {

namespace {

std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

bool StartsWith(const std::string& text, const char* prefix)
{
    return text.rfind(prefix, 0) == 0;
}

// Files a desktop hands to an interpreter or runs itself, whatever their permission bits say.
bool HasProgramExtension(const std::filesystem::path& path)
{
    static constexpr std::array kExtensions = {".desktop",  ".sh",  ".bash", ".csh", ".zsh", ".run",       ".bin",
                                               ".appimage", ".exe", ".com",  ".bat", ".cmd", ".msi",       ".scr",
                                               ".pif",      ".jar", ".py",   ".pl",  ".rb",  ".vbs",       ".js",
                                               ".ps1",      ".lnk", ".jnlp", ".deb", ".rpm", ".flatpakref"};
    const std::string extension = Lower(path.extension().string());
    return std::find(kExtensions.begin(), kExtensions.end(), extension) != kExtensions.end();
}

// A local path the target names: a file: address or a target without a scheme; empty when it
// names none.
std::string LocalPathOf(const std::string& target)
{
    const std::string lower = Lower(target);
    if (StartsWith(lower, "file:")) return QUrl(QString::fromStdString(target)).toLocalFile().toStdString();
    const auto colon = target.find(':');
    // "C:\..." counts as a path as well: a one-letter scheme is a drive.
    if (colon == std::string::npos || colon == 1) return target;
    return {};
}

bool WouldRun(const std::string& path)
{
    if (path.empty()) return false;
    if (HasProgramExtension(path)) return true;
    struct stat info { };
    if (::stat(path.c_str(), &info) != 0) return false;
    return S_ISREG(info.st_mode) && (info.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH)) != 0;
}

}  // namespace

std::string HyperlinkTarget(const std::string& text)
{
    return AddressWithScheme(text);
}

TLinkDecision DecideHyperlink(const std::string& target)
{
    const std::string lower = Lower(target);
    for (const char* scheme : {"http://", "https://", "ftp://", "mailto:"})
        if (StartsWith(lower, scheme)) return TLinkDecision::Open;
    if (WouldRun(LocalPathOf(target))) return TLinkDecision::Refuse;
    return TLinkDecision::Ask;
}

bool OpenHyperlink(QWidget* owner, const std::string& text, const std::string& target,
                   const std::string& documentFolder)
{
    std::string address = HyperlinkTarget(target.empty() ? text : target);
    if (address.empty()) return false;
    if (const std::string path = LocalPathOf(address); !path.empty() && !documentFolder.empty() &&
        std::filesystem::path(path).is_relative() && address.find(':') == std::string::npos)
        address = (std::filesystem::path(documentFolder) / path).string();
    switch (DecideHyperlink(address)) {
    case TLinkDecision::Refuse:
        Dialogs().MessageBox(
            owner, "Odnośnik \"" + address + "\" wskazuje program. Ze względów bezpieczeństwa nie zostanie otwarty.",
            kAppTitle, TMsgIcon::Warning);
        return false;
    case TLinkDecision::Ask:
        if (Dialogs().MessageBox(owner, "Czy otworzyć odnośnik \"" + address + "\"?", kAppTitle, TMsgIcon::Question,
                                 TMsgButtons::YesNo) != TMsgResult::Yes)
            return false;
        break;
    case TLinkDecision::Open:
        break;
    }
    const std::string path = LocalPathOf(address);
    return path.empty() ? DesktopOpener().OpenUrl(address) : DesktopOpener().OpenFile(path);
}

namespace {

bool IsHyperlinkMarker(const TParagraph& par, int32_t pos)
{
    if (pos < 0 || pos >= par.CharCount()) return false;
    const auto* object = dynamic_cast<const TWPTextObj*>(par.ObjectAt(pos));
    return object != nullptr && object->ObjType == wpobjHyperlink;
}

// +1 for the opening marker of a complete link pair at pos, -1 for its closing marker, else 0.
int LinkStep(const TParagraph& par, int32_t pos)
{
    const auto* object = dynamic_cast<const TWPTextObj*>(par.ObjectAt(pos));
    if (object == nullptr || object->ObjType != wpobjHyperlink) return 0;
    if (object->Mode & wpobjmode::OpeningTag) return object->GetClosingPartner() != nullptr ? 1 : 0;
    return object->GetOpeningPartner() != nullptr ? -1 : 0;
}

// How many links are open at pos of par, counting from the links open at its start.
int LinkDepthAt(const TParagraph& par, int32_t pos, int depthAtStart)
{
    int depth = depthAtStart;
    if (!par.HasObjects()) return depth;
    for (int32_t i = 0; i < pos && i < par.CharCount(); ++i) depth = std::max(0, depth + LinkStep(par, i));
    return depth;
}

// How many links are open at the start of par: the markers before it read backwards, each
// closing marker hiding one opening marker further back. Paragraphs without objects cost a test.
int LinkDepthBefore(const TParagraph& par)
{
    int closed = 0, open = 0;
    for (const TParagraph* p = par.PrevInTree(); p != nullptr; p = p->PrevInTree()) {
        if (!p->HasObjects()) continue;
        for (int32_t i = p->CharCount() - 1; i >= 0; --i) {
            const int step = LinkStep(*p, i);
            if (step < 0) ++closed;
            if (step > 0 && closed > 0) --closed;
            else if (step > 0) ++open;
        }
    }
    return open;
}

// Marks the addresses of par that are in no link yet; depthAtStart is the number of links open
// at its start. Looking that up once per paragraph, not per address, keeps a long document's
// pass linear.
int DetectInParagraph(TWPCustomRtfEdit& editor, TParagraph& par, int depthAtStart, TParagraph*& caretPar,
                      int32_t& caretPos)
{
    int made = 0;
    size_t from = 0;
    while (true) {
        // Addresses are found in lower case; the blank ends one that closes the paragraph.
        std::u16string text(par.Text());
        for (char16_t& c : text)
            if (c >= u'A' && c <= u'Z') c = char16_t(c - u'A' + u'a');
        text += u' ';
        size_t start = 0, end = 0;
        if (!FindURL(text, from, start, end)) return made;
        from = end;
        const auto s = int32_t(start), e = int32_t(end);
        if (IsHyperlinkMarker(par, s - 1) || LinkDepthAt(par, s, depthAtStart) > 0) continue;
        TWPRTFDataCursor& cursor = editor.TextCursor();
        cursor.SetSelection(&par, s, e, &par);
        TWPTextObj* open = editor.InsertTextObjectPair(wpobjHyperlink, "", TWPCustomRtfEdit::kPairEnclose, "");
        cursor.HideSelection();
        if (open == nullptr) return made;
        // The link has no target of its own: its text is the address.
        open->SetMode(open->Mode | wpobjmode::SourceIsEmbeddedText);
        ++made;
        from = end + 2;
        if (caretPar == &par && caretPos > s) caretPos += caretPos >= e ? 2 : 1;
    }
}

}  // namespace

int DetectHyperlinks(TWPCustomRtfEdit& editor, bool wholeDocument)
{
    editor.FlushPendingInput();
    // A freshly loaded text has no caret yet; placing it later would drop the selection that
    // marks the first address.
    if (editor.Memo().HasData() && !editor.CheckHasBody()) return 0;
    TWPRTFDataBlock* body =
        editor.Memo().HasData() ? editor.RTFData()->FindBlock(wpIsBody, wpraOnAllPages, "", 0) : nullptr;
    if (body == nullptr) return 0;
    TWPRTFDataCursor& cursor = editor.TextCursor();
    TParagraph* caretPar = cursor.CaretPar();
    int32_t caretPos = cursor.CaretPos();
    // A layout of the whole text may be waiting already (a text just loaded); else only the
    // pages of the paragraphs that got links are laid out again, not a long document's all.
    const bool layoutWaiting = editor.RTFData()->NeedReformat;
    TParagraph *firstChanged = nullptr, *lastChanged = nullptr;
    auto detect = [&](TParagraph& par, int depthAtStart) {
        const int n = DetectInParagraph(editor, par, depthAtStart, caretPar, caretPos);
        if (n > 0) {
            if (firstChanged == nullptr) firstChanged = &par;
            lastChanged = &par;
        }
        return n;
    };
    int made = 0;
    if (wholeDocument) {
        int depth = 0;
        for (TParagraph* par = body->PeekFirstPar(); par != nullptr; par = par->NextInTree()) {
            if (par->CharCount() > 0) made += detect(*par, depth);
            depth = LinkDepthAt(*par, par->CharCount(), depth);
        }
    } else if (caretPar != nullptr && caretPar->CharCount() > 0) {
        made += detect(*caretPar, LinkDepthBefore(*caretPar));
    }
    if (made > 0) {
        if (caretPar != nullptr) cursor.MoveToParagraph(caretPar, caretPos);
        // Each inserted pair asked for the whole text to be laid out again.
        if (!layoutWaiting) {
            editor.RTFData()->SetNeedReformat(false);
            editor.Memo().ReformatPagesOf(*firstChanged, *lastChanged);
        } else {
            editor.DelayedReformat();
        }
    }
    return made;
}

int DetectLoadedHyperlinks(TWPCustomRtfEdit& editor)
{
    const uint32_t options = editor.EditOptions();
    editor.SetEditOptions(options & ~OptionBit(wpActivateUndo));
    try {
        const int made = DetectHyperlinks(editor, true);
        editor.SetEditOptions(options);
        return made;
    } catch (...) {
        editor.SetEditOptions(options);
        throw;
    }
}

}  // namespace ov::lirna
