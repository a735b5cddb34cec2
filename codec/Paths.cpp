/*
 * Converts file paths between std::string and QString with Qt's file-name encoding, and converts
 * user messages with UTF-8.
 */
#include "Paths.h"

#include <QFile>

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
    return message.toUtf8().toStdString();
}

QString MessageToQ(const std::string& message)
{
    return QString::fromUtf8(message.data(), static_cast<qsizetype>(message.size()));
}
