#include "Codec.h"

#include <QStringDecoder>
#include <QStringEncoder>

QString ToQ(const std::string& bytes)
{
    QStringDecoder decoder("windows-1252");
    return decoder.decode(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

std::string FromQ(const QString& text)
{
    QStringEncoder encoder("windows-1252");
    std::string out;
    out.reserve(static_cast<std::size_t>(text.size()));
    // Encode character by character so a character outside the code page becomes '?' instead of
    // the encoder's substitute control character.
    for (qsizetype i = 0; i < text.size(); ++i) {
        qsizetype len = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        QByteArray b = encoder.encode(QStringView(text).mid(i, len));
        if (encoder.hasError() || b.size() != 1) {
            out.push_back('?');
            encoder.resetState();
        } else {
            out.push_back(b.at(0));
        }
        i += len - 1;
    }
    return out;
}

QStringList ToQ(const std::vector<std::string>& lines)
{
    QStringList out;
    out.reserve(static_cast<qsizetype>(lines.size()));
    for (const auto& l : lines)
        out.append(ToQ(l));
    return out;
}

std::vector<std::string> FromQ(const QStringList& lines)
{
    std::vector<std::string> out;
    out.reserve(static_cast<std::size_t>(lines.size()));
    for (const auto& l : lines)
        out.push_back(FromQ(l));
    return out;
}
