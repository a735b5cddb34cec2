#include "ParadoxImport.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define WYR_HAS_ASAN 1
#endif
#endif
#ifndef WYR_HAS_ASAN
#define WYR_HAS_ASAN 0
#endif

#include "Codec.h"
#include "SiteSql.h"
#include "SiteTarget.h"
#include "SqlScript.h"
#include "VTNErrors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlIndex>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringDecoder>
#include <QTemporaryFile>
#include <QUuid>
#include <QVariant>

#include <QDataStream>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <dlfcn.h>
#include <fcntl.h>
#include <functional>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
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
#include <unordered_set>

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

namespace {

[[noreturn]] void raise(const QString& message)
{
    throw EVTNError(FromQ(message));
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
            raise(table + QStringLiteral(" is written in code page ") + QString::number(codePage) +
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
    struct TField
    {
        QString Name;
        int Type = 0;
        int Length = 0;
    };

    TParadoxTable(const QString& path, const QString& displayName) : m_name(displayName)
    {
        static std::once_flag booted;
        std::call_once(booted, [] { PX_boot(); });
        const QFileInfo info(path);
        const qint64 size = info.size();
        // The fixed part of a table's header.
        if (size < 0x78)
            raise(m_name + QStringLiteral(" is not a Paradox table (") + QString::number(size) +
                  QStringLiteral(" bytes)"));
        // pxlib reads the whole header before it looks at any of it; a header cut short would
        // be read from beyond the end. Its length is the 16-bit number at offset 2, and the
        // byte at offset 4 says what kind of Paradox file it is (0 and 2 are tables).
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            raise(m_name + QStringLiteral(": ") + file.errorString());
        const QByteArray start = file.read(5);
        const qint64 headerSize = (qint64(quint8(start[3])) << 8) | quint8(start[2]);
        const int kind = quint8(start[4]);
        if (kind != pxfFileTypIndexDB && kind != pxfFileTypNonIndexDB)
            raise(m_name + QStringLiteral(" is not a Paradox table"));
        if (headerSize < 0x78 || headerSize > size)
            raise(m_name + (headerSize > size ? QStringLiteral(" is cut short: it holds ") +
                                                    QString::number(size) +
                                                    QStringLiteral(" bytes, its header alone ") +
                                                    QString::number(headerSize)
                                              : QStringLiteral(" is not a Paradox table")));
        file.seek(0);
        checkHeader(file.read(headerSize));
        checkBlockList(file, headerSize, size);
        file.close();
        m_doc = PX_new3(collectMessage, nullptr, nullptr, nullptr, &m_messages);
        if (!m_doc)
            raise(m_name + QStringLiteral(": out of memory"));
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
    // pxlib trusts the header: a field longer than its type (a 40-byte number), an encryption
    // mark, a file version it does not know or a huge field count make it overflow its stack or
    // loop. Every field of the header that pxlib acts on is checked against the format first.
    void checkHeader(const QByteArray& h)
    {
        auto byte = [&](int at) { return int(quint8(h[at])); };
        auto word = [&](int at) { return byte(at) | (byte(at + 1) << 8); };
        auto dword = [&](int at) { return quint32(word(at)) | (quint32(word(at + 2)) << 16); };
        const QString damaged = QStringLiteral(" is not a Paradox table: its header is damaged (");
        static const std::unordered_set<int> blockSizes{1, 2, 3, 4, 8, 16, 32};
        if (!blockSizes.count(byte(0x05)))
            raise(m_name + damaged + QStringLiteral("block size ") + QString::number(byte(0x05)) +
                  QStringLiteral(" kB)"));
        // 3 and 4 are Paradox 3.x, 5 to 12 the versions 4 to 7; from version 4 on the header
        // holds a second part and the fields follow it.
        const int version = byte(0x39);
        if (version < 3 || version > 12)
            raise(m_name +
                  QStringLiteral(" is not a Paradox table of a known version (version "
                                 "byte ") +
                  QString::number(version) + QLatin1Char(')'));
        const bool extended = version >= 5;
        const quint32 encryption1 = dword(0x25);
        const quint32 encryption2 = extended ? dword(0x5C) : 0;
        if ((extended ? encryption1 != 0 && encryption1 != 0xFF00FF00u : encryption1 != 0) ||
            encryption2 != 0)
            raise(m_name + QStringLiteral(" is encrypted (protected by a password); the import "
                                          "reads only tables without a password"));
        const int fields = word(0x21);
        const int infoAt = extended ? 0x78 : 0x58;
        if (fields < 1 || fields > 255 || infoAt + 2 * fields > h.size())
            raise(m_name + damaged + QString::number(fields) + QStringLiteral(" fields)"));
        if (word(0x23) > fields)
            raise(m_name + damaged + QString::number(word(0x23)) +
                  QStringLiteral(" key fields of ") + QString::number(fields) + QLatin1Char(')'));
        int recordSize = 0;
        for (int i = 0; i < fields; ++i) {
            const int type = byte(infoAt + 2 * i);
            const int length = byte(infoAt + 2 * i + 1);
            if (!fieldFits(type, length))
                raise(m_name + damaged + QStringLiteral("field ") + QString::number(i + 1) +
                      QStringLiteral(" of type ") + QString::number(type) + QStringLiteral(" is ") +
                      QString::number(length) + QStringLiteral(" bytes long)"));
            recordSize += length;
        }
        if (recordSize != word(0x00))
            raise(m_name + QStringLiteral(" is not a Paradox table: its fields do not fill its "
                                          "records"));
    }

    // pxlib follows the data blocks' chain of "next" numbers when it opens a table; a chain that
    // comes back to a block, or leaves the file, made it loop or read beyond the end.
    void checkBlockList(QFile& file, qint64 headerSize, qint64 size)
    {
        file.seek(0);
        const QByteArray h = file.read(0x12);
        auto word = [&](int at) { return int(quint8(h[at])) | (int(quint8(h[at + 1])) << 8); };
        const qint64 blockSize = qint64(quint8(h[0x05])) * 0x400;
        const int blocks = word(0x0C);
        if (headerSize + qint64(blocks) * blockSize > size)
            raise(m_name + QStringLiteral(" is cut short: it holds ") + QString::number(size) +
                  QStringLiteral(" bytes, its header calls for ") +
                  QString::number(headerSize + qint64(blocks) * blockSize));
        std::vector<bool> seen(std::size_t(blocks) + 1, false);
        for (int b = word(0x0E); b != 0;) {
            if (b > blocks || seen[std::size_t(b)])
                raise(m_name +
                      QStringLiteral(" is not a Paradox table: its list of blocks is "
                                     "damaged (block ") +
                      QString::number(b) + QLatin1Char(')'));
            seen[std::size_t(b)] = true;
            file.seek(headerSize + qint64(b - 1) * blockSize);
            const QByteArray next = file.read(2);
            if (next.size() != 2)
                raise(m_name + QStringLiteral(" cannot be read"));
            b = int(quint8(next[0])) | (int(quint8(next[1])) << 8);
        }
    }

    // The length each field type has in a record. A memo or blob field holds its 10-byte
    // reference to the memo file after its leading text.
    static bool fieldFits(int type, int length)
    {
        switch (type) {
        case pxfAlpha:
        case pxfBytes:
            return length >= 1 && length <= 255;
        case pxfShort:
            return length == 2;
        case pxfDate:
        case pxfLong:
        case pxfTime:
        case pxfAutoInc:
            return length == 4;
        case pxfCurrency:
        case pxfNumber:
        case pxfTimestamp:
            return length == 8;
        case pxfLogical:
            return length == 1;
        case pxfBCD:
            return length == 17;
        case pxfMemoBLOb:
        case pxfBLOb:
        case pxfFmtMemoBLOb:
        case pxfOLE:
        case pxfGraphic:
            return length >= 10 && length <= 250;
        default:
            return false;
        }
    }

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
            raise(displayName + QStringLiteral(" is cut short or is no memo file (") +
                  QString::number(size) + QStringLiteral(" bytes)"));
        // Should the guard above not be the function pxlib calls (a program linked without it
        // in its symbol table), opening the memo file would abort the program.
        if (dlsym(RTLD_DEFAULT, "px_mb_read") != reinterpret_cast<void*>(&px_mb_read))
            raise(displayName + QStringLiteral(" cannot be read safely by this build of pxlib"));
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
        raise(message);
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

// A table as the reader gave it: its fields and every record's values (null, qint64, bool,
// double, QString or QByteArray), with the field index of text the code page cannot hold.
struct TParadoxData
{
    QString Name;
    std::vector<TParadoxTable::TField> FieldList;
    int Page = 1252;
    std::vector<std::vector<QVariant>> Records;
    std::vector<int> BadText;

    const std::vector<TParadoxTable::TField>& Fields() const { return FieldList; }
    int RecordCount() const { return int(Records.size()); }
    int CodePage() const { return Page; }
    void Read(int record, std::vector<QVariant>& values, int& badText) const
    {
        values = Records[std::size_t(record)];
        badText = BadText[std::size_t(record)];
    }
};

QDataStream& operator<<(QDataStream& out, const TParadoxData& d)
{
    out << d.Name << qint32(d.Page) << quint32(d.FieldList.size());
    for (const auto& f : d.FieldList)
        out << f.Name << qint32(f.Type) << qint32(f.Length);
    out << quint32(d.Records.size());
    for (std::size_t r = 0; r < d.Records.size(); ++r) {
        out << qint32(d.BadText[r]);
        for (const QVariant& v : d.Records[r])
            out << v;
    }
    return out;
}

QDataStream& operator>>(QDataStream& in, TParadoxData& d)
{
    qint32 page = 0;
    quint32 fields = 0;
    in >> d.Name >> page >> fields;
    d.Page = page;
    for (quint32 i = 0; i < fields && in.status() == QDataStream::Ok; ++i) {
        TParadoxTable::TField f;
        qint32 type = 0, length = 0;
        in >> f.Name >> type >> length;
        f.Type = type;
        f.Length = length;
        d.FieldList.push_back(f);
    }
    quint32 records = 0;
    in >> records;
    for (quint32 r = 0; r < records && in.status() == QDataStream::Ok; ++r) {
        qint32 bad = -1;
        in >> bad;
        std::vector<QVariant> values(d.FieldList.size());
        for (QVariant& v : values)
            in >> v;
        d.BadText.push_back(bad);
        d.Records.push_back(std::move(values));
    }
    return in;
}

// One table of the folder with its memo file, read whole in this process.
TParadoxData readTable(const QDir& dir, const QString& name)
{
    const std::optional<QString> path = findFile(dir, name);
    if (!path)
        raise(name + QStringLiteral(" is missing in ") + dir.path());
    TParadoxTable table(*path, name);
    if (table.HasBlobs()) {
        const QString memoName = sqlTable(name) + QStringLiteral(".MB");
        const std::optional<QString> memo = findFile(dir, memoName);
        if (!memo)
            raise(memoName + QStringLiteral(", the memo file of ") + name +
                  QStringLiteral(", is missing in ") + dir.path());
        table.SetMemoFile(*memo, memoName);
    }
    TParadoxData data;
    data.Name = name;
    data.FieldList = table.Fields();
    data.Page = table.CodePage();
    const int count = table.RecordCount();
    for (int r = 0; r < count; ++r) {
        std::vector<QVariant> values;
        int bad = -1;
        table.Read(r, values, bad);
        data.Records.push_back(std::move(values));
        data.BadText.push_back(bad);
    }
    return data;
}

// The reader's messages to the importing process: a table begun, a table read, an error.
enum TReaderMessage : quint8 { Begun = 1, Read = 2, Failed = 3 };

void sendMessage(int fd, TReaderMessage kind, const std::function<void(QDataStream&)>& body)
{
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out << quint8(kind);
        body(out);
    }
    const quint32 size = quint32(bytes.size());
    QByteArray frame(reinterpret_cast<const char*>(&size), sizeof size);
    frame += bytes;
    for (qsizetype done = 0; done < frame.size();) {
        const ssize_t n = ::write(fd, frame.constData() + done, std::size_t(frame.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            ::_exit(2);
        done += n;
    }
}

// The reading process: pxlib runs here, where a fault it has left becomes the end of this
// process, not of the import. Its own output lines go nowhere; its errors arrive through the
// handler and are sent as the table's refusal.
[[noreturn]] void readerMain(const QDir& dir, int fd, const TParadoxLimits& limits)
{
    const int devnull = ::open("/dev/null", O_RDWR);
    if (devnull >= 0) {
        ::dup2(devnull, 1);
        ::dup2(devnull, 2);
    }
    const rlimit noCore{0, 0};
    ::setrlimit(RLIMIT_CORE, &noCore);
    const rlim_t seconds = rlim_t(limits.TimeLimitMs / 1000 + 1);
    const rlimit cpu{seconds, seconds + 1};
    ::setrlimit(RLIMIT_CPU, &cpu);
#if !defined(__SANITIZE_ADDRESS__) && !WYR_HAS_ASAN
    // AddressSanitizer reserves terabytes of address space up front: no limit under it.
    const rlimit memory{rlim_t(limits.MemoryBytes), rlim_t(limits.MemoryBytes)};
    ::setrlimit(RLIMIT_AS, &memory);
#endif
    try {
        for (const QString& name : ParadoxSiteTables()) {
            sendMessage(fd, Begun, [&](QDataStream& out) { out << name; });
            const TParadoxData data = readTable(dir, name);
            sendMessage(fd, Read, [&](QDataStream& out) { out << data; });
        }
    } catch (const EVTNError& e) {
        sendMessage(fd, Failed, [&](QDataStream& out) { out << ToQ(e.what()); });
    } catch (const std::bad_alloc&) {
        sendMessage(fd, Failed, [&](QDataStream& out) {
            out << QStringLiteral("reading needs more than %1 MB of memory")
                       .arg(limits.MemoryBytes >> 20);
        });
    }
    ::_exit(0);
}

// Reads the site's tables in a process of its own with a time and a memory limit.
std::vector<TParadoxData> readGuarded(const QDir& dir, const TParadoxLimits& limits)
{
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0)
        raise(QStringLiteral("Couldn't start reading the Paradox tables: ") +
              QString::fromLocal8Bit(std::strerror(errno)));
    const pid_t pid = ::fork();
    if (pid < 0) {
        const int error = errno;
        ::close(fds[0]);
        ::close(fds[1]);
        raise(QStringLiteral("Couldn't start reading the Paradox tables: ") +
              QString::fromLocal8Bit(std::strerror(error)));
    }
    if (pid == 0) {
        ::close(fds[0]);
        readerMain(dir, fds[1], limits);
    }
    ::close(fds[1]);
    QByteArray received;
    bool timedOut = false;
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(limits.TimeLimitMs);
    char buffer[65536];
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                              deadline - std::chrono::steady_clock::now())
                              .count();
        if (left <= 0) {
            timedOut = true;
            break;
        }
        pollfd p{fds[0], POLLIN, 0};
        const int ready = ::poll(&p, 1, int(std::min<long long>(left, 1000)));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready == 0)
            continue;
        const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        received.append(buffer, n);
    }
    ::close(fds[0]);
    if (timedOut)
        ::kill(pid, SIGKILL);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }

