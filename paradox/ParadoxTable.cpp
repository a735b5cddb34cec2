// Reads one Paradox table and its memo file with pxlib, once its header has passed the checks.
#include "ParadoxParts.h"

#include "Codec.h"
#include "Paths.h"
#include "VTNErrors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QStringDecoder>
#include <QVariant>

#include <dlfcn.h>
// pxlib's header declares its C functions without C linkage.
extern "C" {
#include <paradox.h>
}

#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>

// pxlib 0.6.8 reads each 12-byte block header of a .MB file into a 3-byte buffer on the stack
// while it lists the file's blocks, so opening any memo file with data in it smashes the stack
// and aborts the program. Its reads go through px_mb_read by way of the library's symbol table,
// so this definition takes their place: while a memo file is being opened, a 12-byte read lands
// in a buffer of its own and only the 3 bytes the library looks at (type and block count) reach
// the caller. Every other read passes through unchanged.
namespace {
thread_local bool g_openingMemoFile = false;
using TMbRead = size_t (*)(pxblob_t*, pxstream_t*, size_t, void*);
} // namespace

extern "C" size_t px_mb_read(pxblob_t* blob, pxstream_t* stream, size_t len, void* buffer)
{
    static const TMbRead next = reinterpret_cast<TMbRead>(dlsym(RTLD_NEXT, "px_mb_read"));
    if (!next)
        return 0;
    if (g_openingMemoFile && len == 12) {
        unsigned char header[12];
        const size_t got = next(blob, stream, len, header);
        std::memcpy(buffer, header, 3);
        return got;
    }
    return next(blob, stream, len, buffer);
}

namespace ParadoxDetail {

[[noreturn]] void fail(const QString& message)
{
    throw EVTNError(MessageFromQ(message));
}

QString engineText(const QSqlError& error)
{
    return error.databaseText().isEmpty() ? error.text() : error.databaseText();
}

// The database table of each Paradox table: the part of the file name before the dot.
QString sqlTable(const QString& fileName)
{
    return fileName.left(fileName.indexOf(QLatin1Char('.')));
}

// A file of the folder by name, without regard to letter case (a site copied from another
// system may spell them "Files.db").
std::optional<QString> findFile(const QDir& dir, const QString& name)
{
    const QStringList entries = dir.entryList(QDir::Files | QDir::Hidden);
    for (const QString& e : entries)
        if (e.compare(name, Qt::CaseInsensitive) == 0)
            return dir.filePath(e);
    return std::nullopt;
}

bool isBlobType(int type)
{
    return type == pxfMemoBLOb || type == pxfBLOb || type == pxfFmtMemoBLOb || type == pxfOLE ||
           type == pxfGraphic;
}

bool isTextType(int type)
{
    return type == pxfAlpha || type == pxfMemoBLOb || type == pxfFmtMemoBLOb;
}

// Text of a table's code page, as the table's header names it; Windows-1252 goes through the
// program's own codec so the site's readers give back the very bytes the table held.
class TTableText
{
public:
    TTableText(int codePage, const QString& table) : m_codePage(codePage)
    {
        if (codePage == 0 || codePage == 1252)
            return;
        QByteArray name;
        if (codePage >= 1250 && codePage <= 1258)
            name = "windows-" + QByteArray::number(codePage);
        else
            name = "IBM" + QByteArray::number(codePage);
        m_decoder.emplace(name.constData(), QStringConverter::Flag::Stateless);
        if (!m_decoder->isValid())
            fail(table + QStringLiteral(" is written in code page ") + QString::number(codePage) +
                 QStringLiteral(", which this system cannot read"));
    }
    int CodePage() const { return m_codePage ? m_codePage : 1252; }
    // Empty when a byte has no character in the code page.
    std::optional<QString> Decode(const char* data, int len)
    {
        if (!m_decoder)
            return ToQ(std::string(data, static_cast<std::size_t>(len)));
        QString text = m_decoder->decode(QByteArrayView(data, len));
        if (m_decoder->hasError()) {
            m_decoder->resetState();
            return std::nullopt;
        }
        return text;
    }

private:
    int m_codePage;
    std::optional<QStringDecoder> m_decoder;
};

struct TPxValues
{
    pxdoc_t* Doc = nullptr;
    pxval_t** Values = nullptr;
    int Count = 0;
    ~TPxValues()
    {
        if (!Values)
            return;
        for (int i = 0; i < Count; ++i) {
            pxval_t* v = Values[i];
            if (!v)
                continue;
            const bool hasString =
                !v->isnull && v->type != pxfShort && v->type != pxfLong && v->type != pxfAutoInc &&
                v->type != pxfLogical && v->type != pxfDate && v->type != pxfTime &&
                v->type != pxfTimestamp && v->type != pxfNumber && v->type != pxfCurrency;
            if (hasString && v->value.str.val)
                Doc->free(Doc, v->value.str.val);
            Doc->free(Doc, v);
        }
        Doc->free(Doc, Values);
    }
};

// Errors only: pxlib also reports warnings (PX_Warning) through the same handler.

void collectMessage(pxdoc_t*, int level, const char* message, void* data)
{
    auto* messages = static_cast<QStringList*>(data);
    if (messages && message && level < PX_Warning)
        messages->append(QString::fromLocal8Bit(message).trimmed());
}

// One Paradox table opened through pxlib, checked against its file's size before any record is
// read: pxlib trusts the header and would read past the end of a file that is cut short.
class TParadoxTable
{
public:
    using TField = TParadoxField;

