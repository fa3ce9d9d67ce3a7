// Test support: the rows a list function fills, written as (text, value) pairs for rows whose
// help and extra texts are empty and which can be chosen, and printed readably when a
// comparison fails.
#pragma once

#include "core/CommandSystem.h"

#include <initializer_list>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

inline void PrintTo(const InfoRow& row, std::ostream* out)
{
    *out << "{\"" << row.text << "\", \"" << row.helpText << "\", \"" << row.extraText << "\", \"" << row.value
         << "\", " << (row.enabled ? "enabled" : "disabled") << "}";
}

namespace testing_support
{
inline std::vector<InfoRow> textValueRows(std::initializer_list<std::pair<std::string, std::string>> pairs)
{
    std::vector<InfoRow> rows;
    for (const auto& [text, value] : pairs)
    {
        InfoRow row;
        row.text = text;
        row.value = value;
        rows.push_back(std::move(row));
    }
    return rows;
}
}
