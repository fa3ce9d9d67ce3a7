// A UIStatValue shows one statistic as text: an attribute or another stat of the local player, a
// fun statistic, a covenant statistic, a global record or running total, or one of the other
// values (health, power, shields, speed, worth ...), converted to text in one of the stat
// conversions and coloured when an attribute is maxed, raised or lowered. Menu keyword
// "StatValue"; the relations screen's covenant panels make them in code. UIStatBar and
// UIStatWidget derive from it for its stat selection, values and tooltip. Owned by its menu; main
// thread only. The text is rebuilt every frame from the client's mirror.
#pragma once

#include "definitions/Enumerations.h"
#include "ui/framework/UIWidget.h"

#include <cstdint>
#include <string>

class CharacterClass;

class UIStatValue : public UIWidget
{
public:
    UIStatValue() = default;
    ~UIStatValue() override = default;

    // ---- UIWidget operations ----
    void draw() override;
    // The tooltip: the stat explained (attribute gains now and at the next point, combat values
    // against a monster of the player's level ...), see UIStatValueTooltip.cpp.
    bool getHighlightText(int32_t x, int32_t y, std::string& out, std::string& secondText) override;
    bool parseParm(const std::string& key, Tokenizer& tokenizer) override;
    bool isAtMaximum() const override;
    bool canChange() const override;
    std::string textFromSource(int32_t id, int32_t intParam, const std::string& strParam) override;

    // ---- The stat ----
    // The kind by its StatType name, the stat and a second stat (a maximum; "" for none) looked
    // up in the kind's name table.
    void setStat(const std::string& kindName, const std::string& statName, const std::string& secondName);
    // The value of stat + offset, and of the second stat; 0 where nothing answers.
    int32_t getValue(int32_t offset) const;
    int32_t getMaxValue() const;
    // The displayed text; forceValue shows the number even with showName, checkMaxed lets the
    // maxed colour (and, with forceValue, " (maxed)") apply.
    std::string buildValueText(bool forceValue, bool checkMaxed) const;
    // The converted text of a value by conversionType.
    std::string convertValue(int32_t value) const;
    // The player's base value of the attribute shown, maxed colour and mark included.
    std::string buildBaseText() const;

    // ---- Attribute states (an attribute of kind Normal on the local player) ----
    bool isAttribute() const;
    int32_t getBaseAttribute() const;
    int32_t getSkillAttributeBonus() const;
    bool isIncreased() const;
    bool isDecreased() const;
    bool isAtAttributeMaximum() const;

    // ---- Fields ----
    std::string statName;            // the name given for the stat, for localisation keys
    std::string divider;             // between the value and the second value
    bool showName = false;           // the stat's name in place of its value
    bool showStringValue = false;    // the best-record text of a global statistic
    int32_t kind = StatType::Count;  // StatType; Count is no kind
    int32_t stat = -1;               // in the name table of its kind
    int32_t secondStat = -1;         // -1 for none
    int32_t covenantIndex = -1;      // whose statistics kind Covenant reads
    int32_t conversionType = StatConversionType::None;
    bool showStat = true;
    // ColorType of the number by state; 0 is unset, so White cannot be chosen.
    int32_t maxedColor = 0;
    int32_t increasedColor = 0;
    int32_t decreasedColor = 0;

protected:
    // The value of one stat index of the widget's kind.
    int32_t resolveValue(int32_t index) const;
    // The tooltip's regeneration line of the pools ("\n\n" and a token of the player's rate); the
    // health line belongs to widgets of healthEntityType.
    void appendRegenerationLine(std::string& out, int32_t healthEntityType) const;

private:
    int32_t getLocalStat(int32_t index) const;
    int32_t getEntityStat(int32_t index) const;

    // Tooltip parts.
    const CharacterClass* tooltipClass() const;
    float skillBonus(int32_t stat, int32_t attribute) const;
    void appendIncreaseHint(std::string& out) const;
    void appendOtherTooltip(std::string& out) const;
    bool buildNormalTooltip(std::string& out) const;
    std::string attributeTooltip(const CharacterClass& characterClass) const;
    std::string attributeGains(const CharacterClass& characterClass, int32_t points) const;

    std::unique_ptr<UIWidget> clone() const override { return std::make_unique<UIStatValue>(*this); }
};

// The local player's character class, null without a player or class.
const CharacterClass* localPlayerClass();
