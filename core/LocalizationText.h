// The helpers displayed texts are built with: translation tokens with parameter blocks, ordinal
// and plural endings, articles, possessives, digit grouping and Roman numerals. Free functions;
// the ones that follow the language's layout switches (ordinal endings, articles) read them from
// the localisation system and behave as in English without one. Main thread (they read the
// layout); the pure ones are safe anywhere.
#pragma once

#include <string>
#include <string_view>

// The token markers.
inline constexpr std::string_view locTokenMarker = "$$";
inline constexpr std::string_view locParamsOpen = "~<";
inline constexpr std::string_view locParamEnd = "@@";
inline constexpr std::string_view locParamsClose = ">~";
inline constexpr std::string_view locPlaceholderMarker = "##";
inline constexpr std::string_view locLanguageKey = "lang";

// "$$" + key + "$$", or with a parameter block made of the format and its values.
std::string makeLocKey(const std::string& key);
std::string makeLocKey(const std::string& key, const char* format, ...) __attribute__((format(printf, 2, 3)));
// The parameter block of the values: the format's blanks separate the parameters, so a value
// may itself hold blanks. The empty text without a format.
std::string makeLocParams(const char* format, ...) __attribute__((format(printf, 1, 2)));
// "~<" + the format with each blank replaced by "@@" + "@@" + ">~".
std::string paramBlockFormat(const std::string& format);
std::string makeLocKeyFromParams(const std::string& key, const std::string& parameterBlock);
// The token with the parameter block inserted before its closing "$$"; a token that has a block
// already takes the new parameters after its own. A text that is not one token stays as it is.
std::string insertLocParams(const std::string& token, const std::string& parameterBlock);
// The text with every "$$" removed.
std::string stripLocMarkers(const std::string& text);

// Grammar.
std::string ordinalSuffix(int n);
std::string pluralSuffix(int n);
std::string articleFor(const std::string& text);
std::string possessiveSuffix(const std::string& text);

// Numbers.
std::string formatIntWithSeparators(int n);
std::string formatFloatWithSeparators(float x);
std::string romanNumeral(int n);