    TParadoxTable(const QString& path, const QString& displayName) : m_name(displayName)
    {
        static std::once_flag booted;
        std::call_once(booted, [] { PX_boot(); });
        CheckParadoxFile(path, m_name);
        const qint64 size = QFileInfo(path).size();
        m_doc = PX_new3(collectMessage, nullptr, nullptr, nullptr, &m_messages);
        if (!m_doc)
            ParadoxDetail::fail(m_name + QStringLiteral(": out of memory"));
        // A table refused here is never destroyed as a whole: give pxlib's document back first.
        try {
            checkOpened(path, size);
        } catch (const EVTNError&) {
            release();
            throw;
        }
    }
    ~TParadoxTable() { release(); }
    TParadoxTable(const TParadoxTable&) = delete;
    TParadoxTable& operator=(const TParadoxTable&) = delete;

private:
    void release()
    {
        if (!m_doc)
            return;
        if (m_opened)
            PX_close(m_doc);
        PX_delete(m_doc);
        m_doc = nullptr;
    }
    void checkOpened(const QString& path, qint64 size)
    {
        if (PX_open_file(m_doc, QFile::encodeName(path).constData()) < 0)
            fail(QStringLiteral(" is not a Paradox table"));
        m_opened = true;
        const pxhead_t* h = m_doc->px_head;
        if (h->px_filetype != pxfFileTypIndexDB && h->px_filetype != pxfFileTypNonIndexDB)
            fail(QStringLiteral(" is not a Paradox table but another Paradox file"));
        const qint64 blockSize = qint64(h->px_maxtablesize) * 0x400;
        if (h->px_maxtablesize < 1 || h->px_maxtablesize > 32 || h->px_recordsize <= 0 ||
            h->px_numfields <= 0 || h->px_headersize < 0x78 || h->px_numrecords < 0)
            fail(QStringLiteral(" is not a Paradox table: its header is damaged"));
        int fieldBytes = 0;
        for (int i = 0; i < h->px_numfields; ++i) {
            const pxfield_t& f = h->px_fields[i];
            m_fields.push_back({QString::fromLatin1(f.px_fname), f.px_ftype, f.px_flen});
            fieldBytes += f.px_flen;
            if (isBlobType(f.px_ftype))
                m_hasBlobs = true;
        }
        if (fieldBytes != h->px_recordsize)
            fail(QStringLiteral(" is not a Paradox table: its fields do not fill its records"));
        const qint64 needed = qint64(h->px_headersize) + qint64(h->px_fileblocks) * blockSize;
        if (needed > size)
            fail(QStringLiteral(" is cut short: it holds ") + QString::number(size) +
                 QStringLiteral(" bytes, its header calls for ") + QString::number(needed));
        const qint64 perBlock = (blockSize - 6) / h->px_recordsize;
        if (qint64(h->px_numrecords) > qint64(h->px_fileblocks) * perBlock)
            fail(QStringLiteral(" is cut short: its header counts ") +
                 QString::number(h->px_numrecords) + QStringLiteral(" records, its blocks hold ") +
                 QString::number(qint64(h->px_fileblocks) * perBlock));
        m_text = std::make_unique<TTableText>(h->px_doscodepage, m_name);
    }

public:
    bool HasBlobs() const { return m_hasBlobs; }
    // The .MB file that holds the memo fields' text.
    void SetMemoFile(const QString& path, const QString& displayName)
    {
        // Every memo file is a whole number of 4 kB blocks; one that is not was cut short.
        const qint64 size = QFileInfo(path).size();
        if (size < 0x1000 || size % 0x1000 != 0)
            ParadoxDetail::fail(displayName + QStringLiteral(" is cut short or is no memo file (") +
                                QString::number(size) + QStringLiteral(" bytes)"));
        // Should the guard above not be the function pxlib calls (a program linked without it
        // in its symbol table), opening the memo file would abort the program.
        if (dlsym(RTLD_DEFAULT, "px_mb_read") != reinterpret_cast<void*>(&px_mb_read))
            ParadoxDetail::fail(displayName +
                                QStringLiteral(" cannot be read safely by this build of pxlib"));
        m_messages.clear();
        g_openingMemoFile = true;
        const int result = PX_set_blob_file(m_doc, QFile::encodeName(path).constData());
        g_openingMemoFile = false;
        if (result < 0) {
            m_name = displayName;
            fail(QStringLiteral(" cannot be read"));
        }
        m_memoSize = size;
    }

