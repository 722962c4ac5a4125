/*
 * Owns one unique directory from constructor to destructor and moves whole files in and out of it
 * as byte strings.
 */
#include "support/temp_folder.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

TempFolder::TempFolder()
{
    // mkdtemp replaces the six X characters in place, so it needs a writable buffer; pattern then
    // holds the real name.
    std::string pattern = (std::filesystem::temp_directory_path() / "kelmo-test-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempFolder::~TempFolder()
{
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::string TempFolder::file(const std::string& name) const
{
    return path_ + "/" + name;
}

std::string TempFolder::write(const std::string& name, const std::string& bytes) const
{
    std::string full = file(name);
    std::ofstream out(full, std::ios::binary);
    // The explicit size lets NUL bytes through, which binary dictionary files need.
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return full;
}

std::string TempFolder::read(const std::string& full_path)
{
    std::ifstream in(full_path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}
