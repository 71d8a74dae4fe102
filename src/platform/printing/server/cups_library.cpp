/*
 * Fills a table of function pointers from libcups at run time, so the program itself starts
 * without the library. LoadCupsLibrary runs Load once, and Load has Find look up each function by
 * its exported name. The outcome is all or nothing: callers get the table with every lookup done,
 * or null.
 */
#include "platform/printing/server/cups_library.h"

#include <dlfcn.h>

namespace platform {
namespace {

// The cast takes its type from the table's member, so the compiler checks calls against the CUPS
// header but cannot check that the name belongs to that member.
template <class Function>
bool Find(void* library, const char* name, Function& function) {
  function = reinterpret_cast<Function>(::dlsym(library, name));
  return function != nullptr;
}

bool Load(CupsLibrary& cups) {
  // RTLD_NOW resolves the library's own function references here, so one that cannot be met fails
  // the load instead of a later call. RTLD_LOCAL keeps its symbols from resolving those of
  // libraries loaded afterwards.
  void* library = ::dlopen("libcups.so.2", RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) return false;
  // The chain stops at the first name not found: without httpConnect2, four pointers are set and
  // the rest stay null. A member added to CupsLibrary needs its lookup here, or it stays null in a
  // table reported as loaded.
  const bool complete =
      Find(library, "cupsServer", cups.server) && Find(library, "ippPort", cups.port) &&
      Find(library, "cupsEncryption", cups.encryption) && Find(library, "cupsUser", cups.user) &&
      Find(library, "httpConnect2", cups.connect) && Find(library, "httpSetTimeout", cups.setTimeout) &&
      Find(library, "httpGetFd", cups.fd) && Find(library, "httpWait", cups.wait) &&
      Find(library, "httpFlushWrite", cups.flushWrite) && Find(library, "httpClose", cups.close) &&
      Find(library, "cupsGetNamedDest", cups.getNamedDest) && Find(library, "cupsGetOption", cups.getOption) &&
      Find(library, "cupsFreeDests", cups.freeDests) && Find(library, "cupsCopyDestInfo", cups.copyDestInfo) &&
      Find(library, "cupsFindDestDefault", cups.findDestDefault) &&
      Find(library, "cupsFindDestSupported", cups.findDestSupported) &&
      Find(library, "cupsFreeDestInfo", cups.freeDestInfo) && Find(library, "ippGetCollection", cups.getCollection) &&
      Find(library, "ippFindAttribute", cups.findAttribute) && Find(library, "ippGetInteger", cups.getInteger) &&
      Find(library, "ippGetValueTag", cups.valueTag) && Find(library, "ippGetCount", cups.count) &&
      Find(library, "ippGetString", cups.getString) && Find(library, "ippAttributeString", cups.attributeString) &&
      Find(library, "cupsGetDestMediaByName", cups.mediaByName) &&
      Find(library, "cupsGetDestMediaBySize", cups.mediaBySize) && Find(library, "pwgMediaForPWG", cups.mediaForPwg) &&
      Find(library, "pwgMediaForPPD", cups.mediaForPpd) && Find(library, "pwgMediaForLegacy", cups.mediaForLegacy) &&
      Find(library, "cupsAddOption", cups.addOption) && Find(library, "cupsFreeOptions", cups.freeOptions) &&
      Find(library, "cupsSetPasswordCB2", cups.setPasswordCallback) &&
      Find(library, "httpGetAuthString", cups.authString) && Find(library, "httpSetAuthString", cups.setAuthString) &&
      Find(library, "cupsCreateJob", cups.createJob) && Find(library, "cupsStartDocument", cups.startDocument) &&
      Find(library, "cupsWriteRequestData", cups.writeRequestData) &&
      Find(library, "cupsFinishDocument", cups.finishDocument) && Find(library, "cupsLastError", cups.lastError) &&
      Find(library, "httpGetStatus", cups.httpStatus) && Find(library, "ippNewRequest", cups.newRequest) &&
      Find(library, "ippAddString", cups.addString) && Find(library, "ippLength", cups.length) &&
      Find(library, "ippWrite", cups.write) && Find(library, "ippDelete", cups.deleteRequest) &&
      Find(library, "httpClearFields", cups.clearFields) && Find(library, "httpSetField", cups.setField) &&
      Find(library, "httpSetLength", cups.setLength) && Find(library, "httpPost", cups.post);
  // Pointers already found dangle after this, which is why the caller must withhold the table. On
  // success the handle is left open for the rest of the run, as the pointers need the library
  // mapped.
  if (!complete) ::dlclose(library);
  return complete;
}

}  // namespace

const CupsLibrary* LoadCupsLibrary() {
  static CupsLibrary cups{};
  // Initialized on the first call only, so a failure is remembered too and the load is not tried
  // again.
  static const bool loaded = Load(cups);
  return loaded ? &cups : nullptr;
}

}  // namespace platform
