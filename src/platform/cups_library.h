#pragma once
// The printing service's client library, loaded only when the printer is chosen: linked directly, it
// and the libraries it needs would cost every start a few milliseconds and megabytes.

#include <cups/cups.h>

namespace platform {

struct CupsLibrary {
  decltype(&::cupsServer) server;
  decltype(&::ippPort) port;
  decltype(&::cupsEncryption) encryption;
  decltype(&::httpConnect2) connect;
  decltype(&::httpSetTimeout) setTimeout;
  decltype(&::httpClose) close;
  decltype(&::cupsGetNamedDest) getNamedDest;
  decltype(&::cupsGetOption) getOption;
  decltype(&::cupsFreeDests) freeDests;
  decltype(&::cupsCreateJob) createJob;
  decltype(&::cupsStartDocument) startDocument;
  decltype(&::cupsWriteRequestData) writeRequestData;
  decltype(&::cupsFinishDocument) finishDocument;
  decltype(&::cupsLastError) lastError;
};

// The library, loaded on the first call; null when it is not installed.
const CupsLibrary* LoadCupsLibrary();

}  // namespace platform
