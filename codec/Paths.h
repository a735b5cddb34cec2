#pragma once
// The one crossing of file paths between the model's std::string and Qt's strings. A path is
// bytes of the file system and crosses with its own encoding (Qt's file-name conversion), never
// with the code page of the files' contents.
#include <QString>
#include <string>

QString PathToQ(const std::string& path);
std::string PathFromQ(const QString& path);

// Messages (EVTNError's and the model's other texts for the user) are UTF-8 from where they are
// made to where they are shown (model/CodePage.h).
std::string MessageFromQ(const QString& message);
QString MessageToQ(const std::string& message);
