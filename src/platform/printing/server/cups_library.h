#pragma once
// The printing service's client library, loaded only when the printer is chosen: linked directly, it
// and the libraries it needs would cost every start a few milliseconds and megabytes.

#include <cups/cups.h>

namespace platform {

struct CupsLibrary {
  // The server and the connection to it.
  decltype(&::cupsServer) server;
  decltype(&::ippPort) port;
  decltype(&::cupsEncryption) encryption;
  decltype(&::cupsUser) user;
  decltype(&::httpConnect2) connect;
  decltype(&::httpSetTimeout) setTimeout;
  decltype(&::httpGetFd) fd;
  decltype(&::httpWait) wait;
  decltype(&::httpFlushWrite) flushWrite;
  decltype(&::httpClose) close;
  // The default destination and its sheet.
  decltype(&::cupsGetNamedDest) getNamedDest;
  decltype(&::cupsGetOption) getOption;
  decltype(&::cupsFreeDests) freeDests;
  decltype(&::cupsCopyDestInfo) copyDestInfo;
  decltype(&::cupsFindDestDefault) findDestDefault;
  decltype(&::cupsFindDestSupported) findDestSupported;
  decltype(&::cupsFreeDestInfo) freeDestInfo;
  decltype(&::ippGetCollection) getCollection;
  decltype(&::ippFindAttribute) findAttribute;
  decltype(&::ippGetInteger) getInteger;
  decltype(&::ippGetValueTag) valueTag;
  decltype(&::ippGetCount) count;
  decltype(&::ippGetString) getString;
  decltype(&::ippAttributeString) attributeString;
  decltype(&::cupsGetDestMediaByName) mediaByName;
  decltype(&::cupsGetDestMediaBySize) mediaBySize;
  // The library's tables of paper names.
  decltype(&::pwgMediaForPWG) mediaForPwg;
  decltype(&::pwgMediaForPPD) mediaForPpd;
  decltype(&::pwgMediaForLegacy) mediaForLegacy;
  // The job's options.
  decltype(&::cupsAddOption) addOption;
  decltype(&::cupsFreeOptions) freeOptions;
  // A login the server asks for.
  decltype(&::cupsSetPasswordCB2) setPasswordCallback;
  decltype(&::httpGetAuthString) authString;
  decltype(&::httpSetAuthString) setAuthString;
  // The job.
  decltype(&::cupsCreateJob) createJob;
  decltype(&::cupsStartDocument) startDocument;
  decltype(&::cupsWriteRequestData) writeRequestData;
  decltype(&::cupsFinishDocument) finishDocument;
  decltype(&::cupsLastError) lastError;
  decltype(&::httpGetStatus) httpStatus;
  // A request sent without waiting for the server (the cancel of a job cut short).
  decltype(&::ippNewRequest) newRequest;
  decltype(&::ippAddString) addString;
  decltype(&::ippLength) length;
  decltype(&::ippWrite) write;
  decltype(&::ippDelete) deleteRequest;
  decltype(&::httpClearFields) clearFields;
  decltype(&::httpSetField) setField;
  decltype(&::httpSetLength) setLength;
  decltype(&::httpPost) post;
};

// The library, loaded on the first call; null when it is not installed.
const CupsLibrary* LoadCupsLibrary();

}  // namespace platform