    std::vector<TParadoxData> tables;
    QString current;
    QString failure;
    for (qsizetype at = 0; at + qsizetype(sizeof(quint32)) <= received.size();) {
        quint32 size = 0;
        std::memcpy(&size, received.constData() + at, sizeof size);
        at += sizeof size;
        if (qsizetype(size) > received.size() - at)
            break; // the reader stopped in the middle of a message
        QDataStream in(received.mid(at, size));
        at += size;
        quint8 kind = 0;
        in >> kind;
        if (kind == Begun) {
            in >> current;
        } else if (kind == Read) {
            TParadoxData data;
            in >> data;
            if (in.status() == QDataStream::Ok)
                tables.push_back(std::move(data));
        } else if (kind == Failed) {
            in >> failure;
        }
    }
    if (!failure.isEmpty())
        raise(failure);
    const QString table = current.isEmpty() ? QStringLiteral("The Paradox tables") : current;
    if (timedOut || (WIFSIGNALED(status) && WTERMSIG(status) == SIGXCPU))
        raise(table + QStringLiteral(" cannot be read: reading it took longer than ") +
              QString::number(limits.TimeLimitMs / 1000.0, 'g', 3) +
              QStringLiteral(" seconds, so it was stopped"));
    if (WIFSIGNALED(status))
        raise(table + QStringLiteral(" cannot be read: the Paradox reader failed on it (signal ") +
              QString::number(WTERMSIG(status)) + QStringLiteral("), so the table is damaged"));
    if (tables.size() != ParadoxSiteTables().size())
        raise(table + QStringLiteral(" cannot be read: the Paradox reader stopped on it"));
    return tables;
}

