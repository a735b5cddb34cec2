#pragma once
// The connection to the site database, over SQLite through Qt SQL, and the reading of a row's
// values as the model wants them. Text leaves and enters the database as UTF-8 and crosses into
// the model as the system's 8-bit code page.
#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <cstdint>
#include <string>

// The connection to the site database.
class TVTNDatabase
{
public:
    explicit TVTNDatabase(const QString& connectionName = QStringLiteral("VTN_DATABASE"));
    ~TVTNDatabase();
    TVTNDatabase(const TVTNDatabase&) = delete;
    TVTNDatabase& operator=(const TVTNDatabase&) = delete;

    QString AliasName = QStringLiteral("Vantorin");
    QString DatabaseName; // the connection's name, "VTN_DATABASE"

    // Opens an existing SQLite file for reading and writing (read only when the file is write
    // protected); never creates one. Throws EVTNError with the engine's message when the file is
    // missing, is no SQLite database or cannot be read.
    void Open(const QString& fileName);
    void Close();
    bool Connected() const;
    QString FileName() const { return m_fileName; }
    QSqlDatabase Database() const { return m_db; }
    // A second connection to the same database that can only read, for the maintainer's query:
    // nothing typed there can change the site database or the state of the connection above.
    // Opened on first use; throws EVTNError when it cannot be opened.
    QSqlDatabase QueryDatabase();

private:
    QSqlDatabase m_db;
    QString m_fileName;
    QString m_queryConnection;
};

// Reading a value of a row as the model wants it; the field and table name any error.
std::string VariantToString(const QVariant& value);
std::int64_t VariantToInteger(const QVariant& value, const QString& field, const QString& table);
bool VariantToBoolean(const QVariant& value, const QString& field, const QString& table);
