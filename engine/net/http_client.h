#pragma once
// Non-blocking HTTP POST client on libcurl's multi interface.
//
// Everything here is meant for one thread (the main thread): Post() queues a transfer, Poll()
// advances all transfers without waiting and finishes the completed ones. A request's outcome is
// visible on its HttpRequest and through its onDone callback, both only after a later Poll().

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine::net {

namespace detail {
struct RequestWriter;
}

/// Outcome kind of a request; InProgress until it has finished.
enum class HttpResult { InProgress, Success, ConnectionError, ProtocolError, DataProcessingError };

/// The enumerator's name ("InProgress", "Success", ...); "Unknown" for a value outside the enum.
const char* ToString(HttpResult result);

/// One request header, sent as "name: value".
struct HttpHeader {
  std::string name, value;
};

struct HttpClientOptions {
  long connectTimeoutMs = 10000;  ///< time allowed to establish a connection, in ms
  long totalTimeoutMs = 0;        ///< time allowed for the whole transfer, in ms; 0 = no limit
  bool verifyTls = true;          ///< check the server's certificate and host name; keep on outside local tests
  size_t maxResponseBytes = 8 << 20;  ///< a longer response body fails with DataProcessingError
};

/// State of one request, shared between the client (which fills it) and the caller (which reads it).
class HttpRequest {
 public:
  /// True once the request has finished, whatever the outcome.
  bool IsDone() const { return result_ != HttpResult::InProgress; }
  /// The outcome kind; InProgress until done.
  HttpResult Result() const { return result_; }
  /// HTTP status code of the response; 0 when none was received.
  long Status() const { return status_; }
  /// Human-readable failure text; empty on success.
  const std::string& Error() const { return error_; }
  /// The response body as received; empty when none was received or it could not be read.
  const std::string& Body() const { return body_; }
  /// The address the request was posted to.
  const std::string& Url() const { return url_; }

 private:
  friend struct detail::RequestWriter;
  std::string url_;
  HttpResult result_ = HttpResult::InProgress;
  long status_ = 0;
  std::string error_;
  std::string body_;
};

class HttpClient {
 public:
  /// A client with its own connection pool; options apply to every request it starts.
  explicit HttpClient(HttpClientOptions options = {});
  /// Aborts every request in flight: each is marked done as ConnectionError ("aborted"); their
  /// onDone callbacks are not run.
  ~HttpClient();

  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  /// Starts a POST of `body` (sent byte for byte) with `headers` in the given order; never blocks.
  /// The outcome is seen after a later Poll(); a request that cannot even be started (bad
  /// address, out of handles) finishes as ConnectionError at the next Poll(). `onDone` runs once,
  /// inside Poll(), after the returned request holds its outcome. Never returns null.
  std::shared_ptr<HttpRequest> Post(std::string url, std::string body, std::vector<HttpHeader> headers,
                                    std::function<void(const HttpRequest&)> onDone = {});

  /// Non-blocking: advances every transfer, finishes the completed ones and runs their onDone
  /// callbacks. A callback may Post() again; an exception it throws is caught and reported through
  /// the error sink. A nested call from inside a callback does nothing.
  void Poll();

  /// Number of requests started and not yet finished by Poll().
  size_t InFlight() const;

  /// Where failures that have no request to report to go (a throwing callback); stderr when unset.
  void SetErrorSink(std::function<void(std::string_view)> sink);

  /// BLOCKING — for tools and tests only, never the frame loop: polls until nothing is in flight
  /// or `timeoutMs` (ms, >= 0) has passed. True when everything finished in time.
  bool WaitForAll(int timeoutMs);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine::net