    const std::vector<TField>& Fields() const { return m_fields; }
    int RecordCount() const { return m_doc->px_head->px_numrecords; }
    int CodePage() const { return m_text->CodePage(); }

    // The record's values: null, qint64, bool, double, QString or QByteArray. A text field
    // whose bytes the code page cannot hold gives its field index in badText.
    void Read(int record, std::vector<QVariant>& values, int& badText)
    {
        badText = -1;
        m_messages.clear();
        if (m_hasBlobs)
            checkMemoReferences(record);
        TPxValues px;
        px.Doc = m_doc;
        px.Count = int(m_fields.size());
        px.Values = PX_retrieve_record(m_doc, record);
        // A memo whose block the memo file lacks is reported through the error handler, and
        // its field comes back empty.
        if (!px.Values || !m_messages.isEmpty())
            fail(QStringLiteral(": record ") + QString::number(record + 1) +
                 QStringLiteral(" cannot be read"));
        values.assign(m_fields.size(), QVariant());
        for (std::size_t i = 0; i < m_fields.size(); ++i) {
            const pxval_t* v = px.Values[i];
            if (!v || v->isnull)
                continue;
            switch (v->type) {
            case pxfShort:
                values[i] = QVariant(qint64(v->value.lval));
                break;
            case pxfLong:
            case pxfAutoInc:
                // An empty long field is four zero bytes, which pxlib hands over as the one
                // value the format cannot store, -2^31, instead of as null.
                if (v->value.lval != std::numeric_limits<std::int32_t>::min())
                    values[i] = QVariant(qint64(v->value.lval));
                break;
            case pxfLogical:
                values[i] = QVariant(v->value.lval != 0);
                break;
            case pxfNumber:
            case pxfCurrency:
                values[i] = QVariant(v->value.dval);
                break;
            // pxlib writes a date or time outside of the calendar's range past its buffer: days
            // from 1 January of year 1 to 31 December 9999, milliseconds of one day.
            case pxfDate:
                if (v->value.lval < 1 || v->value.lval > MaxParadoxDay)
                    badValue(record, i, QStringLiteral("no date"));
                values[i] = dateText(PX_date2string(m_doc, v->value.lval, "Y-m-d"));
                break;
            case pxfTime:
                if (v->value.lval < 0 || v->value.lval >= 86400000)
                    badValue(record, i, QStringLiteral("no time of day"));
                values[i] = dateText(PX_time2string(m_doc, v->value.lval, "H:i:s"));
                break;
            case pxfTimestamp:
                if (!(v->value.dval >= 86400000.0 &&
                      v->value.dval < (MaxParadoxDay + 1) * 86400000.0))
                    badValue(record, i, QStringLiteral("no date and time"));
                values[i] = dateText(PX_timestamp2string(m_doc, v->value.dval, "Y-m-d H:i:s"));
                break;
            default:
                if (isTextType(v->type) || v->type == pxfBCD) {
                    const std::optional<QString> text =
                        m_text->Decode(v->value.str.val, v->value.str.len);
                    if (text)
                        values[i] = *text;
                    else if (badText < 0)
                        badText = int(i);
                } else {
                    values[i] = QByteArray(v->value.str.val, v->value.str.len);
                }
            }
        }
    }

private:
    // A memo or blob field ends with 10 bytes that say where its text lies in the memo file: the
    // block's offset (its low byte the text's index in a shared block, 255 for a block of its
    // own) and the text's length, both little-endian. pxlib reads there without looking at the
    // memo file's size, and works on what a read beyond its end left in its buffer.
    void checkMemoReferences(int record)
    {
        std::vector<char> raw(std::size_t(m_doc->px_head->px_recordsize));
        if (!PX_get_record(m_doc, record, raw.data()))
            fail(QStringLiteral(": record ") + QString::number(record + 1) +
                 QStringLiteral(" cannot be read"));
        std::size_t at = 0;
        for (const TField& f : m_fields) {
            const std::size_t length = std::size_t(f.Length);
            if (isBlobType(f.Type)) {
                const auto* tail =
                    reinterpret_cast<const unsigned char*>(raw.data() + at + length - 10);
                auto le32 = [](const unsigned char* b) {
                    return quint32(b[0]) | quint32(b[1]) << 8 | quint32(b[2]) << 16 |
                           quint32(b[3]) << 24;
                };
                const quint32 offset = le32(tail);
                const quint32 size = le32(tail + 4);
                const qint64 block = qint64(offset & 0xFFFFFF00u);
                // Text no longer than the field's leading part is kept in the record itself.
                const bool inMemoFile = size > length - 10;
                const bool fits =
                    block >= 0x1000 && block + 0x1000 <= m_memoSize &&
                    ((offset & 0xFF) != 0xFF || block + 9 + qint64(size) <= m_memoSize);
                if (inMemoFile && !fits)
                    fail(QStringLiteral(": record ") + QString::number(record + 1) +
                         QStringLiteral(" cannot be read: its ") + f.Name +
                         QStringLiteral(" lies beyond the end of the memo file"));
            }
            at += length;
        }
    }

