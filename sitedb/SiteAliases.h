#pragma once
// The site database aliases: the keys of section "Database Aliases" of "settings.ini", each
// naming an SQLite file (relative to the folder of that settings file) or a database on a
// PostgreSQL server (postgresql://user@host:port/dbname?sslmode=...). The wizard and wyrtool read
// them alike.
#include <optional>
#include <string>
#include <vector>

std::vector<std::string> DatabaseAliasNames();
// The file or address of an alias, looked up without regard to letter case; none when there is
// no such alias.
std::optional<std::string> DatabaseAliasPath(const std::string& alias);
