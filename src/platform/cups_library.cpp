/*
 * Opens the CUPS client library at run time and looks its functions up by name into one table,
 * which callers get whole or, as null, not at all.
 */
#include "platform/cups_library.h"

#include <dlfcn.h>

namespace platform {
namespace {

template <class Function>
bool Find(void* library, const char* name, Function& function) {
  function = reinterpret_cast<Function>(::dlsym(library, name));
  return function != nullptr;
}

bool Load(CupsLibrary& cups) {
  void* library = ::dlopen("libcups.so.2", RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) return false;
  // The chain stops at the first name not found, so an older library lacking one function counts
  // as not loaded.
  return Find(library, "cupsServer", cups.server) && Find(library, "ippPort", cups.port) &&
         Find(library, "cupsEncryption", cups.encryption) && Find(library, "httpConnect2", cups.connect) &&
         Find(library, "httpSetTimeout", cups.setTimeout) && Find(library, "httpClose", cups.close) &&
         Find(library, "cupsGetNamedDest", cups.getNamedDest) && Find(library, "cupsGetOption", cups.getOption) &&
         Find(library, "cupsFreeDests", cups.freeDests) && Find(library, "cupsCreateJob", cups.createJob) &&
         Find(library, "cupsStartDocument", cups.startDocument) &&
         Find(library, "cupsWriteRequestData", cups.writeRequestData) &&
         Find(library, "cupsFinishDocument", cups.finishDocument) && Find(library, "cupsLastError", cups.lastError);
}

}  // namespace

const CupsLibrary* LoadCupsLibrary() {
  static CupsLibrary cups{};
  // Initialised once, even with several threads calling, so a failed load is remembered too and
  // not tried again.
  static const bool loaded = Load(cups);
  return loaded ? &cups : nullptr;
}

}  // namespace platform