// What a column of the site database takes.
enum class TKind { Integer, Boolean, Real, Text, Bytes };

struct TColumn
{
    QString Name;
    TKind Kind = TKind::Text;
    bool Required = false; // a key column, or NOT NULL without a default
    QVariant Default;      // for a null of a NOT NULL column with a default
    int Source = -1;       // the Paradox field, -1 for none
};

TKind kindOf(const QSqlField& field)
{
    switch (field.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Short:
        return TKind::Integer;
    case QMetaType::Bool:
        return TKind::Boolean;
    case QMetaType::Double:
    case QMetaType::Float:
        return TKind::Real;
    case QMetaType::QByteArray:
        return TKind::Bytes;
    default:
        return TKind::Text;
    }
}

// A column default as the engine reports it: '' or 'text' (with a cast behind it on some
// engines), or a number.
QVariant parseDefault(const QVariant& reported)
{
    if (reported.isNull())
        return QVariant();
    QString text = reported.toString().trimmed();
    if (text.isEmpty() || text.compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0)
        return QVariant();
    if (text.startsWith(QLatin1Char('\''))) {
        const qsizetype end = text.lastIndexOf(QLatin1Char('\''));
        QString inner = text.mid(1, end - 1).replace(QStringLiteral("''"), QStringLiteral("'"));
        // A null string would be bound as NULL.
        return QVariant(inner.isNull() ? QStringLiteral("") : inner);
    }
    bool ok = false;
    const qlonglong n = text.toLongLong(&ok);
    if (ok)
        return QVariant(qint64(n));
    const double d = text.toDouble(&ok);
    if (ok)
        return QVariant(d);
    if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return QVariant(true);
    if (text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return QVariant(false);
    return QVariant(text);
}

QString describe(const QVariant& value)
{
    if (value.typeId() == QMetaType::QByteArray)
        return QString::number(value.toByteArray().size()) + QStringLiteral(" bytes of data");
    return QLatin1Char('\'') + value.toString() + QLatin1Char('\'');
}

// The value as the column takes it, or the reason it does not fit.
std::optional<QVariant> fit(const QVariant& value, const TColumn& column, QString& reason)
{
    if (value.isNull()) {
        if (!column.Default.isNull())
            return column.Default;
        if (column.Required) {
            reason = column.Name + QStringLiteral(" is empty");
            return std::nullopt;
        }
        return QVariant();
    }
    const int type = value.typeId();
    const bool number = type == QMetaType::LongLong || type == QMetaType::Bool;
    switch (column.Kind) {
    case TKind::Integer:
        if (number)
            return QVariant(value.toLongLong());
        if (type == QMetaType::Double) {
            const double d = value.toDouble();
            if (d >= -9.2e18 && d <= 9.2e18 && d == double(qint64(d)))
                return QVariant(qint64(d));
        } else if (type == QMetaType::QString) {
            bool ok = false;
            const qlonglong n = value.toString().trimmed().toLongLong(&ok);
            if (ok)
                return QVariant(qint64(n));
        }
        reason = column.Name + QStringLiteral(": ") + describe(value) +
                 QStringLiteral(" is not a whole number");
        return std::nullopt;
    case TKind::Boolean:
        if (type == QMetaType::Bool)
            return value;
        if (type == QMetaType::LongLong && (value.toLongLong() == 0 || value.toLongLong() == 1))
            return QVariant(value.toLongLong() == 1);
        reason = column.Name + QStringLiteral(": ") + describe(value) +
                 QStringLiteral(" is not a yes/no value");
        return std::nullopt;
    case TKind::Real:
        if (number || type == QMetaType::Double)
            return QVariant(value.toDouble());
        reason = column.Name + QStringLiteral(": ") + describe(value) +
                 QStringLiteral(" is not a number");
        return std::nullopt;
    case TKind::Text:
        if (type == QMetaType::QByteArray) {
            reason = column.Name + QStringLiteral(": ") + describe(value) +
                     QStringLiteral(" is not text");
            return std::nullopt;
        }
        if (type == QMetaType::Bool)
            return QVariant(value.toBool() ? QStringLiteral("1") : QStringLiteral("0"));
        if (type == QMetaType::Double)
            return QVariant(QString::number(value.toDouble(), 'g', 17));
        return QVariant(value.toString().isNull() ? QStringLiteral("") : value.toString());
    case TKind::Bytes:
        return QVariant(value.toByteArray());
    }
    return value;
}

// The column type a field the schema lacks gets. A compiler's pair in FILES (x, a yes/no, and
// xa, its other version) takes the shape the schema gives the compilers it knows.
QString columnType(const TParadoxTable::TField& field, bool compilerText, bool postgres)
{
    switch (field.Type) {
    case pxfLogical:
        return QStringLiteral("BOOLEAN NOT NULL DEFAULT 0");
    case pxfShort:
    case pxfLong:
    case pxfAutoInc:
        return QStringLiteral("INTEGER");
    case pxfNumber:
    case pxfCurrency:
        return QStringLiteral("DOUBLE PRECISION");
    case pxfBLOb:
    case pxfOLE:
    case pxfGraphic:
    case pxfBytes:
        return postgres ? QStringLiteral("BYTEA") : QStringLiteral("BLOB");
    default:
        return compilerText ? QStringLiteral("TEXT NOT NULL DEFAULT ''") : QStringLiteral("TEXT");
    }
}

// A Paradox field name that may become a column: plain letters, digits and underscores, so the
// name can never change what a statement does.
bool plainName(const QString& name)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]{0,62}$"));
    return plain.match(name).hasMatch();
}

