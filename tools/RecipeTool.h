// What the recipe tools (makemodels, makemovies, makesounds, maketextures) share: the command line
// "<tool> <recipe file> <asset folder>", the recipe file read whole, and the files they make
// written below the folder. Problems are said on standard error; the results give the exit codes.
#pragma once

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

// The recipe file's text. False for a wrong command line (exit code 2) or an unreadable file (1).
inline bool readRecipeFile(int argumentCount, char** arguments, const char* tool, std::string& text, int& exitCode)
{
    if (argumentCount != 3)
    {
        std::fprintf(stderr, "usage: %s <recipe file> <asset folder>\n", tool);
        exitCode = 2;
        return false;
    }
    std::ifstream file(arguments[1], std::ios::binary);
    if (!file)
    {
        std::fprintf(stderr, "Can't read %s\n", arguments[1]);
        exitCode = 1;
        return false;
    }
    std::stringstream bytes;
    bytes << file.rdbuf();
    text = bytes.str();
    return true;
}

// Writes a made file as path below folder, making its folders; false (said) when it cannot.
inline bool writeRecipeOutput(const std::filesystem::path& folder, const std::string& path, const char* bytes,
                              size_t size)
{
    const std::filesystem::path target = folder / path;
    std::error_code ignored;
    std::filesystem::create_directories(target.parent_path(), ignored);
    std::ofstream out(target, std::ios::binary | std::ios::trunc);
    out.write(bytes, static_cast<std::streamsize>(size));
    if (size == 0 || !out)
    {
        std::fprintf(stderr, "Can't write %s\n", path.c_str());
        return false;
    }
    return true;
}
