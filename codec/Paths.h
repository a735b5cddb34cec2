#pragma once
// The one crossing of file paths between the model's std::string and Qt's strings. A path is
// bytes of the file system and crosses with its own encoding (Qt's file-name conversion), never
// with the code page of the files' contents.
#include <QString>
#include <string>

QString PathToQ(const std::string& path);
std::string PathFromQ(const QString& path);

// Error messages mix the files' text with paths: a message is kept in the code page when it can
// be, and otherwise as UTF-8, and shown by the same rule.
std::string MessageFromQ(const QString& message);
QString MessageToQ(const std::string& message);
