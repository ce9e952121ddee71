// Index
// [SECTION] Request state writer and libcurl helpers
// [SECTION] One transfer: buffers, body sink, outcome classification
// [SECTION] HttpClient: start, poll, wait, abort

#include "engine/net/http_client.h"

#include <cxxabi.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <limits>
#include <typeinfo>
#include <unordered_map>
#include <utility>

#include "engine/net/detail/curl_handles.h"

namespace engine::net {

// [SECTION] Request state writer and libcurl helpers

namespace detail {

// The only writer of HttpRequest's state, so the public class stays read-only for callers.
struct RequestWriter {
  static void SetUrl(HttpRequest& request, std::string url) { request.url_ = std::move(url); }
  static void Finish(HttpRequest& request, HttpResult result, long status, std::string error, std::string body) {
    request.result_ = result;
    request.status_ = status;
    request.error_ = std::move(error);
    request.body_ = std::move(body);
  }
};

bool AppendHeader(HeaderList& list, const char* line) {
  curl_slist* grown = Curl()->slist_append(list.get(), line);
  if (grown == nullptr) return false;
  // curl_slist_append returns the head, which is the old head unless the list was empty.
  (void)list.release();
  list.reset(grown);
  return true;
}

}  // namespace detail

// [SECTION] One transfer: buffers, body sink, outcome classification

namespace {

using detail::EasyHandle;
using detail::HeaderList;
using detail::MultiHandle;
using detail::RequestWriter;

struct Transfer {
  std::shared_ptr<HttpRequest> request;
  std::function<void(const HttpRequest&)> onDone;
  std::string body;  // libcurl reads the upload straight from here, so it lives as long as the handle
  HeaderList headers;
  EasyHandle easy;
  std::string received;
  size_t maxResponseBytes = 0;
  bool overflow = false;
  // Set when the request could not be started; applied at the next Poll().
  std::string startError;
  char errorBuffer[CURL_ERROR_SIZE] = {};
};

size_t WriteBody(char* data, size_t size, size_t count, void* user) {
  auto* transfer = static_cast<Transfer*>(user);
  const size_t bytes = size * count;
  if (bytes > transfer->maxResponseBytes - std::min(transfer->maxResponseBytes, transfer->received.size())) {
    transfer->overflow = true;
    return 0;  // a short count makes libcurl abort the transfer with CURLE_WRITE_ERROR
  }
  transfer->received.append(data, bytes);
  return bytes;
}

bool HasLineBreak(std::string_view text) { return text.find_first_of("\r\n") != std::string_view::npos; }

std::string ExceptionKind(const std::exception& e) {
  int status = 0;
  char* demangled = abi::__cxa_demangle(typeid(e).name(), nullptr, nullptr, &status);
  std::string kind = (status == 0 && demangled != nullptr) ? demangled : typeid(e).name();
  std::free(demangled);
  return kind;
}

// Classifies a finished transfer; the status is kept whatever the outcome.
void Complete(const detail::CurlLibrary& curl, Transfer& t, CURLcode code) {
  long status = 0;
  curl.easy_getinfo(t.easy.get(), CURLINFO_RESPONSE_CODE, &status);
  HttpRequest& request = *t.request;
  if (code == CURLE_OK) {
    if (status >= 400) {
      RequestWriter::Finish(request, HttpResult::ProtocolError, status, "HTTP status " + std::to_string(status),
                            std::move(t.received));
    } else {
      RequestWriter::Finish(request, HttpResult::Success, status, {}, std::move(t.received));
    }
    return;
  }
  if (t.overflow || code == CURLE_FILESIZE_EXCEEDED) {
    RequestWriter::Finish(request, HttpResult::DataProcessingError, status,
                          "response body exceeds " + std::to_string(t.maxResponseBytes) + " bytes", {});
    return;
  }
  std::string error = t.errorBuffer[0] != '\0' ? std::string(t.errorBuffer) : std::string(curl.easy_strerror(code));
  const HttpResult kind =
      code == CURLE_BAD_CONTENT_ENCODING ? HttpResult::DataProcessingError : HttpResult::ConnectionError;
  RequestWriter::Finish(request, kind, status, std::move(error), {});
}

}  // namespace

// [SECTION] HttpClient: start, poll, wait, abort

const char* ToString(HttpResult result) {
  switch (result) {
    case HttpResult::InProgress: return "InProgress";
    case HttpResult::Success: return "Success";
    case HttpResult::ConnectionError: return "ConnectionError";
    case HttpResult::ProtocolError: return "ProtocolError";
    case HttpResult::DataProcessingError: return "DataProcessingError";
  }
  return "Unknown";
}

struct HttpClient::Impl {
  HttpClientOptions options;
  const detail::CurlLibrary* curl = nullptr;  // set with `multi` by the first request
  MultiHandle multi;
  std::unordered_map<CURL*, std::unique_ptr<Transfer>> active;
  std::vector<std::unique_ptr<Transfer>> notStarted;
  std::function<void(std::string_view)> errorSink;
  bool polling = false;

