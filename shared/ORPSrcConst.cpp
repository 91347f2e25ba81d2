#include "shared/ORPSrcConst.h"

namespace ORPSrcConst {

QString formatText(const char *resourceText, const QString &argument)
{
    QString text = shownText(resourceText);
    const qsizetype at = text.indexOf(QLatin1String("%s"));
    if (at >= 0)
        text.replace(at, 2, argument);
    return text;
}

QString shownText(const char *resourceText)
{
    QString text = QString::fromUtf8(resourceText);
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

} // namespace ORPSrcConst
