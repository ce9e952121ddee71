#pragma once
// Internal: owning handles for libcurl objects. No compatibility promise.

#include <curl/curl.h>

#include <memory>

#include "engine/net/detail/curl_library.h"

namespace engine::net::detail {

// A handle exists only once the library is open, so the deleters find it open.
struct EasyDeleter {
  void operator()(CURL* easy) const { Curl()->easy_cleanup(easy); }
};
struct MultiDeleter {
  void operator()(CURLM* multi) const { Curl()->multi_cleanup(multi); }
};
struct SlistDeleter {
  void operator()(curl_slist* list) const { Curl()->slist_free_all(list); }
};

using EasyHandle = std::unique_ptr<CURL, EasyDeleter>;
using MultiHandle = std::unique_ptr<CURLM, MultiDeleter>;
using HeaderList = std::unique_ptr<curl_slist, SlistDeleter>;

/// Appends one "name: value" line; false when libcurl is out of memory (the list is unchanged).
/// The library must be open.
bool AppendHeader(HeaderList& list, const char* line);

}  // namespace engine::net::detail
