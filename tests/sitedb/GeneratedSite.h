/*
 * Builds SQL text that adds generated authors, uploads and links between them to the sample site,
 * for tests that need more data than the sample holds. Each column varies with the row's index
 * modulo small numbers, so every kind of value recurs across the rows. GeneratedSqlText quotes the
 * text values, and the statements are joined with ";\n" with no separator after the last one.
 */
#pragma once
// A larger site to put on top of the sample: SQL statements for the given number of uploads.
#include <QString>
#include <QStringList>

// Doubles each single quote and wraps the result in quotes, so it's becomes 'it''s'.
inline QString GeneratedSqlText(const QString& text)
{
    QString t = text;
    t.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + t + QLatin1Char('\'');
}

// A larger site on top of the sample: files of every group with one to three authors, line
// breaks of every kind, other versions naming files in folders, addresses and FileIDs the site
// lacks, NULLs wherever a column takes them, and values the import does not read (a compatible
// compiler's other version, compilers of another group's upload).
inline QString GeneratedSite(int files)
{
    // Gives the first and last category ID of each group, where the group ID is the index plus
    // one. For f = 7: g = 1, the range is 8..10, and the category is 8 + 7 % 3 = 9.
    static const int groupCategories[][2] = {{1, 7},   {8, 10},  {11, 12},
                                             {13, 14}, {15, 15}, {16, 17}};
    static const char* const dirs[] = {"", "tools", "apps", "docs", "demos", "dbutil"};
    static const char* const breaks[] = {"\n", "\r\n", "\r"};
    // These are already SQL literals and are inserted without further quoting.
    static const char* const extDesc[] = {"NULL", "''", "'T'", "'h.htm'", "'HTML'", "'x.txt'"};
    QStringList sql;
    // Author IDs start at 9000. There are at least ten authors even when files is 0, and a % n
    // selects NULL for every n-th author in each column.
    const int authors = files / 3 + 10;
    for (int a = 0; a < authors; ++a) {
        const int id = 9000 + a;
        sql << QStringLiteral("INSERT INTO AUTHORS (AuthorID, AuthorName, Contact, Email, URL, "
                              "SiteCatID, Property) VALUES (%1, %2, %3, %4, %5, %6, %7)")
                   .arg(id)
                   .arg(GeneratedSqlText(QStringLiteral("Gen Author %1").arg(a)))
                   .arg(a % 3 ? GeneratedSqlText(QStringLiteral("Firm %1").arg(a))
                              : QStringLiteral("NULL"))
                   .arg(a % 4 ? GeneratedSqlText(QStringLiteral("a%1@example.org").arg(a))
                              : QStringLiteral("NULL"))
                   .arg(a % 5 ? QStringLiteral("''") : QStringLiteral("NULL"))
                   .arg(a % 6 ? QString::number(a % 5 + 1) : QStringLiteral("NULL"))
                   .arg(a % 2 ? GeneratedSqlText(QStringLiteral("Line a%1Line b")
                                                     .arg(QString::fromLatin1(breaks[a % 3])))
                              : QStringLiteral("NULL"));
    }
    // FileIDs start at 20000. The group cycles through 1..6 by f % 6, and the folder follows the
    // group.
    for (int f = 0; f < files; ++f) {
        const int id = 20000 + f;
        const int g = f % 6;
        const int category =
            groupCategories[g][0] + f % (groupCategories[g][1] - groupCategories[g][0] + 1);
        QString name = QStringLiteral("gen%1.zip").arg(f);
        // Every 25th upload, starting at f = 7, is named by an address.
        if (f % 25 == 7)
            name = QStringLiteral("http://www.example.net/gen%1.zip").arg(f);
        QString compilers;
        // The values fill d10 through d40a in pairs. d30 is always compatible, and its other
        // version is sometimes 'stale'. d10's other version is another generated upload's FileID
        // when f % 3 == 0 and a fixed text otherwise.
        if (g == 0) {
            // d30 is the first compatible compiler: every category of the group offers it.
            const QString other1 =
                f % 3 == 0 ? QString::number(20000 + (f + 6) % files)
                           : (f % 3 == 1 ? QStringLiteral("1046") : QStringLiteral("99999"));
            compilers = QStringLiteral("0, %1, 0, '', 1, %2, %3, '', 0, %4")
                            .arg(GeneratedSqlText(other1))
                            .arg(f % 4 == 0 ? QStringLiteral("'stale'") : QStringLiteral("''"))
                            .arg(f % 2)
                            .arg(f % 5 == 0 ? QStringLiteral("'1008'") : QStringLiteral("''"));
        } else {
            // Only d10 is set, on every seventh upload, and every other version is empty.
            compilers = QStringLiteral("%1, '', 0, '', 0, '', 0, '', 0, ''").arg(int(f % 7 == 0));
        }
        // PlatformID is NULL on every fourth upload. Free alternates with f, and WithSource
        // alternates every two uploads. The description uses the rotating line break, with one
        // more at the end on every fifth upload. Condition is empty when f % 3 == 0.
        sql << QStringLiteral("INSERT INTO FILES (FileID, FileName, VTNDir, FileGrpID, "
                              "FileCatID, PlatformID, Free, WithSource, Description, Condition, "
                              "FileVersion, ExtDescFile, d10, d10a, d20, d20a, d30, d30a, c10, "
                              "c10a, d40, d40a) VALUES (%1, %2, '%3', %4, %5, %6, %7, %8, %9, "
                              "%10, %11, %12, %13)")
                   .arg(id)
                   .arg(GeneratedSqlText(name))
                   .arg(QString::fromLatin1(dirs[g]))
                   .arg(g + 1)
                   .arg(category)
                   .arg(f % 4 == 0 ? QStringLiteral("NULL") : QString::number(f % 6 + 1))
                   .arg(f % 2)
                   .arg((f / 2) % 2)
                   .arg(GeneratedSqlText(
                       QStringLiteral("Generated upload %1.%2Its second line.%3")
                           .arg(f)
                           .arg(QString::fromLatin1(breaks[f % 3]))
                           .arg(f % 5 == 0 ? QString::fromLatin1(breaks[f % 3]) : QString())))
                   .arg(GeneratedSqlText(f % 3 ? QStringLiteral("Freeware") : QString()))
                   .arg(GeneratedSqlText(QStringLiteral("%1.%2").arg(f % 9).arg(f % 10)))
                   .arg(QString::fromLatin1(extDesc[f % 6]))
                   .arg(compilers);
        // Each upload gets one to three author links, with IDs seven apart modulo the author
        // count.
        for (int k = 0; k <= f % 3; ++k)
            sql << QStringLiteral("INSERT INTO FILESAUT (FileID, AuthorID) VALUES (%1, %2)")
                       .arg(id)
                       .arg(9000 + (f + k * 7) % authors);
    }
    return sql.join(QStringLiteral(";\n"));
}
