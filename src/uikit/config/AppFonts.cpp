/*
 * Registers the bundled text fonts and redirects the family names used by the screens to them.
 * install() loads the files from the Qt resources, then enters the pairs of substitutions() into
 * Qt's table, and last sets the application font by one of those names.
 */
#include "AppFonts.h"

#include "config/UiLog.h"

#include <QDir>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QLoggingCategory>

namespace tamrix {

// Each pair is the requested name, then the bundled family. Several names may share a family, as
// the Latin ones do.
QList<std::pair<QString, QString>> AppFonts::substitutions()
{
    const QString tom = QStringLiteral("UKIJ Tuz Tom");
    const QString kitab = QStringLiteral("UKIJ Tuz Kitab");
    const QString tuz = QStringLiteral("UKIJ Tuz");
    const QString latin = QStringLiteral("DejaVu Sans");
    return {
        {QStringLiteral("ALKATIPBasmaTom"), tom},
        {QStringLiteral("ZomriKitabBold"), kitab},
        {QStringLiteral("ZomriKitabRegular"), tuz},
        {QStringLiteral("sansm"), latin},
        {QStringLiteral("halvetica"), latin},
        {QStringLiteral("Halvetica"), latin},
        {QStringLiteral("sans"), latin},
        // The subtitle panel's five faces.
        {QStringLiteral("Alkatip Basma"), QStringLiteral("UKIJ Tuz Basma")},
        {QStringLiteral("Alkatip Zomri"), kitab},
        {QStringLiteral("Alkatip Gezit"), QStringLiteral("UKIJ Tuz Gezit")},
        {QStringLiteral("Alkatip Talik"), QStringLiteral("UKIJ Esliye")},
        {QStringLiteral("Alkatip Osmaniy"), QStringLiteral("UKIJ Sulus")},
    };
}

void AppFonts::install()
{
    const QDir dir(QStringLiteral(":/assets/fonts"));
    for (const QString &file : dir.entryList({QStringLiteral("*.ttf")}, QDir::Files)) {
        if (file.startsWith(QLatin1String("materialdesignicons")))
            continue; // the icon font registers itself on first use
        // A negative id means the file was not accepted; it is logged and the remaining fonts are
        // still loaded.
        if (QFontDatabase::addApplicationFont(dir.filePath(file)) < 0)
            qCWarning(lcFonts) << "could not load" << file;
    }
    for (const auto &[name, family] : substitutions())
        QFont::insertSubstitution(name, family);
    // Qt uses a substitute when no installed family has the requested name, so this normally draws
    // with "UKIJ Tuz Tom".
    QFont font(QStringLiteral("ALKATIPBasmaTom"));
    QGuiApplication::setFont(font);
}

} // namespace tamrix
