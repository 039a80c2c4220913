#include "tavrin-http-io/curl_library.hpp"

#include <dlfcn.h>

#include <mutex>
#include <string>

namespace tavrin::http {
namespace {

template <class F>
bool bind(void* handle, const char* name, F& slot) {
  void* symbol = ::dlsym(handle, name);
  slot = reinterpret_cast<F>(symbol);
  return symbol != nullptr;
}

Result<CurlLibrary> load() {
  void* handle = nullptr;
  for (const char* name : {"libcurl.so.4", "libcurl.so", "libcurl-gnutls.so.4"}) {
    handle = ::dlopen(name, RTLD_NOW | RTLD_LOCAL);
    if (handle != nullptr) break;
  }
  if (handle == nullptr) {
    const char* why = ::dlerror();
    return fail(std::string("failed to load libcurl: ") + (why ? why : "not found"));
  }
  CurlLibrary lib{};
  bool ok = bind(handle, "curl_global_init", lib.global_init) && bind(handle, "curl_easy_init", lib.easy_init) &&
            bind(handle, "curl_easy_setopt", lib.easy_setopt) && bind(handle, "curl_easy_perform", lib.easy_perform) &&
            bind(handle, "curl_easy_getinfo", lib.easy_getinfo) &&
            bind(handle, "curl_easy_cleanup", lib.easy_cleanup) &&
            bind(handle, "curl_slist_append", lib.slist_append) &&
            bind(handle, "curl_slist_free_all", lib.slist_free_all);
  if (!ok) return fail("failed to load libcurl: a required function is missing");
  if (lib.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) return fail("failed to initialise libcurl");
  return lib;
}

}  // namespace

Result<const CurlLibrary*> curl_library() {
  static std::once_flag once;
  static Result<CurlLibrary> loaded = fail("libcurl not loaded");
  std::call_once(once, [] { loaded = load(); });
  if (!loaded) return fail(loaded.error());
  return &*loaded;
}

}  // namespace tavrin::http
