#pragma once
// Internal: owning handles for libcurl objects. No compatibility promise.

#include <curl/curl.h>

#include <memory>

namespace engine::net::detail {

struct EasyDeleter {
  void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};
struct MultiDeleter {
  void operator()(CURLM* multi) const { curl_multi_cleanup(multi); }
};
struct SlistDeleter {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

using EasyHandle = std::unique_ptr<CURL, EasyDeleter>;
using MultiHandle = std::unique_ptr<CURLM, MultiDeleter>;
using HeaderList = std::unique_ptr<curl_slist, SlistDeleter>;

/// Appends one "name: value" line; false when libcurl is out of memory (the list is unchanged).
bool AppendHeader(HeaderList& list, const char* line);

/// Makes sure curl_global_init has run once for the process (thread-safe, idempotent).
void EnsureCurlGlobalInit();

}  // namespace engine::net::detail