    static constexpr long MaxParadoxDay = 3652059;
    [[noreturn]] void badValue(int record, std::size_t field, const QString& what)
    {
        fail(QStringLiteral(": record ") + QString::number(record + 1) + QStringLiteral(": ") +
             m_fields[field].Name + QStringLiteral(" holds ") + what);
    }
    [[noreturn]] void fail(const QString& what)
    {
        QString message = m_name + what;
        if (!m_messages.isEmpty())
            message += QStringLiteral(": ") + m_messages.join(QStringLiteral("; "));
        // The namespace's helper: this member of the same name would call itself.
        ParadoxDetail::fail(message);
    }
    QVariant dateText(char* text)
    {
        if (!text)
            return QVariant();
        const QString s = QString::fromLatin1(text);
        m_doc->free(m_doc, text);
        return s;
    }

    QString m_name;
    QStringList m_messages;
    pxdoc_t* m_doc = nullptr;
    bool m_opened = false;
    std::vector<TField> m_fields;
    bool m_hasBlobs = false;
    qint64 m_memoSize = 0;
    std::unique_ptr<TTableText> m_text;
};

int SetBlobFileGuarded(px_doc* doc, const char* path)
{
    g_openingMemoFile = true;
    const int result = PX_set_blob_file(doc, path);
    g_openingMemoFile = false;
    return result;
}

TParadoxSource::TParadoxSource(const QDir& dir, const QString& name) : m_name(name)
{
    const std::optional<QString> path = findFile(dir, name);
    if (!path)
        fail(name + QStringLiteral(" is missing in ") + dir.path());
    m_table = std::make_unique<TParadoxTable>(*path, name);
    if (m_table->HasBlobs()) {
        const QString memoName = sqlTable(name) + QStringLiteral(".MB");
        const std::optional<QString> memo = findFile(dir, memoName);
        if (!memo)
            fail(memoName + QStringLiteral(", the memo file of ") + name +
                 QStringLiteral(", is missing in ") + dir.path());
        m_table->SetMemoFile(*memo, memoName);
    }
}

TParadoxSource::~TParadoxSource() = default;

TParadoxHead TParadoxSource::Head() const
{
    TParadoxHead head;
    head.Name = m_name;
    head.FieldList = m_table->Fields();
    head.Page = m_table->CodePage();
    head.Count = m_table->RecordCount();
    return head;
}

int TParadoxSource::RecordCount() const
{
    return m_table->RecordCount();
}

void TParadoxSource::Read(int record, std::vector<QVariant>& values, int& badText)
{
    m_table->Read(record, values, badText);
}

} // namespace ParadoxDetail

int ReadParadoxTable(const QString& folder, const QString& fileName)
{
    ParadoxDetail::TParadoxSource table(QDir(folder), fileName);
    std::vector<QVariant> values;
    const int count = table.RecordCount();
    for (int r = 0; r < count; ++r) {
        int bad = -1;
        table.Read(r, values, bad);
    }
    return count;
}
