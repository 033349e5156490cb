#include "core/RouteLink.h"

#include "core/RouteLogic.h"

#include <QSet>
#include <QUrl>

namespace tamrix {

namespace {

// Far above any real route; keeps a pasted blob from being parsed at all.
constexpr qsizetype kMaxLength = 2048;
// Ids and seconds fit in 18 digits without overflowing a qint64.
constexpr qsizetype kMaxDigits = 18;

RouteLink::Checked refuse(const QString &why)
{
    return {QString(), why};
}

bool isDigits(const QString &text)
{
    if (text.isEmpty() || text.size() > kMaxDigits)
        return false;
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

} // namespace

QString RouteLink::printable(const QString &text)
{
    constexpr qsizetype kShown = 80;
    QString out = text.left(kShown);
    for (QChar &c : out) {
        if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format
            || c.category() == QChar::Separator_Line || c.category() == QChar::Separator_Paragraph)
            c = u'?';
    }
    return text.size() > kShown ? out + QStringLiteral("…") : out;
}

RouteLink::Checked RouteLink::fromAddress(const QString &address)
{
    if (address.size() > kMaxLength)
        return refuse(QStringLiteral("the address is too long"));
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().compare(scheme, Qt::CaseInsensitive) != 0)
        return refuse(QStringLiteral("\"%1\" is not a tamrix: address").arg(printable(address)));
    // The route is the address's path and query; a host, a user or a fragment has no place in it.
    if (!url.authority().isEmpty() || url.hasFragment())
        return refuse(QStringLiteral("\"%1\" is not of the form tamrix:/ROUTE").arg(printable(address)));
    QString route = url.path(QUrl::FullyEncoded);
    if (url.hasQuery())
        route += QChar(u'?') + url.query(QUrl::FullyEncoded);
    return checkRoute(route);
}

RouteLink::Checked RouteLink::checkRoute(const QString &route)
{
    if (route.size() > kMaxLength)
        return refuse(QStringLiteral("the route is too long"));
    const qsizetype mark = route.indexOf(u'?');
    const QString path = mark < 0 ? route : route.left(mark);
    // The table's names without values: which parameters the path takes.
    const auto params = RouteLogic::routeArguments(path);
    if (!params || !path.startsWith(u'/'))
        return refuse(QStringLiteral("\"%1\" is not a known route").arg(printable(path)));

    QString canonical = path;
    QSet<QString> seen;
    if (mark >= 0) {
        const QStringList pairs = route.mid(mark + 1).split(u'&');
        for (const QString &pair : pairs) {
            const qsizetype eq = pair.indexOf(u'=');
            const QString name = eq < 0 ? pair : pair.left(eq);
            const QString value = eq < 0 ? QString() : pair.mid(eq + 1);
            if (!params->contains(name))
                return refuse(QStringLiteral("%1 takes no parameter \"%2\"").arg(path, printable(name)));
            if (seen.contains(name))
                return refuse(QStringLiteral("\"%1\" is given twice").arg(name));
            if (!isDigits(value))
                return refuse(QStringLiteral("\"%1\" must be a whole number, not \"%2\"").arg(name, printable(value)));
            const qint64 number = value.toLongLong();
            if (name == QLatin1String("id") && number < 1)
                return refuse(QStringLiteral("\"id\" must be 1 or more"));
            seen.insert(name);
            canonical += QChar(seen.size() == 1 ? u'?' : u'&') + name + QChar(u'=') + QString::number(number);
        }
    }
    // A page about one title, actor or studio means nothing without its id.
    if (params->contains(QStringLiteral("id")) && !seen.contains(QStringLiteral("id")))
        return refuse(QStringLiteral("%1 needs an \"id\"").arg(path));
    return {canonical, QString()};
}

} // namespace tamrix
