/*
 * Runs the maintainer's typed query and serves its result like a table. refusal() scans the text
 * with skipQuoted, counting statements and taking the first word, and turns away anything but one
 * SELECT, WITH or VALUES statement. Start then hands the text to a TQueryConnection made for the
 * site database's target, and the connection is kept while that target stays the same. Finish
 * waits for the statement, takes every row into m_rows and makes the first row current for First,
 * Next, MoveTo and the As* readers. Close frees the rows, and listeners are called after each
 * opening and closing.
 */
#include "VTNQuery.h"

#include "QueryRun.h"
#include "SiteSql.h"

#include <QFileInfo>

#ifdef __GLIBC__
#include <malloc.h>
#endif

using namespace sitesql;

namespace {
// Any code unit at or above 0x80 counts as part of a word, so a name with letters beyond ASCII is
// never split; the callers use it to tell a word before an E'...' or a $tag$ apart.
bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$') ||
           c.unicode() >= 0x80;
}

// Where a quoted text, quoted name or comment that starts at i ends (the index after it), or -1
// when none starts there. Knows the quoting of both engines, so that a statement boundary is
// never missed inside or outside of one.
qsizetype skipQuoted(const QString& sql, qsizetype i)
{
    const qsizetype n = sql.size();
    const QChar c = sql[i];
    auto next = [&](qsizetype k) { return k < n ? sql[k] : QChar(); };
    // A line comment stops at its newline without taking it, so "-- x\nSELECT" scanned from 0
    // gives 4, the newline's index.
    if (c == QLatin1Char('-') && next(i + 1) == QLatin1Char('-')) {
        while (i < n && sql[i] != QLatin1Char('\n'))
            ++i;
        return i;
    }
    if (c == QLatin1Char('/') && next(i + 1) == QLatin1Char('*')) {
        int depth = 0;
        while (i < n) {
            if (sql[i] == QLatin1Char('/') && next(i + 1) == QLatin1Char('*')) {
                ++depth;
                i += 2;
            } else if (sql[i] == QLatin1Char('*') && next(i + 1) == QLatin1Char('/')) {
                i += 2;
                if (--depth == 0)
                    return i;
            } else {
                ++i;
            }
        }
        return n;
    }
    // The quote characters are ' " ` and [ (closed by ]); a doubled closing character stays
    // inside, so 'It''s' is one text, except for ]; an unclosed quote takes the rest of the text.
    if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`') ||
        c == QLatin1Char('[')) {
        const QChar close = c == QLatin1Char('[') ? QLatin1Char(']') : c;
        // A text written E'...' takes backslash escapes.
        const bool escapes = c == QLatin1Char('\'') && i > 0 &&
                             (sql[i - 1] == QLatin1Char('E') || sql[i - 1] == QLatin1Char('e')) &&
                             (i < 2 || !isWordChar(sql[i - 2]));
        for (++i; i < n; ++i) {
            if (escapes && sql[i] == QLatin1Char('\\')) {
                ++i;
                continue;
            }
            if (sql[i] == close) {
                if (close != QLatin1Char(']') && next(i + 1) == close) {
                    ++i;
                    continue;
                }
                return i + 1;
            }
        }
        return n;
    }
    // A $ right after a word character belongs to a name, not a quote.
    if (c == QLatin1Char('$') && (i == 0 || !isWordChar(sql[i - 1]))) {
        // A dollar-quoted text: $$...$$ or $tag$...$tag$. A server's tag may hold any letter
        // beyond ASCII, as its names may.
        qsizetype k = i + 1;
        while (k < n && (sql[k].isLetterOrNumber() || sql[k] == QLatin1Char('_') ||
                         sql[k].unicode() >= 0x80))
            ++k;
        // A tag that starts with a digit, as in $1$, is a parameter rather than a tag; a lone "$1"
        // has no closing $ and also falls through. For "$fn$ a; b $fn$" the index after the second
        // "$fn$" is returned, so the ';' inside does not split the statement.
        if (k < n && sql[k] == QLatin1Char('$') && !(k > i + 1 && sql[i + 1].isDigit())) {
            const QString tag = sql.mid(i, k - i + 1);
            const qsizetype close = sql.indexOf(tag, k + 1);
            return close < 0 ? n : close + tag.size();
        }
    }
    // Nothing quoted starts here, so the caller reads the character as plain text.
    return -1;
}

// The maintainer's query must be one statement that only reads. Gives the reason it cannot run,
// or an empty text.
QString refusal(const QString& sql)
{
    // A statement is any run of non-space text between semicolons. Quoted texts open one, while
    // comments and spaces do not, so "SELECT 1; -- note" is one statement and "SELECT 1; DELETE
    // ..." is two.
    int statements = 0;
    bool inStatement = false;
    QString firstWord;
    for (qsizetype i = 0; i < sql.size();) {
        const qsizetype end = skipQuoted(sql, i);
        if (end >= 0) {
            const bool comment = sql[i] == QLatin1Char('-') || sql[i] == QLatin1Char('/');
            if (!comment && !inStatement) {
                inStatement = true;
                ++statements;
            }
            i = end;
            continue;
        }
        const QChar c = sql[i];
        if (c == QLatin1Char(';')) {
            inStatement = false;
            ++i;
            continue;
        }
        if (!c.isSpace() && !inStatement) {
            inStatement = true;
            ++statements;
        }
        // Only the first letter-led word outside quotes in the first statement is taken,
        // upper-cased: "  select 1;" gives "SELECT", and "(SELECT 1)" also gives "SELECT" because
        // '(' is skipped. A statement that starts with a quoted text has no first word and is
        // refused as "this statement".
        if (statements == 1 && firstWord.isEmpty() && c.isLetter()) {
            qsizetype k = i;
            while (k < sql.size() && isWordChar(sql[k]))
                ++k;
            firstWord = sql.mid(i, k - i).toUpper();
            i = k;
            continue;
        }
        ++i;
    }
    if (statements == 0)
        return QStringLiteral("There is no query to run: type one under \"Enter SQL\", such as "
                              "SELECT * FROM \"Files.db\"");
    if (statements > 1)
        return QStringLiteral("Only one statement can run at a time");
    if (firstWord != QLatin1String("SELECT") && firstWord != QLatin1String("WITH") &&
        firstWord != QLatin1String("VALUES"))
        return QStringLiteral("Only a query that reads the site database can run here (SELECT, "
                              "WITH or VALUES), not ") +
               (firstWord.isEmpty() ? QStringLiteral("this statement") : firstWord);
    return QString();
}
} // namespace

// The database is held by reference and must outlive the query.
TVTNQuery::TVTNQuery(TVTNDatabase& database) : m_database(database) {}

TVTNQuery::~TVTNQuery()
{
    // The connection's end stops a running statement and waits for its thread.
    m_connection.reset();
}

// Start with no callback, then Finish blocks until the statement ends and throws its error, if
// any.
void TVTNQuery::Open()
{
    Start({});
    Finish();
}

void TVTNQuery::Start(std::function<void()> finished)
{
    // The previous result is freed and its listeners told before the new run; a refused text
    // throws before any connection is made.
    Close();
    if (!m_database.Connected())
        fail(QStringLiteral("QueryFile: the site database is not open"));
    // The check only gives a plain reason for what the engine would refuse anyway: the safety is
    // the engine's (TQueryConnection).
    const QString refused = refusal(SQL);
    if (!refused.isEmpty())
        fail(refused);
    // The query runs on a connection of its own that can only read: whatever it holds, the
    // connection that writes categories keeps its state, and no lock outlives the reading.
    TSiteTarget target = m_database.Target();
    // The second connection is given the file's absolute path, and the comparison below is made on
    // that path.
    if (target.Engine == TSiteEngine::SQLite)
        target.FileName = QFileInfo(m_database.FileName()).absoluteFilePath();
    // The kept connection is reused only while engine, file name and Display all match; otherwise
    // it is destroyed, which stops its running statement, and a new one is made.
    if (m_connection && (m_connection->Target().Engine != target.Engine ||
                         m_connection->Target().FileName != target.FileName ||
                         m_connection->Target().Display != target.Display))
        m_connection.reset();
    if (!m_connection)
        m_connection = std::make_unique<TQueryConnection>(target);
    m_connection->Start(SQL, Limits, std::move(finished));
}

bool TVTNQuery::Running() const
{
    return m_connection && m_connection->Running();
}

void TVTNQuery::Cancel()
{
    if (m_connection)
        m_connection->Cancel();
}

void TVTNQuery::Finish()
{
    // When the connection reports nothing running, the query stays as it was.
    if (!Running())
        return;
    // Wait throws the statement's error; the query then stays closed and no listener is called.
    TQueryResult result = m_connection->Wait();
    m_rows = std::move(result.Rows);
    m_columns = result.Columns;
    m_cut = result.Cut;
    m_active = true;
    First();
    // The listeners are called from a copy, so a listener may add or remove listeners while they
    // are being called.
    const auto listeners = m_listeners;
    for (const auto& l : listeners)
        l.second();
}

QString TVTNQuery::CutText() const
{
    // The byte limit is shown in whole MB from 1 MiB up and in whole KB below: 3,500,000 shows as
    // "3 MB" and 600,000 as "585 KB".
    if (m_cut == TQueryCut::Bytes)
        return QStringLiteral("The query's rows take more than %1: only the first %2 rows are "
                              "shown")
            .arg(Limits.ByteLimit >= (1u << 20)
                     ? QString::number(Limits.ByteLimit >> 20) + QStringLiteral(" MB")
                     : QString::number(Limits.ByteLimit >> 10) + QStringLiteral(" KB"))
            .arg(m_rows.size());
    return QStringLiteral("The query gives more than %1 rows: only the first %1 are shown")
        .arg(Limits.RowLimit);
}

void TVTNQuery::Close()
{
    // Closing a query that is not open does nothing and calls no listener.
    if (!m_active)
        return;
    // The memory goes back at once: a result may take many megabytes, most of it in blocks too
    // small for the allocator to hand back by itself.
    const bool held = !m_rows.empty();
    // Swapping with an empty vector gives back the capacity too, which clear() would keep;
    // malloc_trim runs only on glibc and only when rows were held.
    std::vector<QVector<QVariant>>().swap(m_rows);
#ifdef __GLIBC__
    if (held)
        malloc_trim(0);
#endif
    m_cut = TQueryCut::None;
    m_active = false;
    m_hasRow = false;
    m_rowIndex = -1;
    m_values.clear();
    const auto listeners = m_listeners;
    for (const auto& l : listeners)
        l.second();
}

void TVTNQuery::checkActive() const
{
    if (!m_active)
        fail(QStringLiteral("QueryFile: Cannot perform this operation on a closed dataset"));
}

// Only the empty order is known here; any other name throws.
void TVTNQuery::SetIndexName(const std::string& order)
{
    if (!order.empty())
        fail(QStringLiteral("QueryFile: Index not found: ") + ToQ(order));
}

void TVTNQuery::readRow()
{
    // The current row's values are copied into m_values, which every reader uses.
    m_values = m_rows[static_cast<std::size_t>(m_rowIndex)];
}

// On an empty result Eof is true, and m_values holds one null value per column, so the readers
// still find every field.
void TVTNQuery::First()
{
    checkActive();
    m_hasRow = !m_rows.empty();
    if (m_hasRow) {
        m_rowIndex = 0;
        readRow();
    } else {
        m_rowIndex = -1;
        m_values = QVector<QVariant>(m_columns.size());
    }
}

void TVTNQuery::MoveTo(int row)
{
    checkActive();
    // An index outside the result is ignored, and the current row stays.
    if (row < 0 || static_cast<std::size_t>(row) >= m_rows.size())
        return;
    m_rowIndex = row;
    m_hasRow = true;
    readRow();
}

const QVector<QVariant>& TVTNQuery::RowValues(int row) const
{
    // at() throws std::out_of_range for a bad index; after Close the rows are empty, so every
    // index throws.
    return m_rows.at(static_cast<std::size_t>(row));
}

void TVTNQuery::Next()
{
    checkActive();
    // At Eof, Next does nothing.
    if (!m_hasRow)
        return;
    if (static_cast<std::size_t>(m_rowIndex) + 1 < m_rows.size()) {
        ++m_rowIndex;
        readRow();
    } else {
        m_hasRow = false; // the last row's values stay readable, as after the end of a table
    }
}

bool TVTNQuery::FindKey(std::int64_t)
{
    // A query result cannot be searched by key, so both overloads always throw.
    fail(QStringLiteral("QueryFile: a query result has no key"));
}

bool TVTNQuery::FindKey(const std::string&)
{
    fail(QStringLiteral("QueryFile: a query result has no key"));
}

int TVTNQuery::FindField(const std::string& field) const
{
    return indexOfName(m_columns, field);
}

bool TVTNQuery::HasField(const std::string& field) const
{
    return FindField(field) >= 0;
}

// Checks that the query is open, then finds the field by name and throws with its name when it is
// missing.
int TVTNQuery::fieldIndex(const std::string& field) const
{
    checkActive();
    const int i = FindField(field);
    if (i < 0)
        fail(QStringLiteral("QueryFile: Field '") + ToQ(field) + QStringLiteral("' not found"));
    return i;
}

bool TVTNQuery::IsNull(const std::string& field) const
{
    const int i = fieldIndex(field);
    // A field past the current values reads as null here, and AsString, AsInteger and AsBoolean
    // below give empty, 0 and false for it.
    return i >= m_values.size() || m_values[i].isNull();
}

std::string TVTNQuery::AsString(const std::string& field) const
{
    const int i = fieldIndex(field);
    return i < m_values.size() ? SiteText(m_values[i], "QueryFile", field) : std::string();
}

std::int64_t TVTNQuery::AsInteger(const std::string& field) const
{
    const int i = fieldIndex(field);
    return i < m_values.size()
               ? VariantToInteger(m_values[i], ToQ(field), QStringLiteral("QueryFile"))
               : 0;
}

bool TVTNQuery::AsBoolean(const std::string& field) const
{
    const int i = fieldIndex(field);
    return i < m_values.size() &&
           VariantToBoolean(m_values[i], ToQ(field), QStringLiteral("QueryFile"));
}

int TVTNQuery::AddListener(std::function<void()> listener)
{
    // Ids start at 1 and only increase, so an id is never given twice; removing an unknown id does
    // nothing.
    m_listeners.emplace_back(m_nextListener, std::move(listener));
    return m_nextListener++;
}

void TVTNQuery::RemoveListener(int id)
{
    std::erase_if(m_listeners, [id](const auto& l) { return l.first == id; });
}
