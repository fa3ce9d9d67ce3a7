// A named enumeration: the enumeration's name, its value names in value order and the value a
// failed lookup yields. Owners fill their tables once at start-up; afterwards they are read-only
// and used from the main thread. findEnumValue gives the same lookup over constant name arrays.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class EnumTable
{
public:
    // Filling, once by the owner. init sizes the list with empty names and resets the default to 0.
    void init(std::string_view name, int count);
    void setValueName(int index, std::string_view text); // an index outside the list is ignored
    void setDefaultValue(int32_t value) { defaultValue_ = value; }

    // Lookup. An unknown name logs "Unknown <enumeration> name <text>" and yields the default.
    int32_t findValue(std::string_view text) const;
    std::string valueName(int index) const; // "" outside the list

    const std::string& name() const { return name_; }
    int count() const { return static_cast<int>(valueNames_.size()); }
    int32_t defaultValue() const { return defaultValue_; }

private:
    std::string name_;                    // the enumeration's name, used in the failure message
    std::vector<std::string> valueNames_; // a value is its name's position
    int32_t defaultValue_ = 0;            // what a failed lookup yields
};

// The first of the first count names equal to text ignoring ASCII case, walking from value 0.
// Empty names take part. When none matches: the error line (unless quiet) and defaultValue.
int32_t findEnumValue(const char* const* names, std::string_view text, int count, int32_t defaultValue,
                      const char* enumerationName, bool quiet);
