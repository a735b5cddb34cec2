// The text codec: every byte of the code page round trips, and what the code page cannot hold
// is named before it would become '?'.
#include "Codec.h"
#include "TextLines.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <QTest>

class TestCodec : public QObject
{
    Q_OBJECT
private slots:
    void everyByteRoundTrips();
    void agreesWithQtsConverter();
    void editorsUtf8AgreesWithTheCodec();
    void unencodable_data();
    void unencodable();
};

void TestCodec::everyByteRoundTrips()
{
    std::string all;
    for (int b = 0; b < 256; ++b)
        all.push_back(static_cast<char>(b));
    const QString text = ToQ(all);
    QCOMPARE(text.size(), 256);
    QVERIFY(Unencodable(text).isEmpty());
    QCOMPARE(FromQ(text), all);
}

void TestCodec::agreesWithQtsConverter()
{
    QStringDecoder decoder("windows-1252");
    QStringEncoder encoder("windows-1252");
    for (int b = 0; b < 256; ++b) {
        const char byte = static_cast<char>(b);
        QCOMPARE(ToQ(std::string(1, byte)), decoder.decode(QByteArrayView(&byte, 1)));
    }
    for (int u = 0; u < 0x10000; ++u) {
        const QChar c(static_cast<char16_t>(u));
        if (c.isSurrogate())
            continue;
        QStringEncoder one("windows-1252");
        const QByteArray expected = one.encode(QString(c));
        QCOMPARE(CanEncode(c), !one.hasError());
        if (!one.hasError())
            QCOMPARE(FromQ(QString(c)), expected.toStdString());
        else
            QCOMPARE(FromQ(QString(c)), std::string("?"));
    }
}

// A file an editor saved as marked UTF-8 reads as the bytes this codec gives each character, and
// keeps its bytes when a character has none.
void TestCodec::editorsUtf8AgreesWithTheCodec()
{
    for (int u = 1; u < 0x10000; ++u) {
        const QChar c(static_cast<char16_t>(u));
        if (c.isSurrogate())
            continue;
        const std::string utf8 = QString(c).toStdString();
        const std::string read = FileTextInCodePage("\xEF\xBB\xBF" + utf8);
        QCOMPARE(read, CanEncode(c) ? FromQ(QString(c)) : utf8);
    }
}

void TestCodec::unencodable_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("refused");
    QTest::addColumn<QByteArray>("encoded");
    QTest::newRow("code page only") << QStringLiteral("Grüße – €5") << QStringList()
                                    << QByteArray("Gr\xFC\xDF\x65 \x96 \x80\x35");
    QTest::newRow("Cyrillic, each letter once")
        << QStringLiteral("старый.zip")
        << QStringList{QStringLiteral("с"), QStringLiteral("т"), QStringLiteral("а"),
                       QStringLiteral("р"), QStringLiteral("ы"), QStringLiteral("й")}
        << QByteArray("??????.zip");
    QTest::newRow("letter of a Czech name")
        << QStringLiteral("Hanne Dvořák") << QStringList{QStringLiteral("ř")}
        << QByteArray("Hanne Dvo?\xE1k");
    QTest::newRow("surrogate pair is one character")
        << QStringLiteral("go 🚀!") << QStringList{QStringLiteral("🚀")} << QByteArray("go ?!");
    QTest::newRow("lone surrogate half")
        << QString(QChar(0xD800)) << QStringList{QString(QChar(0xD800))} << QByteArray("?");
    QTest::newRow("invisible character")
        << QStringLiteral("a\u200Bb") << QStringList{QStringLiteral("\u200B")} << QByteArray("a?b");
}

void TestCodec::unencodable()
{
    QFETCH(QString, text);
    QFETCH(QStringList, refused);
    QFETCH(QByteArray, encoded);
    QCOMPARE(Unencodable(text), refused);
    QCOMPARE(QByteArray::fromStdString(FromQ(text)), encoded);
}

QTEST_GUILESS_MAIN(TestCodec)
#include "tst_codec.moc"
