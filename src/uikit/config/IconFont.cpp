/*
 * Loads the icon font and translates icon names into text that can be drawn with it. The
 * constructor registers the font and keeps its family name, while glyph() and has() look names up
 * in a table that is built once and works without the font.
 */
#include "IconFont.h"

#include "config/UiLog.h"

#include <QFontDatabase>
#include <QLoggingCategory>

namespace tamrix {

namespace {

struct Glyph
{
    const char *name;
    char32_t code;
};

// Made at build time from the font's SVG twin.
constexpr Glyph glyphs[] = {
#include "IconGlyphs.inc"
};

const QHash<QString, char32_t> &glyphTable()
{
    // Built on the first lookup and read-only afterwards; initialisation of a local static is
    // thread-safe.
    static const QHash<QString, char32_t> table = [] {
        QHash<QString, char32_t> t;
        t.reserve(std::size(glyphs));
        for (const Glyph &g : glyphs)
            t.insert(QString::fromLatin1(g.name), g.code);
        return t;
    }();
    return table;
}

} // namespace

IconFont::IconFont(QObject *parent) : QObject(parent)
{
    const int id = QFontDatabase::addApplicationFont(QStringLiteral(":/assets/fonts/materialdesignicons-webfont.ttf"));
    const QStringList families = id >= 0 ? QFontDatabase::applicationFontFamilies(id) : QStringList();
    // Covers both a failed registration and a font without a family; m_family then stays empty.
    if (families.isEmpty())
        qCWarning(lcIcons) << "icon font missing from the resources";
    else
        m_family = families.first();
}

IconFont *IconFont::instance()
{
    static IconFont *font = new IconFont();
    return font;
}

IconFont *IconFont::create(QQmlEngine *, QJSEngine *)
{
    IconFont *f = instance();
    QJSEngine::setObjectOwnership(f, QJSEngine::CppOwnership);
    return f;
}

QString IconFont::glyph(const QString &name)
{
    const auto it = glyphTable().constFind(name);
    if (it == glyphTable().constEnd())
        return {};
    const char32_t code = *it;
    // A code above U+FFFF becomes two UTF-16 units: U+F0001 gives D+B80 and DC01 as a surrogate
    // pair, so the result may have length 2.
    return QString::fromUcs4(&code, 1);
}

bool IconFont::has(const QString &name)
{
    return glyphTable().contains(name);
}

} // namespace tamrix
