// The report of a post: the lines a person reads and the JSON a program reads.
#include "SitePost.h"
#include "SitePostParts.h"

using namespace sitepost;

namespace {
// Keep reads as linked as is, since the plan gives it to an author row left unchanged but still
// linked.
QString actionWord(TSitePostChange::TAction action, bool dryRun)
{
    using A = TSitePostChange::TAction;
    switch (action) {
    case A::Insert:
        return dryRun ? QStringLiteral("would insert") : QStringLiteral("inserted");
    case A::Update:
        return dryRun ? QStringLiteral("would update") : QStringLiteral("updated");
    case A::Keep:
        return dryRun ? QStringLiteral("would link as is") : QStringLiteral("linked as is");
    case A::Link:
        return dryRun ? QStringLiteral("would link") : QStringLiteral("linked");
    case A::Unlink:
        return dryRun ? QStringLiteral("would unlink") : QStringLiteral("unlinked");
    }
    // Reached only by a value outside the enumerators; the word is then empty.
    return {};
}

// The fixed names the JSON carries under "Action", the same whether or not the post is a dry run.
QString actionName(TSitePostChange::TAction action)
{
    using A = TSitePostChange::TAction;
    switch (action) {
    case A::Insert:
        return QStringLiteral("insert");
    case A::Update:
        return QStringLiteral("update");
    case A::Keep:
        return QStringLiteral("keep");
    case A::Link:
        return QStringLiteral("link");
    case A::Unlink:
        return QStringLiteral("unlink");
    }
    return {};
}

// A value on one line of the report: NULL, a number, or quoted text with its line breaks shown
// as "\n" and cut after 60 characters.
QString shown(const QVariant& value)
{
    if (value.isNull())
        return QStringLiteral("NULL");
    // Int, LongLong and Bool print as integers, true as 1; every other value, a double included,
    // is shown as quoted text.
    const int id = value.metaType().id();
    if (id == QMetaType::Int || id == QMetaType::LongLong || id == QMetaType::Bool)
        return QString::number(value.toLongLong());
    QString text = value.toString();
    // "\r\n" is replaced first so a CRLF break shows as one "\n" rather than two.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\\n"))
        .replace(QLatin1Char('\r'), QStringLiteral("\\n"))
        .replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    // Longer than 60 characters: the first 57 plus "...", so a 75-character text shows as 60.
    if (text.size() > 60)
        text = text.left(57) + QStringLiteral("...");
    return quoted(text);
}

std::string utf8(const QString& text)
{
    return text.toUtf8().toStdString();
}

// Same type rule as shown(), but the full text is kept with no quoting, escaping or cutting.
TJson jsonValue(const QVariant& value)
{
    if (value.isNull())
        return TJson::Null();
    const int id = value.metaType().id();
    if (id == QMetaType::Int || id == QMetaType::LongLong || id == QMetaType::Bool)
        return TJson::Number(value.toLongLong());
    return TJson::Text(utf8(value.toString()));
}

TJson jsonTexts(const QStringList& texts)
{
    TJson a = TJson::Array();
    for (const QString& t : texts)
        a.Append(TJson::Text(utf8(t)));
    return a;
}
} // namespace

QString TSitePostReport::Text() const
{
    // Source names the post when set; otherwise the file name does.
    const QString name = Source.isEmpty() ? FileName : Source;
    QStringList lines;
    // A refused report lists only the refusals; no change is shown.
    if (Refused()) {
        lines << name + QStringLiteral(": refused, nothing was written:");
        for (const QString& r : Refusals)
            lines << QStringLiteral("  ") + r;
        return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
    }
    if (DryRun)
        lines << name + (NewFile ? QStringLiteral(": would be posted as a new upload")
                                 : QStringLiteral(": would be posted over FileID ") +
                                       QString::number(FileID) + QStringLiteral(" in place"));
    else
        lines << name + QStringLiteral(": posted as FileID ") + QString::number(FileID) +
                     (NewFile ? QStringLiteral(" (a new upload)")
                              : QStringLiteral(" (updated in place)"));
    for (const QString& n : Notes)
        lines << QStringLiteral("  ") + n;
    for (const TSitePostChange& c : Changes) {
        // A negative key is a row yet to be inserted; any table other than FILES is shown as a new
        // AuthorID.
        const QString key =
            c.Key >= 0 ? QString::number(c.Key)
                       : (c.Table == QLatin1String("FILES") ? QStringLiteral("(new FileID)")
                                                            : QStringLiteral("(new AuthorID)"));
        QString line = QStringLiteral("  ") + actionWord(c.Action, DryRun) + QLatin1Char(' ') +
                       c.Table + QLatin1Char(' ');
        if (c.Table == QLatin1String("FILESAUT"))
            line += QStringLiteral("AuthorID ") + key + QLatin1Char(' ') + quoted(c.Subject);
        else
            line += key + QLatin1Char(' ') + quoted(c.Subject);
        QStringList columns;
        // Only an Update shows old and new values; every other action shows new values only.
        for (const TSitePostColumn& col : c.Columns)
            columns << (c.Action == TSitePostChange::TAction::Update
                            ? col.Column + QLatin1Char(' ') + shown(col.Old) +
                                  QStringLiteral(" -> ") + shown(col.New)
                            : col.Column + QLatin1Char(' ') + shown(col.New));
        if (!columns.isEmpty())
            line += QStringLiteral(": ") + columns.join(QStringLiteral(", "));
        lines << line;
    }
    // Keep writes nothing, so an existing file whose changes are all Keep, or which has none, is
    // reported as unchanged.
    const bool writes = std::any_of(Changes.begin(), Changes.end(), [](const TSitePostChange& c) {
        return c.Action != TSitePostChange::TAction::Keep;
    });
    if (!NewFile && !writes)
        lines << (DryRun ? QStringLiteral("  nothing would change")
                         : QStringLiteral("  nothing changed"));
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

TJson TSitePostReport::Json() const
{
    TJson changes = TJson::Array();
    for (const TSitePostChange& c : Changes) {
        TJson columns = TJson::Array();
        for (const TSitePostColumn& col : c.Columns) {
            TJson column = TJson::Object();
            column.Set("Column", TJson::Text(utf8(col.Column)));
            if (c.Action == TSitePostChange::TAction::Update)
                column.Set("Old", jsonValue(col.Old));
            column.Set("New", jsonValue(col.New));
            columns.Append(std::move(column));
        }
        TJson change = TJson::Object();
        change.Set("Table", TJson::Text(utf8(c.Table)));
        change.Set("Action", TJson::Text(utf8(actionName(c.Action))));
        // A negative key, a row yet to be inserted, is written as null, as is a negative FileID
        // below.
        change.Set("Key", c.Key >= 0 ? TJson::Number(c.Key) : TJson::Null());
        change.Set("Subject", TJson::Text(utf8(c.Subject)));
        change.Set("Columns", std::move(columns));
        changes.Append(std::move(change));
    }
    TJson o = TJson::Object();
    o.Set("Source", TJson::Text(utf8(Source)));
    o.Set("FileName", TJson::Text(utf8(FileName)));
    o.Set("DryRun", TJson::Bool(DryRun));
    o.Set("Outcome", TJson::Text(Refused() ? "refused" : DryRun ? "would post" : "posted"));
    o.Set("FileID", FileID >= 0 ? TJson::Number(FileID) : TJson::Null());
    o.Set("NewFile", TJson::Bool(NewFile));
    o.Set("Refusals", jsonTexts(Refusals));
    o.Set("Notes", jsonTexts(Notes));
    o.Set("Changes", std::move(changes));
    return o;
}
