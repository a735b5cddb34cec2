#include "Paths.h"

#include "Codec.h"

#include <QFile>
#include <QStringDecoder>

QString PathToQ(const std::string& path)
{
    return QFile::decodeName(QByteArray::fromStdString(path));
}

std::string PathFromQ(const QString& path)
{
    return QFile::encodeName(path).toStdString();
}

std::string MessageFromQ(const QString& message)
{
    if (Unencodable(message).isEmpty())
        return FromQ(message);
    return message.toUtf8().toStdString();
}

QString MessageToQ(const std::string& message)
{
    // Text in the code page with letters of its upper half is almost never valid UTF-8, so a
    // message that is valid UTF-8 holds a path or text that the code page could not.
    bool ascii = true;
    for (const char c : message)
        ascii = ascii && static_cast<unsigned char>(c) < 0x80;
    if (ascii)
        return ToQ(message);
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text =
        utf8.decode(QByteArrayView(message.data(), static_cast<qsizetype>(message.size())));
    return utf8.hasError() ? ToQ(message) : text;
}
