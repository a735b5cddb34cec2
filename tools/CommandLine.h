#pragma once
// The command-line parser of the three programs: options by name, each at most once, "--" ends
// the options, and anything else beginning with "-" is refused rather than taken for a file.
// Arguments stay the bytes the shell gave, so file names cross as the file system spells them.
// Plain standard C++.
#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <vector>

// The exit status of every wrong usage (BSD's EX_USAGE).
constexpr int ExitUsage = 64;

struct TOptionSyntax
{
    std::string Name{}; // "--site"
    bool TakesValue = false;
    std::string ShortName{}; // "-h", or empty
    // An option whose value may be left out: "--name=VALUE", or the next word when this accepts
    // it; given alone its value is empty.
    bool (*OptionalValue)(const std::string& next) = nullptr;
};

struct TCommandSyntax
{
    std::vector<TOptionSyntax> Options{};
    std::size_t MinOperands = 0;
    std::size_t MaxOperands = 0; // Unbounded for no limit
    // Options only before the first operand; a later word beginning with "-" is refused.
    bool OptionsFirst = false;
    static constexpr std::size_t Unbounded = static_cast<std::size_t>(-1);
};

class TParsedArguments
{
public:
    std::vector<std::string> Operands;

    bool Has(const std::string& option) const { return m_values.count(option) != 0; }
    std::optional<std::string> Value(const std::string& option) const;

private:
    friend TParsedArguments ParseArguments(const std::vector<std::string>&, const TCommandSyntax&);
    std::map<std::string, std::string> m_values;
};

// What was wrong with the arguments, one line without the program's name.
struct TUsageError
{
    std::string Problem;
};

// Throws TUsageError: an unknown option, one given twice, a value missing, empty or given to an
// option that takes none, too few or too many operands.
TParsedArguments ParseArguments(const std::vector<std::string>& args, const TCommandSyntax& syntax);
