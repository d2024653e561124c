#include "app/language_library.h"

#include <algorithm>
#include <cstdlib>
#include <initializer_list>
#include <string>

#include "app/kernel_object.h"

using tavix::app::LanguageLibraryFor;
using tavix::app::SystemDefaultLanguageId;

namespace {

constexpr WORD kBuiltInLanguage = 1033;

struct LanguageLibrary {
  std::initializer_list<WORD> languageIds;
  std::string_view library;
};

const LanguageLibrary kLanguageLibraries[] = {
    {{1028}, "NorvaneROC.dll"},
    {{1031, 2055, 3079, 4103, 5127}, "NorvaneGER.dll"},
    {{1032}, "NorvaneGRK.dll"},
    {{1036, 2060, 3084, 4108, 5132}, "NorvaneFRN.dll"},
    {{1040, 2064}, "NorvaneITA.dll"},
    {{1041}, "NorvaneJPN.dll"},
    {{1042}, "NorvaneKOR.dll"},
};

// Locale names (language, or language_territory) and their Windows language ids.
struct LocaleLanguage {
  std::string_view locale;
  WORD languageId;
};

constexpr LocaleLanguage kLocaleLanguages[] = {
    {"zh_TW", 1028}, {"de_CH", 2055}, {"de_AT", 3079}, {"de_LU", 4103}, {"de_LI", 5127},
    {"de", 1031},    {"el", 1032},    {"en", 1033},    {"fr_BE", 2060}, {"fr_CA", 3084},
    {"fr_CH", 4108}, {"fr_LU", 5132}, {"fr", 1036},    {"it_CH", 2064}, {"it", 1040},
    {"ja", 1041},    {"ko", 1042},
};

std::string localeName() {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') return value;
  }
  return {};
}

}  // namespace

namespace tavix::app {

std::string_view LanguageLibraryFor(WORD languageId) {
  for (const auto& row : kLanguageLibraries) {
    if (std::find(row.languageIds.begin(), row.languageIds.end(), languageId) != row.languageIds.end()) {
      return row.library;
    }
  }
  return {};
}

WORD SystemDefaultLanguageId() {
  const std::string locale = localeName();
  for (const auto& row : kLocaleLanguages) {
    if (locale.compare(0, row.locale.size(), row.locale) != 0) continue;
    // "de" must not match "dea_XX"; the name goes on with a territory, codeset or end.
    const char next = locale.size() > row.locale.size() ? locale[row.locale.size()] : '\0';
    if (next == '\0' || next == '_' || next == '.' || next == '@') return row.languageId;
  }
  return kBuiltInLanguage;
}

}  // namespace tavix::app

int ChooseLanguageLibrary() {
  if (g_lpApp == nullptr) return 1;
  KernelObject& app = *g_lpApp;
  app.w_LanguageId = SystemDefaultLanguageId();
  // Whatever the system says, the choice is made for the built-in language.
  app.w_LanguageId = kBuiltInLanguage;
  // Resource libraries are never loaded here, so a library the table names counts as
  // one that could not be loaded.
  if (!LanguageLibraryFor(app.w_LanguageId).empty()) app.w_LanguageId = kBuiltInLanguage;
  return 1;
}
