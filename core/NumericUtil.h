// Small numeric helpers shared by every subsystem: rounding of single-precision floats to
// integers, an integer power, the two character-sum hashes of names, and the packing of 16-bit
// fields into 32-bit words. Free functions without state; any thread may call them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Rounding. Results outside the 32-bit range saturate at its ends and a NaN gives 0, so that a
// wild float never turns into undefined behaviour at the conversion.
int32_t roundToInt(float x); // floor(x + 0.5): halves go up, so -2.5 gives -2
int32_t floorToInt(float x);
int32_t ceilToInt(float x);

// x truncated toward zero, for a float that may come from data or a division: values beyond the
// int range saturate at its ends and NaN gives 0 (the plain cast would be undefined).
int32_t truncateToInt(float x);

// A sum or difference worked out in 64 bits, back in the 32-bit range: values beyond it saturate
// at its ends (data may hold any int, and the 32-bit sum would overflow).
int32_t clampToInt(int64_t x);

// Numbers in files and network text read the same whatever locale the process runs in: these
// follow the C library's rules (leading blanks, a sign, "inf", hexadecimal, a valid prefix of the
// text, 0 when there is none) with the "C" locale's decimal point, always a '.'.
float parseFloatText(const std::string& text);   // strtof
double parseDoubleText(const std::string& text); // strtod, so atof is (float) of it
// printf's "%.*f" of x with the "C" locale's '.', whatever the process locale: interface numbers
// ("%.1f", "%.2f", a slider's "%f" with 6 decimals) are formatted through it.
std::string formatFixed(double x, int decimals);
// How many decimals show a change of that size: 1 above 1, else the fewest of 1 to 3 whose
// smallest step (0.1, 0.01, 0.001, each made by multiplying by 0.1 in single precision) lies
// below it; the fallback for anything smaller. The relation displays of server and client agree
// through it.
int32_t decimalsToShow(float value, int32_t fallback);

// x minus its truncation toward zero; keeps the sign (-1.25 gives -0.25).
float fractionPart(float x);

// True when b - tolerance < a < b + tolerance, strict on both sides.
bool nearlyEqual(float a, float b, float tolerance);

// x to the integer power n by repeated squaring; n < 0 gives 1 / x^|n|, n == 0 gives 1.
float powInt(float x, int32_t n);

// Character sums. Each byte counts as a signed value (-128..127); the sum wraps at 32 bits.
int32_t sumChars(std::string_view text);
// The same sum after lowering A-Z to a-z: the hash of database names and keys and of resource and
// archive paths, so that names differing only in case land together.
int32_t hashNoCase(std::string_view text);

// 16-bit fields inside a 32-bit word. packField16 returns the word with the low 16 bits of value
// ORed in at bit shift; unpackField16 returns the 16 bits starting at bit shift. A shift outside
// 0..31 leaves the word unchanged (pack) or gives 0 (unpack).
uint32_t packField16(uint32_t word, int32_t value, int32_t shift);
uint32_t unpackField16(uint32_t word, int32_t shift);

// Where value lies between low and high as 0..1, tested in this order: at or below low 0, an
// empty or reversed range 0, at or above high 1, else the fraction.
float normaliseBetween(float low, float high, float value);
