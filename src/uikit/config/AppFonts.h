#pragma once

#include <QStringList>

namespace tamrix {

// The bundled Uyghur and Latin fonts, registered and put under the family names the
// screens ask for.
class AppFonts
{
public:
    // Registers the fonts and their substitutions and makes "ALKATIPBasmaTom" the
    // application font. Needs the GUI application.
    static void install();

    // Family names the screens use -> family of the bundled font.
    static QList<std::pair<QString, QString>> substitutions();
};

} // namespace tamrix
