#pragma once
// Internal: libcurl, opened at the first request instead of at process start. No compatibility
// promise.
//
// libcurl brings about twenty more shared libraries (TLS, Kerberos, LDAP, SSH, ...): linked
// directly, the dynamic loader maps and relocates them all before `main`, about 10 ms of every
// launch. Opened here, they load in the frame that sends the first request.

#include <curl/curl.h>

#include <string>

namespace engine::net::detail {

/// The libcurl functions the client calls.
struct CurlLibrary {
  decltype(&curl_easy_init) easy_init;
  decltype(&curl_easy_cleanup) easy_cleanup;
  decltype(&curl_easy_setopt) easy_setopt;
  decltype(&curl_easy_getinfo) easy_getinfo;
  decltype(&curl_easy_strerror) easy_strerror;
  decltype(&curl_multi_init) multi_init;
  decltype(&curl_multi_cleanup) multi_cleanup;
  decltype(&curl_multi_add_handle) multi_add_handle;
  decltype(&curl_multi_remove_handle) multi_remove_handle;
  decltype(&curl_multi_perform) multi_perform;
  decltype(&curl_multi_info_read) multi_info_read;
  decltype(&curl_multi_poll) multi_poll;
  decltype(&curl_multi_strerror) multi_strerror;
  decltype(&curl_slist_append) slist_append;
  decltype(&curl_slist_free_all) slist_free_all;
};

/// libcurl, opened and globally initialised by the first call (thread-safe) and kept until the
/// process ends; null when it cannot be opened, with the reason in `*why` (when given).
const CurlLibrary* Curl(std::string* why = nullptr);

}  // namespace engine::net::detail
