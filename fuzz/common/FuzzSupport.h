// What the harnesses share: a private folder per process, wide texts from fuzz bytes,
// plug-ins loaded as a host loads them, and failures that libFuzzer records.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace fuzz {

// A fresh folder in memory (/dev/shm) or the temporary folder, made once per process and
// removed at exit.
const std::filesystem::path& ProcessFolder();

// Stops the run with a report: libFuzzer keeps the input that led here.
[[noreturn]] void Fail(const char* what);

// A wide text as a host could pass it: each byte is one character, except that 0xFF takes
// the next two bytes as one UTF-16 unit (surrogates included), so any unit can appear.
std::wstring WideText(std::string_view bytes);

// Replaces the file's content with bytes.
void WriteFile(const std::filesystem::path& path, std::string_view bytes);

// Loads a plug-in (dlopen) and returns its export (dlsym); fails the run when either fails.
void* PluginExport(const char* libraryPath, const char* exportName);

}  // namespace fuzz
