#include "Codec.h"

#include <QStringDecoder>
#include <QHash>

QString ToQ(const std::string& bytes)
{
    QStringDecoder decoder("windows-1252");
    return decoder.decode(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

namespace {
// Unicode to Windows-1252 for the upper half of the code page, made once from the decoder so the
// two directions always agree.
const QHash<char16_t, char>& upperHalf()
{
    static const QHash<char16_t, char> table = [] {
        QHash<char16_t, char> t;
        QStringDecoder decoder("windows-1252");
        for (int b = 0x80; b <= 0xFF; ++b) {
            const char byte = static_cast<char>(b);
            const QString c = decoder.decode(QByteArrayView(&byte, 1));
            if (c.size() == 1 && c.at(0) != QChar::ReplacementCharacter)
                t.insert(c.at(0).unicode(), byte);
        }
        return t;
    }();
    return table;
}
} // namespace

std::string FromQ(const QString& text)
{
    const QHash<char16_t, char>& upper = upperHalf();
    std::string out;
    out.reserve(static_cast<std::size_t>(text.size()));
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
            continue;
        }
        // A character the code page cannot hold becomes '?'; a surrogate pair is one character.
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
        const auto found = upper.constFind(c);
        out.push_back(found != upper.constEnd() ? found.value() : '?');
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