class TTargetFile
{
public:
    // Refuses an existing file that holds anything: the import makes a site, it never replaces
    // one. The database is built in a temporary file beside the target and renamed to it only
    // once the whole site is in, so a failure leaves nothing behind.
    explicit TTargetFile(const QString& target) : m_target(target)
    {
        const QFileInfo info(target);
        if (info.exists() && (!info.isFile() || info.size() > 0))
            raise(target + QStringLiteral(" already exists; the import makes a new site "
                                          "database and leaves an existing one alone"));
        if (!info.absoluteDir().exists())
            raise(QStringLiteral("The folder of ") + target + QStringLiteral(" does not exist"));
        removeStale(info.absoluteDir(), info.fileName());
        // The process's number in the name tells a later import whether its maker still runs.
        m_temp.setFileTemplate(
            info.absoluteDir().filePath(QLatin1Char('.') + info.fileName() + QLatin1Char('.') +
                                        QString::number(::getpid()) + QStringLiteral(".XXXXXX")));
        if (!m_temp.open())
            raise(QStringLiteral("Couldn't create ") + target + QStringLiteral(": ") +
                  m_temp.errorString());
        m_temp.close();
    }
    ~TTargetFile() { QFile::remove(m_temp.fileName() + QStringLiteral("-journal")); }
    // Work files of imports to the same target whose process is gone (killed, or the machine
    // stopped): nothing else would ever remove them.
    static void removeStale(const QDir& dir, const QString& fileName)
    {
        const QRegularExpression pattern(QStringLiteral("^\\.") +
                                         QRegularExpression::escape(fileName) +
                                         QStringLiteral("\\.(\\d+)\\.[A-Za-z0-9]{6}(-journal)?$"));
        for (const QString& e : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
            const QRegularExpressionMatch m = pattern.match(e);
            if (!m.hasMatch())
                continue;
            const pid_t owner = pid_t(m.captured(1).toLongLong());
            if (owner > 0 && owner != ::getpid() && ::kill(owner, 0) != 0 && errno == ESRCH)
                QFile::remove(dir.filePath(e));
        }
    }
    QString WorkFile() const { return m_temp.fileName(); }
    void Commit()
    {
        QFile work(m_temp.fileName());
        if (!work.open(QIODevice::ReadWrite) || ::fsync(work.handle()) != 0)
            raise(QStringLiteral("Couldn't write ") + m_target + QStringLiteral(": ") +
                  work.errorString());
        work.close();
        const QFileInfo info(m_target);
        if (info.exists() && info.isFile() && info.size() == 0)
            QFile::remove(m_target);
        // rename() never replaces a file that appeared meanwhile.
        if (!QFile::rename(m_temp.fileName(), m_target))
            raise(QStringLiteral("Couldn't create ") + m_target + QStringLiteral(": ") +
                  QStringLiteral("a file of that name appeared during the import"));
        m_temp.setAutoRemove(false);
    }

private:
    QString m_target;
    QTemporaryFile m_temp;
};

