// The menu's texts from the language files: INI files in the folder "Language" beside the
// host's executable, each declaring its Windows language identifier in hexadecimal.
#pragma once

#include <cstdint>
#include <string>

namespace tray {

class LanguageStrings {
public:
    // Switches to the first file the folder search returns whose [Setting] Language is the
    // identifier's low 16 bits. Without such a file the texts stay those of the former
    // language, while the identifier becomes the requested one. Files over 1 MiB match
    // nothing.
    void LoadLanguage(uint32_t languageId);
    // The text under key in [String] of the file in use, "\n" turned into line breaks;
    // "Not found" when there is no file, no such key, or the file has grown over 1 MiB.
    std::wstring LookupString(const std::wstring& key) const;

    uint16_t CurrentLanguageId() const { return currentLanguageId_; }

private:
    static std::wstring ExecutableFolder();

    std::wstring appFolder_;     // ends in a path separator
    std::wstring languageFile_;  // empty until a file matched
    uint16_t currentLanguageId_ = 0;
};

}  // namespace tray
