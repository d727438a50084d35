#include "args/Args.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace args {

std::string_view version() { return SORVANEL_VERSION; }

namespace detail {
namespace {

constexpr std::string_view kHelp = "--help";
constexpr std::string_view kVersion = "--version";

// The option column: "  --size WxH" padded to the widest, then the help.
std::string optionLines(const Description& program)
{
    std::vector<std::string> names;
    std::vector<std::string_view> helps;
    for (std::size_t i = 0; i < program.names.size(); ++i) {
        names.push_back(std::string(program.names[i]) + (program.values[i].empty() ? "" : " ") +
                        std::string(program.values[i]));
        helps.push_back(program.helps[i]);
    }
    names.emplace_back(kHelp);
    helps.push_back("print this usage and exit");
    names.emplace_back(kVersion);
    helps.push_back("print the version and exit");
    std::size_t width = 0;
    for (const std::string& name : names) width = std::max(width, name.size());
    std::string text;
    for (std::size_t i = 0; i < names.size(); ++i) {
        std::string line = "  " + names[i];
        for (std::string_view help = helps[i]; !help.empty();) {
            const std::size_t end = std::min(help.find('\n'), help.size());
            line.resize(width + 4, ' ');
            text += line;
            text.append(help.substr(0, end)).push_back('\n');
            help.remove_prefix(std::min(end + 1, help.size()));
            line.clear();
        }
    }
    return text;
}

std::string usageText(const Description& program)
{
    std::string text;
    for (std::size_t i = 0; i < program.forms.size(); ++i)
        text.append(i == 0 ? "usage: " : "       ")
            .append(program.name)
            .append(program.forms[i].empty() ? "" : " ")
            .append(program.forms[i])
            .push_back('\n');
    text += optionLines(program);
    if (!program.notes.empty()) text.append(program.notes).push_back('\n');
    return text;
}

bool written(const std::string& text)
{
    errno = 0;
    const bool ok = std::fputs(text.c_str(), stdout) >= 0 && std::fflush(stdout) == 0;
    return ok && !std::ferror(stdout);
}

}  // namespace

Argument classify(std::string_view argument)
{
    if (argument.size() < 2 || argument[0] != '-') return {};
    if (argument == "--") return {Argument::EndOfOptions, {}, {}, false};
    if (argument == kHelp || argument == "-h") return {Argument::Help, {}, {}, false};
    if (argument == kVersion) return {Argument::Version, {}, {}, false};
    const std::size_t equals = argument.rfind("--", 0) == 0 ? argument.find('=') : std::string_view::npos;
    if (equals == std::string_view::npos) return {Argument::Named, argument, {}, false};
    return {Argument::Named, argument.substr(0, equals), argument.substr(equals + 1), true};
}

int usageError(const Description& program, std::string_view problem)
{
    std::fprintf(stderr, "%.*s: %.*s\n%s", int(program.name.size()), program.name.data(), int(problem.size()),
                 problem.data(), usageText(program).c_str());
    return kUsageError;
}

int answer(const Description& program, Argument::Kind kind)
{
    const std::string text = kind == Argument::Help
                                 ? usageText(program)
                                 : std::string(program.name) + " (Sorvanel) " + std::string(version()) + "\n";
    if (written(text)) return 0;
    std::fprintf(stderr, "%.*s: standard output: %s\n", int(program.name.size()), program.name.data(),
                 errno != 0 ? std::strerror(errno) : "write error");
    return 1;
}

std::string unknownOption(const Operands& operands, std::string_view argument)
{
    return "unknown option " + std::string(argument) +
           (operands.most > 0 ? " (put -- before a file name that begins with -)" : "");
}

std::string missingValue(std::string_view name, std::string_view value)
{
    return std::string(name) + " needs a value (" + std::string(value) + ")";
}

std::string wrongValue(std::string_view name, std::string_view placeholder, std::string_view value)
{
    return std::string(name) + " wants " + std::string(placeholder) + ", not '" + std::string(value) + "'";
}

std::string checkOperands(const Operands& operands, const std::vector<std::string>& given)
{
    const std::string noun(operands.noun);
    if (operands.most == 0 && !given.empty()) return "unexpected argument '" + given.front() + "'";
    if (given.size() > operands.most)
        return (operands.most == 1 ? "one " + noun + " at a time: " : "too many " + noun + "s: ") +
               given[operands.most];
    if (given.size() < operands.least) return "no " + noun + " given";
    for (const std::string& operand : given)
        if (operand.empty()) return "empty " + noun + " name";
    return {};
}

}  // namespace detail

bool readNumber(std::string_view text, double& number)
{
    const std::string whole(text);
    char* end = nullptr;
    const double value = std::strtod(whole.c_str(), &end);
    if (whole.empty() || *end != '\0' || !std::isfinite(value)) return false;
    number = value;
    return true;
}

bool readFrameSize(std::string_view text, int& width, int& height)
{
    const std::size_t cross = text.find('x');
    if (cross == std::string_view::npos) return false;
    int sides[2] = {0, 0};
    const std::string_view digits[2] = {text.substr(0, cross), text.substr(cross + 1)};
    for (int i = 0; i < 2; ++i) {
        if (digits[i].empty() || digits[i].size() > 5 ||
            digits[i].find_first_not_of("0123456789") != std::string_view::npos)
            return false;
        for (const char digit : digits[i]) sides[i] = sides[i] * 10 + (digit - '0');
    }
    if (sides[0] < kSmallestFrame.width || sides[0] > kLargestFrame.width || sides[1] < kSmallestFrame.height ||
        sides[1] > kLargestFrame.height)
        return false;
    width = sides[0];
    height = sides[1];
    return true;
}

}  // namespace args