  ~Impl() {
    // Handles leave the multi before either is cleaned up, as libcurl requires.
    for (auto& [easy, transfer] : active) {
      curl->multi_remove_handle(multi.get(), easy);
      RequestWriter::Finish(*transfer->request, HttpResult::ConnectionError, 0, "aborted: client destroyed", {});
    }
    for (auto& transfer : notStarted) {
      RequestWriter::Finish(*transfer->request, HttpResult::ConnectionError, 0, transfer->startError, {});
    }
  }

  void Report(std::string_view message) const {
    if (errorSink) {
      try {
        errorSink(message);
      } catch (...) {
        // A sink that throws has nowhere left to report to; Poll must go on regardless.
      }
    } else {
      std::cerr << message << '\n';
    }
  }

  // Opens libcurl and the transfer pool at the first request (not at construction, so that a
  // client made at start-up costs nothing until something is sent); the reason when it cannot.
  std::string Open() {
    if (multi) return {};
    std::string why;
    curl = detail::Curl(&why);
    if (!curl) return "request not sent: " + why;
    multi.reset(curl->multi_init());
    return multi ? std::string() : "request not sent: no transfer pool";
  }

  // Prepares the easy handle; an empty result means ready, otherwise the reason it cannot start.
  std::string Setup(Transfer& t, const std::vector<HttpHeader>& headers) const {
    for (const HttpHeader& header : headers) {
      if (header.name.empty() || HasLineBreak(header.name) || HasLineBreak(header.value) ||
          header.name.find(':') != std::string::npos) {
        return "request not sent: invalid header \"" + header.name + "\"";
      }
      // "name:" would make libcurl drop the header; "name;" is its spelling for an empty value.
      const std::string line = header.value.empty() ? header.name + ";" : header.name + ": " + header.value;
      if (!detail::AppendHeader(t.headers, line.c_str())) return "request not sent: out of memory";
    }
    // Without this libcurl sends "Expect: 100-continue" for larger bodies and waits for the go-ahead.
    if (!detail::AppendHeader(t.headers, "Expect:")) return "request not sent: out of memory";

    t.easy.reset(curl->easy_init());
    if (!t.easy) return "request not sent: cannot create a transfer";
    CURL* e = t.easy.get();
    bool ok = true;
    auto set = [&](CURLoption option, auto value) { ok = ok && curl->easy_setopt(e, option, value) == CURLE_OK; };
    set(CURLOPT_URL, t.request->Url().c_str());
    set(CURLOPT_PROTOCOLS_STR, "http,https");
    set(CURLOPT_PRIVATE, static_cast<void*>(&t));
    set(CURLOPT_NOSIGNAL, 1L);
    set(CURLOPT_POST, 1L);
    set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t.body.size()));
    set(CURLOPT_POSTFIELDS, t.body.c_str());
    set(CURLOPT_HTTPHEADER, t.headers.get());
    set(CURLOPT_WRITEFUNCTION, &WriteBody);
    set(CURLOPT_WRITEDATA, static_cast<void*>(&t));
    const auto cap = std::min<unsigned long long>(options.maxResponseBytes, std::numeric_limits<curl_off_t>::max());
    set(CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(cap));
    set(CURLOPT_CONNECTTIMEOUT_MS, std::max(0L, options.connectTimeoutMs));
    set(CURLOPT_TIMEOUT_MS, std::max(0L, options.totalTimeoutMs));
    set(CURLOPT_SSL_VERIFYPEER, options.verifyTls ? 1L : 0L);
    set(CURLOPT_SSL_VERIFYHOST, options.verifyTls ? 2L : 0L);
    set(CURLOPT_ERRORBUFFER, t.errorBuffer);
    if (!ok) return "request not sent: cannot configure the transfer for " + t.request->Url();
    return {};
  }

  void RunCallback(Transfer& t) {
    if (!t.onDone) return;
    try {
      t.onDone(*t.request);
    } catch (const std::exception& e) {
      Report("HttpClient: onDone callback for " + t.request->Url() + " threw " + ExceptionKind(e) + ": " + e.what());
    } catch (...) {
      Report("HttpClient: onDone callback for " + t.request->Url() + " threw an unknown exception");
    }
  }
};

