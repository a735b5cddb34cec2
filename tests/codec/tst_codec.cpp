// The text codec: every byte of the code page round trips, and what the code page cannot hold
// is named before it would become '?'.
#include "CodePage.h"
#include "Codec.h"
#include "FileLists.h"
#include "IniFile.h"
#include "Paths.h"
#include "TextLines.h"
#include "VTNErrors.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

class TestCodec : public QObject
{
    Q_OBJECT
private slots:
    void everyByteRoundTrips();
    void agreesWithQtsConverter();
    void editorsUtf8AgreesWithTheCodec();
    void unencodable_data();
    void unencodable();
    void messagesAreUtf8ForAnyByte();
    void errorsShowValuesAndPathsAsMade_data();
    void errorsShowValuesAndPathsAsMade();

private:
    QTemporaryDir m_dir;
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

// The model's conversion for messages gives every byte the character the codec gives it.
void TestCodec::messagesAreUtf8ForAnyByte()
{
    std::string all;
    for (int b = 0; b < 256; ++b)
        all.push_back(static_cast<char>(b));
    const std::string utf8 = CodePageToUtf8(all);
    QCOMPARE(QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())), ToQ(all));
}

// An error as the error box shows it: a value of the files whose bytes would also read as UTF-8
// ("\xC3\xA4" is "Ã¤" in the code page, not "ä") stays what it is, and so does a path with
// letters the code page lacks, also both in one message.
void TestCodec::errorsShowValuesAndPathsAsMade_data()
{
    QTest::addColumn<QByteArray>("message");
    QTest::addColumn<QString>("shown");
    const auto messageOf = [](const std::function<void()>& make) {
        try {
            make();
        } catch (const EVTNError& e) {
            return QByteArray(e.what());
        }
        return QByteArray("no error");
    };
    QTest::newRow("value") << messageOf([] {
        throw EVTNUnknownGroup("\xC3\xA4");
    }) << QStringLiteral("Couldn't locate directory for group: \"\u00C3\u00A4\"");

    QVERIFY(m_dir.isValid());
    const QString folder = m_dir.path() + QStringLiteral("/\u03A9mega \u00E4");
    QVERIFY(QDir().mkpath(folder));
    const QString path = folder + QStringLiteral("/wyrbuild.dat");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("[VTN File Group]\r\ncount=1\r\n1=\xC3\xA4\r\n");
    file.close();
    QTest::newRow("value and path") << messageOf([&] {
        TVTNFileGroupList groups;
        groups.LoadFromIni(TIniFile(PathFromQ(path)));
    }) << QStringLiteral("Couldn't locate directory of \u00C3\u00A4\r\nFile: ") + path;
    const QString countPath = folder + QStringLiteral("/count.dat");
    QFile count(countPath);
    QVERIFY(count.open(QIODevice::WriteOnly));
    count.write("[VTN File Group]\r\ncount=2000000000\r\n");
    count.close();
    QTest::newRow("path") << messageOf([&] {
        TVTNFileGroupList groups;
        groups.LoadFromIni(TIniFile(PathFromQ(countPath)));
    }) << QStringLiteral("Invalid count in section [VTN File Group]\r\nFile: ") + countPath;
}

void TestCodec::errorsShowValuesAndPathsAsMade()
{
    QFETCH(QByteArray, message);
    QFETCH(QString, shown);
    QCOMPARE(MessageToQ(message.toStdString()), shown);
    QCOMPARE(MessageToQ(MessageFromQ(shown)), shown);
}

QTEST_GUILESS_MAIN(TestCodec)
#include "tst_codec.moc"
