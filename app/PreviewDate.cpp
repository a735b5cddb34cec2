/*
 * Formats a date for the preview as day, month and year, using the locale's date separator.
 */
#include "PreviewDate.h"

#include "Codec.h"

std::string PreviewDateText(const QDate& date, const QLocale& locale)
{
    const QString format = locale.dateFormat(QLocale::ShortFormat);
    QChar separator = QLatin1Char('/');
    // The first character of the short format that is neither a letter nor a quote decides. For
    // "dd.MM.yy" that is ".", so day 5 of month 3 begins "05.03.".
    for (const QChar c : format) {
        if (c.isLetter() || c == QLatin1Char('\''))
            continue;
        if (!c.isSpace() && CanEncode(c))
            separator = c;
        break;
    }
    return FromQ(QStringLiteral("%1%2%3%2%4")
                     .arg(date.day(), 2, 10, QLatin1Char('0'))
                     .arg(separator)
                     .arg(date.month(), 2, 10, QLatin1Char('0'))
                     .arg(date.year(), 4, 10, QLatin1Char('0')));
}
