// The SQL script reader on arbitrary text: statements are never empty nor padded, and the
// statements joined again at semicolons split to the same statements.
#include "FuzzSupport.h"

#include "SqlScript.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString script =
        QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QStringList statements = SplitSqlScript(script);
    for (const QString& statement : statements) {
        FUZZ_CHECK(!statement.isEmpty());
        FUZZ_CHECK(statement == statement.trimmed());
    }
    FUZZ_CHECK(SplitSqlScript(statements.join(QStringLiteral(";\n"))) == statements);
    return 0;
}