class TImport
{
public:
    TImport(QSqlDatabase& db, TParadoxImportReport& report) : m_db(db), m_report(report) {}

    void Table(const QString& fileName, const TParadoxData& px)
    {
        TParadoxTableReport& out = m_report.Tables.emplace_back();
        out.Table = fileName;
        const QString table = sqlTable(fileName);
        // Once a record is refused nothing will be written: the rest is only read and checked,
        // so the report names every refused record (a server also refuses any further
        // statement of a transaction after a failed one).
        if (!m_refused)
            addMissingColumns(table, px);
        std::vector<TColumn> columns = targetColumns(table, px, fileName);

        QSqlQuery insert(m_db);
        if (!m_refused) {
            QStringList names, marks;
            for (const TColumn& c : columns) {
                names << m_db.driver()->escapeIdentifier(c.Name, QSqlDriver::FieldName);
                marks << QStringLiteral("?");
            }
            const QString sql = QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") +
                                names.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (") +
                                marks.join(QStringLiteral(", ")) + QLatin1Char(')');
            if (!insert.prepare(sql))
                raise(fileName + QStringLiteral(": ") + engineText(insert.lastError()));
        }
        std::vector<int> keyColumns;
        const QSqlIndex key = m_db.primaryIndex(catalogName(table));
        for (int k = 0; k < key.count(); ++k)
            for (std::size_t c = 0; c < columns.size(); ++c)
                if (columns[c].Name.compare(key.fieldName(k), Qt::CaseInsensitive) == 0)
                    keyColumns.push_back(int(c));
        std::unordered_set<QString> keys;

        std::vector<QVariant> values;
        std::vector<QVariant> row(columns.size());
        const int count = px.RecordCount();
        for (int r = 0; r < count; ++r) {
            int badText = -1;
            px.Read(r, values, badText);
            ++out.Read;
            const auto refuse = [&](const QString& reason) {
                out.Refused.push_back({r + 1, reason});
                m_refused = true;
            };
            if (badText >= 0) {
                refuse(px.Fields()[std::size_t(badText)].Name +
                       QStringLiteral(": text with bytes that code page ") +
                       QString::number(px.CodePage()) + QStringLiteral(" has no character for"));
                continue;
            }
            QString reason;
            bool fits = true;
            for (std::size_t c = 0; c < columns.size() && fits; ++c) {
                const TColumn& col = columns[c];
                const QVariant source =
                    col.Source >= 0 ? values[std::size_t(col.Source)] : QVariant(qint64(r + 1));
                std::optional<QVariant> v = fit(source, col, reason);
                if (v)
                    row[c] = *v;
                else
                    fits = false;
            }
            if (!fits) {
                refuse(reason);
                continue;
            }
            if (!keyColumns.empty()) {
                QStringList parts;
                for (int c : keyColumns)
                    parts << columns[std::size_t(c)].Name + QLatin1Char(' ') +
                                 row[std::size_t(c)].toString();
                const QString k = parts.join(QStringLiteral(", "));
                if (!keys.insert(k).second) {
                    refuse(QStringLiteral("duplicate key ") + k);
                    continue;
                }
            }
            if (m_refused)
                continue;
            for (std::size_t c = 0; c < columns.size(); ++c)
                insert.bindValue(int(c), row[c]);
            if (!insert.exec()) {
                refuse(engineText(insert.lastError()));
                continue;
            }
            ++out.Written;
        }
    }

    bool Refused() const { return m_refused; }

private:
    void addMissingColumns(const QString& table, const TParadoxData& px)
    {
        const bool postgres = m_db.driverName() == QLatin1String("QPSQL");
        bool added = false;
        const QSqlRecord record = m_db.record(catalogName(table));
        QStringList logicals;
        for (const auto& f : px.Fields())
            if (f.Type == pxfLogical)
                logicals << f.Name.toLower();
        for (const auto& f : px.Fields()) {
            if (record.indexOf(f.Name) >= 0 || hasColumn(record, f.Name))
                continue;
            if (!plainName(f.Name))
                raise(table + QStringLiteral(".DB: the field \"") + f.Name +
                      QStringLiteral("\" cannot become a column of the site database"));
            const bool compilerText = table == QLatin1String("FILES") && isTextType(f.Type) &&
                                      f.Name.endsWith(QLatin1Char('a'), Qt::CaseInsensitive) &&
                                      logicals.contains(f.Name.left(f.Name.size() - 1).toLower());
            // Written as the schema is, so that a server takes it in its own dialect.
            RunSqlScript(m_db, QStringLiteral("ALTER TABLE ") + table +
                                   QStringLiteral(" ADD COLUMN ") + f.Name + QLatin1Char(' ') +
                                   columnType(f, compilerText, postgres));
            added = true;
        }
        // A server fixes a view's columns when it is made: the views named by file name must
        // show the new columns too.
        if (added && postgres) {
            QSqlQuery views(m_db);
            if (!views.exec(QStringLiteral("SELECT table_name FROM information_schema.views "
                                           "WHERE table_schema = current_schema()")))
                raise(engineText(views.lastError()));
            QStringList names;
            while (views.next())
                if (views.value(0).toString().compare(table + QStringLiteral(".DB"),
                                                      Qt::CaseInsensitive) == 0)
                    names << views.value(0).toString();
            for (const QString& name : names)
                exec(QStringLiteral("CREATE OR REPLACE VIEW ") + sitesql::quoted(name) +
                     QStringLiteral(" AS SELECT * FROM ") + table);
        }
    }

    void exec(const QString& sql)
    {
        QSqlQuery q(m_db);
        if (!q.exec(sql))
            raise(engineText(q.lastError()));
    }

    // The name the engine's catalogue knows a table by: a server folds unquoted names to
    // lower case.
    QString catalogName(const QString& table) const
    {
        return m_db.driverName() == QLatin1String("QPSQL") ? table.toLower() : table;
    }

    static bool hasColumn(const QSqlRecord& record, const QString& name)
    {
        for (int i = 0; i < record.count(); ++i)
            if (record.fieldName(i).compare(name, Qt::CaseInsensitive) == 0)
                return true;
        return false;
    }

    std::vector<TColumn> targetColumns(const QString& table, const TParadoxData& px,
                                       const QString& fileName)
    {
        const QSqlRecord record = m_db.record(catalogName(table));
        const QSqlIndex key = m_db.primaryIndex(catalogName(table));
        // Qt's drivers report a missing default and a default of '' alike; the engine's own
        // description of the table tells them apart.
        QHash<QString, QVariant> defaults;
        QSqlQuery info(m_db);
        const bool described =
            m_db.driverName() == QLatin1String("QPSQL")
                ? info.prepare(QStringLiteral("SELECT column_name, column_default FROM "
                                              "information_schema.columns WHERE table_schema = "
                                              "current_schema() AND table_name = ?"))
                : info.prepare(QStringLiteral("SELECT name, dflt_value FROM pragma_table_info(?)"));
        if (described) {
            info.addBindValue(catalogName(table));
            if (info.exec())
                while (info.next())
                    defaults.insert(info.value(0).toString().toLower(), info.value(1));
        }
        std::vector<TColumn> columns;
        for (int i = 0; i < record.count(); ++i) {
            const QSqlField field = record.field(i);
            TColumn c;
            c.Name = field.name();
            c.Kind = kindOf(field);
            const bool isKey = key.indexOf(c.Name) >= 0;
            c.Required = isKey || field.requiredStatus() == QSqlField::Required;
            if (!isKey)
                c.Default = parseDefault(defaults.contains(c.Name.toLower())
                                             ? defaults.value(c.Name.toLower())
                                             : field.defaultValue());
            for (std::size_t s = 0; s < px.Fields().size(); ++s)
                if (px.Fields()[s].Name.compare(c.Name, Qt::CaseInsensitive) == 0)
                    c.Source = int(s);
            if (c.Source < 0) {
                // The site keeps its compilers in the order of VTNCOMP.DB's records.
                if (table == QLatin1String("VTNCOMP") &&
                    c.Name.compare(QLatin1String("SortOrder"), Qt::CaseInsensitive) == 0) {
                    columns.push_back(c);
                    continue;
                }
                if (c.Required && c.Default.isNull())
                    raise(fileName + QStringLiteral(" has no field ") + c.Name);
                continue; // the schema's default fills it
            }
            columns.push_back(c);
        }
        return columns;
    }

    QSqlDatabase& m_db;
    TParadoxImportReport& m_report;
    bool m_refused = false;
};

void exec(QSqlDatabase& db, const QString& sql)
{
    QSqlQuery q(db);
    if (!q.exec(sql))
        raise(engineText(q.lastError()));
}

} // namespace

