#pragma once
// The one crossing between the model's 8-bit text (Windows-1252 bytes) and Qt's strings.
#include <QString>
#include <QStringList>
#include <string>
#include <vector>

QString ToQ(const std::string& bytes);
// Characters the code page cannot hold become '?'.
std::string FromQ(const QString& text);
QStringList ToQ(const std::vector<std::string>& lines);
std::vector<std::string> FromQ(const QStringList& lines);
