// The engine operations without a fallback or gate: the engine's export when there is one, else the
// operation's absent result.
#include "burn/engine_module.h"
#include "burn/nero_api.h"

namespace tavix::burn {

#define TAVIX_NERO_FORWARD(name, result, parameters, arguments, absent) \
  result name parameters {                                              \
    if (auto engine = EngineExport<exports::name>(#name)) return engine arguments; \
    return absent;                                                      \
  }
#define TAVIX_NERO_VOID_FORWARD(name, parameters, arguments) \
  void name parameters {                                    \
    if (auto engine = EngineExport<exports::name>(#name)) engine arguments; \
  }

TAVIX_NERO_PLAIN_EXPORTS(TAVIX_NERO_FORWARD)
TAVIX_NERO_VOID_EXPORTS(TAVIX_NERO_VOID_FORWARD)

#undef TAVIX_NERO_FORWARD
#undef TAVIX_NERO_VOID_FORWARD

}  // namespace tavix::burn
