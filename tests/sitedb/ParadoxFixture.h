#pragma once
// Paradox tables written by the tests themselves with pxlib's writer: a table is its fields and
// its records, each cell null, a number, a yes/no or code-page bytes.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <variant>
#include <vector>

extern "C" {
#include <paradox.h>
}

struct TPxField
{
    const char* Name;
    int Type;   // pxfLong, pxfShort, pxfAlpha, pxfLogical, pxfMemoBLOb
    int Length; // bytes in the record
};

using TPxCell = std::variant<std::monostate, long, bool, std::string>;
using TPxRecord = std::vector<TPxCell>;

struct TPxTable
{
    std::vector<TPxField> Fields;
    std::vector<TPxRecord> Records;
    int CodePage = 1252;
};

// Writes NAME.DB (and NAME.MB when a field is a memo) into the folder with count records, each
// filled in turn by fill (record number from 0) and written at once, so that a large table is
// never held whole; false when pxlib fails.
inline bool WriteParadoxRows(const QString& folder, const QString& fileName,
                             const std::vector<TPxField>& fieldList, long count,
                             const std::function<void(long, TPxRecord&)>& fill, int codePage = 1252)
{
    PX_boot();
    pxdoc_t* px = PX_new();
    // pxlib takes the field list over and frees it with its own allocator.
    auto* fields = static_cast<pxfield_t*>(std::malloc(sizeof(pxfield_t) * fieldList.size()));
    bool memo = false;
    int recordSize = 0;
    for (std::size_t i = 0; i < fieldList.size(); ++i) {
        fields[i].px_fname = strdup(fieldList[i].Name);
        fields[i].px_ftype = char(fieldList[i].Type);
        fields[i].px_flen = fieldList[i].Length;
        fields[i].px_fdc = 0;
        memo = memo || fieldList[i].Type == pxfMemoBLOb;
        recordSize += fieldList[i].Length;
    }
    const QString path = QDir(folder).filePath(fileName);
    const QString base = path.left(path.lastIndexOf(QLatin1Char('.')));
    if (PX_create_file(px, fields, int(fieldList.size()), QFile::encodeName(path).constData(),
                       pxfFileTypIndexDB) < 0)
        return false;
    px->px_head->px_doscodepage = codePage;
    if (memo &&
        PX_set_blob_file(px, QFile::encodeName(base + QStringLiteral(".MB")).constData()) < 0)
        return false;
    std::vector<char> record(static_cast<std::size_t>(recordSize));
    TPxRecord r;
    for (long n = 0; n < count; ++n) {
        r.clear();
        fill(n, r);
        std::memset(record.data(), 0, record.size());
        char* at = record.data();
        for (std::size_t i = 0; i < fieldList.size(); ++i) {
            const TPxField& f = fieldList[i];
            const TPxCell& c = r[i];
            if (!std::holds_alternative<std::monostate>(c)) {
                switch (f.Type) {
                case pxfLong:
                case pxfTime:
                    PX_put_data_long(px, at, f.Length, int(std::get<long>(c)));
                    break;
                case pxfShort:
                    PX_put_data_short(px, at, f.Length, short(std::get<long>(c)));
                    break;
                case pxfLogical:
                    PX_put_data_byte(px, at, f.Length, std::get<bool>(c) ? 1 : 0);
                    break;
                case pxfMemoBLOb: {
                    std::string s = std::get<std::string>(c);
                    PX_put_data_blob(px, at, f.Length, s.data(), int(s.size()));
                    break;
                }
                default: {
                    std::string s = std::get<std::string>(c);
                    PX_put_data_alpha(px, at, f.Length, s.data());
                }
                }
            }
            at += f.Length;
        }
        if (PX_put_record(px, record.data()) < 0)
            return false;
    }
    PX_close(px);
    PX_delete(px);
    // pxlib's writer leaves the memo file's last block short when a memo is longer than about
    // 2 kB; a memo file made by the site's engine is always whole 4 kB blocks.
    if (memo) {
        QFile mb(base + QStringLiteral(".MB"));
        if (!mb.open(QIODevice::ReadWrite))
            return false;
        const qint64 size = mb.size();
        if (size % 4096)
            mb.resize(size + 4096 - size % 4096);
    }
    return true;
}

// The same for a table held in memory.
inline bool WriteParadoxTable(const QString& folder, const QString& fileName, const TPxTable& t)
{
    return WriteParadoxRows(
        folder, fileName, t.Fields, long(t.Records.size()),
        [&](long n, TPxRecord& r) { r = t.Records[std::size_t(n)]; }, t.CodePage);
}