const std::vector<QString>& ParadoxSiteTables()
{
    static const std::vector<QString> tables{
        QStringLiteral("VTNCOMP.DB"),  QStringLiteral("FILESGRP.DB"), QStringLiteral("FILESCAT.DB"),
        QStringLiteral("FILESPLT.DB"), QStringLiteral("SITESCAT.DB"), QStringLiteral("AUTHORS.DB"),
        QStringLiteral("FILES.DB"),    QStringLiteral("FILESAUT.DB")};
    return tables;
}

bool TParadoxImportReport::Complete() const
{
    for (const TParadoxTableReport& t : Tables)
        if (!t.Refused.empty())
            return false;
    return true;
}

QStringList TParadoxImportReport::Lines() const
{
    QStringList lines;
    long refused = 0;
    for (const TParadoxTableReport& t : Tables) {
        lines << t.Table + QStringLiteral(": ") + QString::number(t.Read) +
                     QStringLiteral(" read, ") + QString::number(t.Written) +
                     QStringLiteral(" written, ") + QString::number(t.Refused.size()) +
                     QStringLiteral(" refused");
        for (const TParadoxRefusal& r : t.Refused)
            lines << QStringLiteral("  record ") + QString::number(r.Record) +
                         QStringLiteral(": ") + r.Reason;
        refused += long(t.Refused.size());
    }
    if (refused > 0)
        lines << QStringLiteral("Nothing was written: ") + QString::number(refused) +
                     (refused == 1 ? QStringLiteral(" record was")
                                   : QStringLiteral(" records were")) +
                     QStringLiteral(" refused.");
    return lines;
}

