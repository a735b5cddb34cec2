#pragma once
// The one crossing between the model's 8-bit text (Windows-1252 bytes) and Qt's strings. File
// contents only: paths cross with the file system's encoding (Paths.h).
#include <QString>
#include <QStringList>
#include <string>
#include <vector>

QString ToQ(const std::string& bytes);
// Characters the code page cannot hold become '?'.
std::string FromQ(const QString& text);
QStringList ToQ(const std::vector<std::string>& lines);
std::vector<std::string> FromQ(const QStringList& lines);

// Whether the code page holds the character; a surrogate half never is.
bool CanEncode(QChar c);
// The characters of the text that the code page cannot hold, each once, in the order they first
// appear; a surrogate pair counts as one character. Empty when the whole text can be encoded.
QStringList Unencodable(const QString& text);

// Text from outside the files (the site database) that the code page cannot hold is noted where
// it is turned into the files' text, so that the user's action can name it before it is shown.
// The place names the field, such as "AUTHORS.DB AuthorName".
struct TUnencodableNote
{
    QString Place;
    QString Text;
};
void NoteUnencodable(const QString& place, const QString& text);
// The notes taken since the last call, each place and text once per run.
std::vector<TUnencodableNote> TakeUnencodableNotes();
