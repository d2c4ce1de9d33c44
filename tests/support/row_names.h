#pragma once

// Names for the rows of a parameterised test, so that each row runs and fails
// on its own under its own name: --gtest_filter can pick one, and the output
// says which row broke. Rows carry a `Name` field written for people; it is
// turned into a test name by keeping letters and digits and joining the rest
// with single underscores ("an HTML error page" runs as an_HTML_error_page).
//
//   INSTANTIATE_TEST_SUITE_P(Rows, SomeTest, testing::ValuesIn(Rows), RowName());

#include <gtest/gtest.h>

#include <QString>

#include <cctype>
#include <cstdio>
#include <string>
#include <string_view>
#include <type_traits>

inline std::string RowTestName(std::string_view Name)
{
    std::string name;
    bool gap = false;
    for (const char c : Name) {
        if (std::isalnum(static_cast<unsigned char>(c)) && static_cast<unsigned char>(c) < 0x80) {
            if (gap && !name.empty())
                name += '_';
            name += c;
            gap = false;
        } else {
            gap = true;
        }
    }
    return name.empty() ? std::string("empty") : name;
}

inline std::string RowKeyText(const char* Key) { return Key ? Key : ""; }
inline std::string RowKeyText(const QString& Key) { return Key.toStdString(); }
template <typename Number>
    requires std::is_arithmetic_v<Number>
std::string RowKeyText(Number Key)
{
    return std::to_string(Key);
}

struct RowName {
    template <typename Row>
    std::string operator()(const testing::TestParamInfo<Row>& Info) const
    {
        return RowTestName(Info.param.Name);
    }
};

// For rows that are known by the value they test rather than by a name: the
// row's position, then that value ("&amp;" at position 3 runs as r03_amp), so
// names stay unique when two values differ only in punctuation.
//
//   INSTANTIATE_TEST_SUITE_P(Rows, SomeTest, testing::ValuesIn(Rows), KeyedRowName<&Row::Text>());
template <auto Key>
struct KeyedRowName {
    template <typename Row>
    std::string operator()(const testing::TestParamInfo<Row>& Info) const
    {
        char position[16];
        std::snprintf(position, sizeof position, "r%02zu_", Info.index);
        return position + RowTestName(RowKeyText(Info.param.*Key));
    }
};
