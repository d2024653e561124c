#pragma once

#include <string>

namespace tavix::burn_engine {

// The engine's error log and last error, kept until cleared.
void AppendLog(const std::string& line);
std::string LogText();
std::string LastError();
void ClearLog();

// A copy of a text in engine storage (freed with NeroFreeMem), or null.
char* EngineText(const std::string& text);

}  // namespace tavix::burn_engine
