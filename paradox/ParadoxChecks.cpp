// The checks of a Paradox table's header and block list against the format, made before pxlib
// is given the file: pxlib trusts what it reads there.
#include "ParadoxParts.h"

#include <QFile>
#include <QFileInfo>

#include <unordered_set>
#include <vector>

// pxlib's header declares its C functions without C linkage.
extern "C" {
#include <paradox.h>
}

namespace ParadoxDetail {
namespace {
// fieldFits is used by checkHeader below.
bool fieldFits(int type, int length);

// pxlib trusts the header: a field longer than its type (a 40-byte number), an encryption
// mark, a file version it does not know or a huge field count make it overflow its stack or
// loop. Every field of the header that pxlib acts on is checked against the format first.
void checkHeader(const QByteArray& h, const QString& m_name)
{
    auto byte = [&](int at) { return int(quint8(h[at])); };
    auto word = [&](int at) { return byte(at) | (byte(at + 1) << 8); };
    auto dword = [&](int at) { return quint32(word(at)) | (quint32(word(at + 2)) << 16); };
    const QString damaged = QStringLiteral(" is not a Paradox table: its header is damaged (");
    static const std::unordered_set<int> blockSizes{1, 2, 3, 4, 8, 16, 32};
    if (!blockSizes.count(byte(0x05)))
        fail(m_name + damaged + QStringLiteral("block size ") + QString::number(byte(0x05)) +
             QStringLiteral(" kB)"));
    // 3 and 4 are Paradox 3.x, 5 to 12 the versions 4 to 7; from version 4 on the header
    // holds a second part and the fields follow it.
    const int version = byte(0x39);
    if (version < 3 || version > 12)
        fail(m_name +
             QStringLiteral(" is not a Paradox table of a known version (version "
                            "byte ") +
             QString::number(version) + QLatin1Char(')'));
    const bool extended = version >= 5;
    const quint32 encryption1 = dword(0x25);
    const quint32 encryption2 = extended ? dword(0x5C) : 0;
    if ((extended ? encryption1 != 0 && encryption1 != 0xFF00FF00u : encryption1 != 0) ||
        encryption2 != 0)
        fail(m_name + QStringLiteral(" is encrypted (protected by a password); the import "
                                     "reads only tables without a password"));
    const int fields = word(0x21);
    const int infoAt = extended ? 0x78 : 0x58;
    if (fields < 1 || fields > 255 || infoAt + 2 * fields > h.size())
        fail(m_name + damaged + QString::number(fields) + QStringLiteral(" fields)"));
    if (word(0x23) > fields)
        fail(m_name + damaged + QString::number(word(0x23)) + QStringLiteral(" key fields of ") +
             QString::number(fields) + QLatin1Char(')'));
    int recordSize = 0;
    for (int i = 0; i < fields; ++i) {
        const int type = byte(infoAt + 2 * i);
        const int length = byte(infoAt + 2 * i + 1);
        if (!fieldFits(type, length))
            fail(m_name + damaged + QStringLiteral("field ") + QString::number(i + 1) +
                 QStringLiteral(" of type ") + QString::number(type) + QStringLiteral(" is ") +
                 QString::number(length) + QStringLiteral(" bytes long)"));
        recordSize += length;
    }
    if (recordSize != word(0x00))
        fail(m_name + QStringLiteral(" is not a Paradox table: its fields do not fill its "
                                     "records"));
}

// pxlib follows the data blocks' chain of "next" numbers when it opens a table; a chain that
// comes back to a block, or leaves the file, made it loop or read beyond the end.
void checkBlockList(QFile& file, qint64 headerSize, qint64 size, const QString& m_name)
{
    file.seek(0);
    const QByteArray h = file.read(0x12);
    auto word = [&](int at) { return int(quint8(h[at])) | (int(quint8(h[at + 1])) << 8); };
    const qint64 blockSize = qint64(quint8(h[0x05])) * 0x400;
    const int blocks = word(0x0C);
    if (headerSize + qint64(blocks) * blockSize > size)
        fail(m_name + QStringLiteral(" is cut short: it holds ") + QString::number(size) +
             QStringLiteral(" bytes, its header calls for ") +
             QString::number(headerSize + qint64(blocks) * blockSize));
    std::vector<bool> seen(std::size_t(blocks) + 1, false);
    for (int b = word(0x0E); b != 0;) {
        if (b > blocks || seen[std::size_t(b)])
            fail(m_name +
                 QStringLiteral(" is not a Paradox table: its list of blocks is "
                                "damaged (block ") +
                 QString::number(b) + QLatin1Char(')'));
        seen[std::size_t(b)] = true;
        file.seek(headerSize + qint64(b - 1) * blockSize);
        const QByteArray next = file.read(2);
        if (next.size() != 2)
            fail(m_name + QStringLiteral(" cannot be read"));
        b = int(quint8(next[0])) | (int(quint8(next[1])) << 8);
    }
}

// The length each field type has in a record. A memo or blob field holds its 10-byte
// reference to the memo file after its leading text.
bool fieldFits(int type, int length)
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
} // namespace

void CheckParadoxFile(const QString& path, const QString& m_name)
{
    const QFileInfo info(path);
    const qint64 size = info.size();
    // The fixed part of a table's header.
    if (size < 0x78)
        fail(m_name + QStringLiteral(" is not a Paradox table (") + QString::number(size) +
             QStringLiteral(" bytes)"));
    // pxlib reads the whole header before it looks at any of it; a header cut short would
    // be read from beyond the end. Its length is the 16-bit number at offset 2, and the
    // byte at offset 4 says what kind of Paradox file it is (0 and 2 are tables).
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        fail(m_name + QStringLiteral(": ") + file.errorString());
    const QByteArray start = file.read(5);
    const qint64 headerSize = (qint64(quint8(start[3])) << 8) | quint8(start[2]);
    const int kind = quint8(start[4]);
    if (kind != pxfFileTypIndexDB && kind != pxfFileTypNonIndexDB)
        fail(m_name + QStringLiteral(" is not a Paradox table"));
    if (headerSize < 0x78 || headerSize > size)
        fail(m_name +
             (headerSize > size
                  ? QStringLiteral(" is cut short: it holds ") + QString::number(size) +
                        QStringLiteral(" bytes, its header alone ") + QString::number(headerSize)
                  : QStringLiteral(" is not a Paradox table")));
    file.seek(0);
    checkHeader(file.read(headerSize), m_name);
    checkBlockList(file, headerSize, size, m_name);
    file.close();
}

} // namespace ParadoxDetail
