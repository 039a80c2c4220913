#pragma once
// libcurl, opened on first use. tavrin runs as a hook on every agent turn,
// and linking libcurl pulls in some thirty shared libraries that would be
// loaded at every start even though a request is rare.

#include <curl/curl.h>

#include "tavrin-base/error.hpp"

namespace tavrin::http {

struct CurlLibrary {
  CURLcode (*global_init)(long flags);
  CURL* (*easy_init)();
  CURLcode (*easy_setopt)(CURL* handle, CURLoption option, ...);
  CURLcode (*easy_perform)(CURL* handle);
  CURLcode (*easy_getinfo)(CURL* handle, CURLINFO info, ...);
  void (*easy_cleanup)(CURL* handle);
  curl_slist* (*slist_append)(curl_slist* list, const char* text);
  void (*slist_free_all)(curl_slist* list);
};

// The loaded and globally initialised library, or why it is not available.
// Loads at most once per process; safe from any thread.
Result<const CurlLibrary*> curl_library();

}  // namespace tavrin::http
