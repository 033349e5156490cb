/*
 * Splits query-style text at "&" and then "=" into an ordered map.
 */
#include "model/UtileStrToMap.h"

#include <QStringList>

namespace tamrix::Utile {

TextMap strToMap(const QString &text)
{
    TextMap out;
    const QStringList pieces = text.split(u'&');
    for (const QString &piece : pieces) {
        const QStringList parts = piece.split(u'=');
        // Qt splits an empty text into one empty piece, which has a single part and so ends here.
        if (parts.size() < 2)
            return {};
        out.insert(parts.at(0), parts.at(1));
    }
    return out;
}

} // namespace tamrix::Utile
