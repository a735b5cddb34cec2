#pragma once
// The database engines' messages as the maintainer reads them: one line per error, and the site's
// own words before the engine's where the site's rules refuse a row.
#include <QString>
#include <string>

// The engine's text on one line: without the server's severity word, its indented continuation
// lines joined, its detail lines and any lone "." or "()" left out, and the site's table, column
// and index names spelled as the schema spells them (a server folds them to lower case).
QString CleanEngineText(const QString& text);

// For a refusal of the site's rules (a category name used twice, an empty name): the site's words,
// then the engine's in parentheses. Otherwise the text as it is.
QString SiteRuleText(const QString& cleaned);

// Why a path given as a file to read cannot be read as one, or an empty text for a regular file
// (after symbolic links): "no such file", a folder, a FIFO or device that would keep a reader
// waiting for ever, a loop of symbolic links. The path is the file system's own bytes.
QString FileRefusal(const std::string& path);

// A table, column or index name as the schema spells it, or an empty text for a name the schema
// does not know; a server gives names folded to lower case.
QString SchemaSpelling(const QString& name);
