/*
 * Parses a program's words against a TCommandSyntax into options and operands. Options are matched
 * by long or short name, each at most once, and "--" ends them. A value comes after "=" or in the
 * next word. Every misuse throws TUsageError.
 */
#include "CommandLine.h"

#include <algorithm>

std::optional<std::string> TParsedArguments::Value(const std::string& option) const
{
    const auto it = m_values.find(option);
    if (it == m_values.end())
        return std::nullopt;
    return it->second;
}

TParsedArguments ParseArguments(const std::vector<std::string>& args, const TCommandSyntax& syntax)
{
    TParsedArguments parsed;
    auto fail = [](const std::string& problem) { throw TUsageError{problem}; };
    bool options = true;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (options && a == "--") {
            options = false;
            continue;
        }
        // A lone "-" is an operand (standard input or output by the shell's custom).
        if (!options || a.size() < 2 || a[0] != '-') {
            parsed.Operands.push_back(a);
            continue;
        }
        // With OptionsFirst, an option-like word after any operand is refused rather than read as
        // an option.
        if (syntax.OptionsFirst && !parsed.Operands.empty())
            fail(a +
                 " after the first argument (options come first; a file whose name begins "
                 "with \"-\" is written \"./" +
                 a + "\")");
        // Only a long option splits at "=": "--site=main" gives the name "--site" and the value
        // "main", while "-h=x" stays whole as its name and matches no option.
        const std::size_t equals = a.rfind("--", 0) == 0 ? a.find('=') : std::string::npos;
        const std::string name = a.substr(0, equals);
        const auto option_it = std::find_if(
            syntax.Options.begin(), syntax.Options.end(), [&name](const TOptionSyntax& o) {
                return o.Name == name || (!o.ShortName.empty() && o.ShortName == name);
            });
        if (option_it == syntax.Options.end())
            fail("unknown option " + a);
        const TOptionSyntax& option = *option_it;
        if (parsed.Has(option.Name))
            fail(option.Name + " given twice");
        std::string value;
        if (option.TakesValue) {
            if (equals != std::string::npos)
                value = a.substr(equals + 1);
            else if (i + 1 < args.size())
                value = args[++i];
            else
                fail(option.Name + " needs a value");
            // "--site=" and "--site ''" both end here, so a value-taking option never holds an
            // empty value.
            if (value.empty())
                fail(option.Name + " needs a value");
        } else if (option.OptionalValue) {
            if (equals != std::string::npos) {
                value = a.substr(equals + 1);
                if (value.empty())
                    fail(option.Name + " needs a value after \"=\"");
            } else if (i + 1 < args.size() && option.OptionalValue(args[i + 1])) {
                value = args[++i];
            }
        } else if (equals != std::string::npos) {
            fail(option.Name + " takes no value");
        }
        // The empty value is stored too, so Has() reports a valueless option as given.
        parsed.m_values[option.Name] = value;
    }
    const std::size_t count = parsed.Operands.size();
    if (count < syntax.MinOperands)
        fail(count == 0 ? "arguments missing" : "too few arguments");
    if (count > syntax.MaxOperands)
        fail("too many arguments");
    return parsed;
}
