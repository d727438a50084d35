// The command-line parser of every program (sorvanel and the tools). A
// program describes its options in a constexpr table (name, the value it
// takes, its help, what it does with the value) and calls args::parse from
// main. The usage is made from the table; --help (-h) prints it and
// --version the packages' version on standard output, each ending the
// program with status 0; a wrong argument is named on standard error with the
// usage after it, for status kUsageError.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace args {

// The exit status for wrong arguments, as every program's manual says.
constexpr int kUsageError = 2;

// One option. A program's table of them is its option loop and the option
// part of its usage: adding an option is adding a line.
template <typename Settings>
struct Option {
    std::string_view name;  // "--size"
    // The value as the usage shows it ("WxH"); empty: the option takes none.
    // The value is the next argument, or follows '=' ("--size=WxH").
    std::string_view value;
    std::string_view help;  // its text in the usage; '\n' starts another line
    // Applies the option; false when the value is not one it takes.
    bool (*apply)(Settings& settings, std::string_view value);
};

// What a program takes besides its options (files, scenes, a track).
struct Operands {
    std::string_view noun;  // "file": "no file given", "one file at a time"
    std::size_t least = 0;
    std::size_t most = 0;
};
constexpr std::size_t kAny = std::size_t(-1);

template <typename Settings>
struct Program {
    std::string_view name;                    // also the messages' prefix
    std::span<const std::string_view> forms;  // the usage's first lines, each after the name
    std::span<const Option<Settings>> options;
    Operands operands;
    std::string_view notes = {};  // lines after the options: the operands explained
};

// The packages' version ("0.1").
std::string_view version();

namespace detail {

// A program's usage texts, without its settings' type.
struct Description {
    std::string_view name;
    std::span<const std::string_view> forms;
    std::vector<std::string_view> names, values, helps;
    Operands operands;
    std::string_view notes;
};

template <typename Settings>
Description describe(const Program<Settings>& program)
{
    Description description{program.name, program.forms, {}, {}, {}, program.operands, program.notes};
    for (const Option<Settings>& option : program.options) {
        description.names.push_back(option.name);
        description.values.push_back(option.value);
        description.helps.push_back(option.help);
    }
    return description;
}

// One argument as the option loop sees it.
struct Argument {
    enum Kind { Operand, EndOfOptions, Help, Version, Named } kind = Operand;
    std::string_view name;        // Named: up to '=' when one follows
    std::string_view value = {};  // Named: after '='
    bool valueGiven = false;
};
Argument classify(std::string_view argument);

int usageError(const Description& program, std::string_view problem);
// Prints the usage or the version on standard output: 0, or 1 when standard
// output cannot be written.
int answer(const Description& program, Argument::Kind kind);
std::string unknownOption(const Operands& operands, std::string_view argument);
std::string missingValue(std::string_view name, std::string_view value);
std::string wrongValue(std::string_view name, std::string_view placeholder, std::string_view value);
// The operands against what the program takes: the problem, or empty.
std::string checkOperands(const Operands& operands, const std::vector<std::string>& given);

// Applies the option `text` (classified as `argument`): the problem, or
// empty. `consumed` is set when its value was the next argument.
template <typename Settings>
std::string applyOption(const Program<Settings>& program, std::string_view text, const Argument& argument,
                        const char* next, Settings& settings, bool& consumed)
{
    for (const Option<Settings>& option : program.options) {
        if (option.name != argument.name) continue;
        if (option.value.empty() && argument.valueGiven) return std::string(option.name) + " takes no value";
        std::string_view value = argument.value;
        if (!option.value.empty() && !argument.valueGiven && next) {
            value = next;
            consumed = true;
        }
        if (!option.value.empty() && value.empty()) return missingValue(option.name, option.value);
        return option.apply(settings, value) ? std::string() : wrongValue(option.name, option.value, value);
    }
    return unknownOption(program.operands, text);
}

}  // namespace detail

// "NAME: problem" and the usage on standard error; kUsageError. For the
// checks a program makes once its arguments are read.
template <typename Settings>
int usageError(const Program<Settings>& program, std::string_view problem)
{
    return detail::usageError(detail::describe(program), problem);
}

// Reads argv[1..argc) into `settings` and `operands`. Returns the exit status
// when the program ends here, after --help or --version or a wrong argument;
// nullopt when it goes on. "--" ends the options; "-" alone is an operand.
template <typename Settings>
std::optional<int> parse(const Program<Settings>& program, int argc, char* const* argv, Settings& settings,
                         std::vector<std::string>& operands)
{
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const detail::Argument argument = optionsEnded ? detail::Argument{} : detail::classify(argv[i]);
        switch (argument.kind) {
        case detail::Argument::Operand: operands.emplace_back(argv[i]); continue;
        case detail::Argument::EndOfOptions: optionsEnded = true; continue;
        case detail::Argument::Named: break;
        default: return detail::answer(detail::describe(program), argument.kind);
        }
        bool consumed = false;
        const std::string problem =
            detail::applyOption(program, argv[i], argument, i + 1 < argc ? argv[i + 1] : nullptr, settings, consumed);
        if (!problem.empty()) return usageError(program, problem);
        if (consumed) ++i;
    }
    const std::string problem = detail::checkOperands(program.operands, operands);
    if (!problem.empty()) return usageError(program, problem);
    return std::nullopt;
}

namespace detail {
template <typename>
struct MemberOf;
template <typename Class, typename Type>
struct MemberOf<Type Class::*> {
    using Settings = Class;
};
}  // namespace detail

// The apply functions of the commonest options: a switch that sets a bool
// member (args::flag<&Options::trace>), a value kept as text in a string
// member (args::text<&Options::data>).
template <auto Member>
bool flag(typename detail::MemberOf<decltype(Member)>::Settings& settings, std::string_view)
{
    settings.*Member = true;
    return true;
}

template <auto Member>
bool text(typename detail::MemberOf<decltype(Member)>::Settings& settings, std::string_view value)
{
    settings.*Member = std::string(value);
    return true;
}

// A program's main: reads the arguments into fresh settings and runs
// `body(settings, operands)` for the exit status, or ends as parse says.
template <typename Settings, typename Body>
int run(const Program<Settings>& program, int argc, char* const* argv, Body body)
{
    Settings settings;
    std::vector<std::string> operands;
    if (const std::optional<int> end = parse(program, argc, argv, settings, operands)) return *end;
    return body(settings, operands);
}

// Readers of option values, for the tables' apply functions.

// The whole text is a finite decimal number.
bool readNumber(std::string_view text, double& number);
// "WxH", each side one to five digits, within the frame sizes the programs
// render (kSmallestFrame to kLargestFrame).
struct FrameSize {
    int width, height;
};
constexpr FrameSize kSmallestFrame{320, 240}, kLargestFrame{7680, 4320};
bool readFrameSize(std::string_view text, int& width, int& height);

}  // namespace args
