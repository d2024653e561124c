#pragma once

#include <string_view>

#include "platform/types.h"

namespace tavix::app {

// The language resource library for a system language id, or an empty view for the
// built-in resources (language 1033).
std::string_view LanguageLibraryFor(WORD languageId);

// The system's default language as a Windows language id, read from the locale
// variables (LC_ALL, LC_MESSAGES, LANG); 1033 when none names a known language.
WORD SystemDefaultLanguageId();

}  // namespace tavix::app

// Settles the resource language of the shared state: always the built-in one, so no
// library is loaded and `h_LanguageDll` stays empty. Returns 1.
int ChooseLanguageLibrary();
