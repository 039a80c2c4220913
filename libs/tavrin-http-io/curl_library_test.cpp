#include "tavrin-http-io/curl_library.hpp"

#include <gtest/gtest.h>

namespace tavrin::http {
namespace {

TEST(CurlLibrary, LoadsOnceAndMakesHandles) {
  auto lib = curl_library();
  ASSERT_TRUE(lib) << lib.error().message();
  EXPECT_EQ(*curl_library(), *lib);
  CURL* handle = (*lib)->easy_init();
  ASSERT_NE(handle, nullptr);
  EXPECT_EQ((*lib)->easy_setopt(handle, CURLOPT_URL, "http://127.0.0.1:9/"), CURLE_OK);
  (*lib)->easy_cleanup(handle);
}

}  // namespace
}  // namespace tavrin::http
