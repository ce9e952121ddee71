#pragma once
// The addresses the collector answers and the payload kind stored for each.

#include <array>
#include <optional>
#include <string_view>

namespace collector {

struct Endpoint {
  std::string_view path;  ///< e.g. "/v2/data/event"
  std::string_view kind;  ///< stored kind, e.g. "EVENT"
  bool isData;            ///< under "/v2/data/": subject to fault injection
};

/// All endpoints in the order the client's request kinds are listed (USER first).
inline constexpr std::array<Endpoint, 9> kEndpoints{{
    {"/v2/user", "USER", false},
    {"/v2/open/init", "INIT", false},
    {"/v2/open", "OPEN", false},
    {"/v2/data/session", "SESSION", true},
    {"/v2/data/progression", "PROGRESSION", true},
    {"/v2/data/event", "EVENT", true},
    {"/v2/data/monitoring", "MONITORING", true},
    {"/v2/data/revenue", "REVENUE", true},
    {"/v2/data/transaction", "TRANSACTION", true},
}};

/// Position of `kind` in kEndpoints (for stable report order); nullopt for an unknown kind.
std::optional<size_t> KindOrder(std::string_view kind);

}  // namespace collector