HttpClient::HttpClient(HttpClientOptions options) : impl_(std::make_unique<Impl>()) { impl_->options = options; }

HttpClient::~HttpClient() = default;

std::shared_ptr<HttpRequest> HttpClient::Post(std::string url, std::string body, std::vector<HttpHeader> headers,
                                              std::function<void(const HttpRequest&)> onDone) {
  auto request = std::make_shared<HttpRequest>();
  RequestWriter::SetUrl(*request, std::move(url));
  auto transfer = std::make_unique<Transfer>();
  transfer->request = request;
  transfer->onDone = std::move(onDone);
  transfer->body = std::move(body);
  transfer->maxResponseBytes = impl_->options.maxResponseBytes;

  std::string error = impl_->Open();
  if (error.empty()) error = impl_->Setup(*transfer, headers);
  if (error.empty()) {
    const CURLMcode added = impl_->curl->multi_add_handle(impl_->multi.get(), transfer->easy.get());
    if (added == CURLM_OK) {
      CURL* easy = transfer->easy.get();
      impl_->active.emplace(easy, std::move(transfer));
      return request;
    }
    error = std::string("request not sent: ") + impl_->curl->multi_strerror(added);
  }
  transfer->startError = std::move(error);
  impl_->notStarted.push_back(std::move(transfer));
  return request;
}

void HttpClient::Poll() {
  Impl& impl = *impl_;
  if (impl.polling) return;
  impl.polling = true;
  struct Reset {
    bool& flag;
    ~Reset() { flag = false; }
  } reset{impl.polling};

  // Outcomes are all recorded before any callback runs, so a callback sees a consistent client
  // (and may Post() again without disturbing this pass).
  std::vector<std::unique_ptr<Transfer>> finished = std::move(impl.notStarted);
  impl.notStarted.clear();
  for (auto& t : finished) RequestWriter::Finish(*t->request, HttpResult::ConnectionError, 0, t->startError, {});

  if (!impl.active.empty()) {
    int running = 0;
    const detail::CurlLibrary& curl = *impl.curl;  // open: something is active
    const CURLMcode performed = curl.multi_perform(impl.multi.get(), &running);
    if (performed != CURLM_OK) impl.Report(std::string("HttpClient: ") + curl.multi_strerror(performed));
    int queued = 0;
    while (CURLMsg* message = curl.multi_info_read(impl.multi.get(), &queued)) {
      if (message->msg != CURLMSG_DONE) continue;
      // The message dies with curl_multi_remove_handle, so take what is needed first.
      CURL* easy = message->easy_handle;
      const CURLcode code = message->data.result;
      auto found = impl.active.find(easy);
      if (found == impl.active.end()) continue;
      std::unique_ptr<Transfer> transfer = std::move(found->second);
      impl.active.erase(found);
      curl.multi_remove_handle(impl.multi.get(), easy);
      Complete(curl, *transfer, code);
      finished.push_back(std::move(transfer));
    }
  }

  for (auto& t : finished) impl.RunCallback(*t);
}

size_t HttpClient::InFlight() const { return impl_->active.size() + impl_->notStarted.size(); }

void HttpClient::SetErrorSink(std::function<void(std::string_view)> sink) { impl_->errorSink = std::move(sink); }

bool HttpClient::WaitForAll(int timeoutMs) {
  if (impl_->polling) return InFlight() == 0;  // from inside a callback nothing could advance
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + std::chrono::milliseconds(std::max(0, timeoutMs));
  for (;;) {
    Poll();
    if (InFlight() == 0) return true;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return false;
    if (impl_->active.empty()) continue;
    int ready = 0;
    impl_->curl->multi_poll(impl_->multi.get(), nullptr, 0, static_cast<int>(std::min<long long>(left, 100)), &ready);
  }
}

}  // namespace engine::net
