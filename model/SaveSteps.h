#pragma once
// The steps the replacing save and the save in place share; for the two files that make saves,
// not for their callers.
#include <optional>
#include <string>
#include <string_view>

namespace savesteps {
// Writes all of `bytes`, going on after an interrupted call; false on the first failure.
bool writeAll(int fd, std::string_view bytes);
[[noreturn]] void unableToWrite(const std::string& fileName, int error);
std::string linkTarget(const std::string& fileName);
// The whole content of a regular file, or nothing when it cannot be read.
std::optional<std::string> fileBytes(const std::string& fileName);
void writeRegularInPlace(const std::string& fileName, const std::string& target,
                         const std::string& bytes);
} // namespace savesteps
