// Line metrics from a face's hhea and OS/2 tables; the OpenType twin of a Type 1 face.
#include "platform/qt/font_line_metrics.h"

#include <QFontDatabase>
#include <QFontInfo>

#include <cstdint>
#include <map>
#include <mutex>

namespace ov {

namespace {

int16_t Int16At(const QByteArray& table, int at)
{
    return int16_t(uint16_t(uint8_t(table[at]) << 8 | uint8_t(table[at + 1])));
}

bool HasLineTables(const QFont& font)
{
    return !QRawFont::fromFont(font).fontTable("hhea").isEmpty();
}

// Whether the face the font opens has line tables and is of the font's own slant and weight, as
// its header's macStyle says (a foundry lacking the style gives another one, and the font
// database does not always tell).
bool FaceHasStyle(const QFont& font, bool italic, bool bold)
{
    const QRawFont raw = QRawFont::fromFont(font);
    const QByteArray head = raw.fontTable("head");
    if (raw.fontTable("hhea").isEmpty() || head.size() < 46) return false;
    const uint16_t macStyle = uint16_t(Int16At(head, 44));
    return ((macStyle & 2) != 0) == italic && ((macStyle & 1) != 0) == bold;
}

// "Nimbus Sans [urw]" without its foundry.
QString BareFamily(const QString& family)
{
    const qsizetype bracket = family.indexOf(QLatin1String(" ["));
    return bracket < 0 ? family : family.left(bracket);
}

}  // namespace

std::optional<TFontLineMetrics> FontLineMetrics(const QRawFont& raw)
{
    if (!raw.isValid() || raw.unitsPerEm() <= 0) return std::nullopt;
    const QByteArray hhea = raw.fontTable("hhea");
    const QByteArray os2 = raw.fontTable("OS/2");
    if (hhea.size() < 10) return std::nullopt;
    const double scale = raw.pixelSize() / raw.unitsPerEm();
    TFontLineMetrics m;
    // hhea: ascender at 4, descender at 6 (negative below the baseline), lineGap at 8.
    if (Int16At(hhea, 4) != 0 || Int16At(hhea, 6) != 0) {
        m = {Int16At(hhea, 4) * scale, -Int16At(hhea, 6) * scale, Int16At(hhea, 8) * scale};
    }
    // OS/2: fsSelection at 62, sTypoAscender 68, sTypoDescender 70, sTypoLineGap 72,
    // usWinAscent 74, usWinDescent 76 (both unsigned).
    if (os2.size() >= 78) {
        if (m.Ascent == 0 && m.Descent == 0) {
            m = {uint16_t(Int16At(os2, 74)) * scale, uint16_t(Int16At(os2, 76)) * scale, 0};
        }
        constexpr uint16_t kUseTypoMetrics = 1 << 7;
        const int16_t typoAscender = Int16At(os2, 68), typoDescender = Int16At(os2, 70);
        if ((uint16_t(Int16At(os2, 62)) & kUseTypoMetrics) && typoAscender >= 0 && typoDescender <= 0) {
            m = {typoAscender * scale, -typoDescender * scale, Int16At(os2, 72) * scale};
        }
    }
    if (m.Ascent + m.Descent <= 0) return std::nullopt;
    m.LineGap = std::max(0.0, m.LineGap);
    return m;
}

QFont PreferTableFace(const QFont& font)
{
    if (HasLineTables(font)) return font;
    const QString bare = BareFamily(QFontInfo(font).family());
    // Each of a family's foundries may hold only some of its styles: the one chosen must hold
    // the font's own.
    const QString key = bare + (font.bold() ? QLatin1String(" bold") : QLatin1String("")) +
        (font.italic() ? QLatin1String(" italic") : QLatin1String(""));
    // The font database is the process's; so is the answer for a family and style.
    static std::mutex mutex;
    static std::map<QString, QString> pinned;
    QString choice;
    {
        std::lock_guard lock(mutex);
        auto found = pinned.find(key);
        if (found != pinned.end()) {
            choice = found->second;
        } else {
            // The foundry with the font's own style; else one with tables in any style (a family
            // of one face, such as Z003, whose other styles are made from it).
            QString anyStyle;
            for (const QString& family : QFontDatabase::families()) {
                if (BareFamily(family) != bare || family == bare) continue;
                QFont candidate = font;
                candidate.setFamilies({family});
                if (FaceHasStyle(candidate, font.italic(), font.bold())) {
                    choice = family;
                    break;
                }
                if (anyStyle.isEmpty() && HasLineTables(candidate)) anyStyle = family;
            }
            if (choice.isEmpty()) choice = anyStyle;
            pinned.emplace(key, choice);
        }
    }
    if (choice.isEmpty()) return font;
    QFont pinnedFont = font;
    pinnedFont.setFamilies({choice});
    return pinnedFont;
}

}  // namespace ov