TParadoxImportReport ImportParadoxSite(const QString& folder, const QString& target,
                                       const TParadoxLimits& limits)
{
    const QDir dir(folder);
    if (!dir.exists())
        raise(QStringLiteral("The folder ") + folder + QStringLiteral(" does not exist"));

    // Every table is read and checked before anything is made.
    const std::vector<TParadoxData> tables = readGuarded(dir, limits);

    TParadoxImportReport report;
    const bool server = IsServerAddress(target);
    std::optional<TTargetFile> file;
    if (!server)
        file.emplace(target);
    const QString connection = QStringLiteral("paradox-import-") + QUuid::createUuid().toString();
    bool complete = false;
    {
        QSqlDatabase db = OpenSiteTarget(server ? target : file->WorkFile(), connection, !server);
        try {
            if (server) {
                // A database on a server is made by its administrator; the import fills an
                // empty one and never mixes a site into another's tables.
                if (!db.tables(QSql::Tables).isEmpty() || !db.tables(QSql::Views).isEmpty())
                    raise(SafeTargetText(target) +
                          QStringLiteral(" already holds tables; the import fills an empty "
                                         "database only"));
            } else {
                // The file is new and thrown away on any failure, so nothing needs syncing
                // while it fills; it is synced once, whole, before it takes the target's name.
                exec(db, QStringLiteral("PRAGMA synchronous = OFF"));
                exec(db, QStringLiteral("PRAGMA journal_mode = MEMORY"));
                exec(db, QStringLiteral("PRAGMA cache_size = -65536"));
            }
            // One transaction, the schema included: a server takes its tables back too.
            exec(db, QStringLiteral("BEGIN"));
            CreateSiteSchema(db);
            TImport import(db, report);
            for (std::size_t i = 0; i < tables.size(); ++i)
                import.Table(ParadoxSiteTables()[i], tables[i]);
            if (import.Refused()) {
                exec(db, QStringLiteral("ROLLBACK"));
                for (TParadoxTableReport& t : report.Tables)
                    t.Written = 0;
            } else {
                FinishSiteData(db);
                exec(db, QStringLiteral("COMMIT"));
                complete = true;
            }
        } catch (const EVTNError&) {
            db.close();
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(connection);
            throw;
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
    if (complete && file)
        file->Commit();
    return report;
}

int ReadParadoxTable(const QString& folder, const QString& fileName)
{
    return readTable(QDir(folder), fileName).RecordCount();
}
