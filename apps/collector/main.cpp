// boltdrift-collector: the local stand-in for the studio's collection service.
//
//   boltdrift-collector [serve] [options]   run the service until SIGINT/SIGTERM
//   boltdrift-collector report DB [--json]  print what arrived

#include <pthread.h>
#include <signal.h>

#include <CLI/CLI.hpp>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>

#include "apps/collector/config.h"
#include "apps/collector/report.h"
#include "apps/collector/secret.h"
#include "apps/collector/server.h"
#include "apps/collector/store.h"

namespace {

namespace fs = std::filesystem;

// The parser writes into these fields through references, so the object must outlive the parse.
// The initial values are the defaults, and --help shows those that are captured.
struct ServeArgs {
  int port = 8787;
  std::string db = "boltdrift-collector.db";
  std::string appId = std::string(collector::kDefaultAppId);
  std::string secretEnv = std::string(collector::kDefaultSecretEnv);
  std::string secretFile;
  std::string config = BOLT_COLLECTOR_DEFAULT_CONFIG;
  // Separates an explicit --config from the default path: a missing file is an error for the first
  // and only a notice for the second.
  bool configGiven = false;
  // 1 << 20 is 1,048,576 bytes, or 1 MiB.
  size_t maxBody = 1 << 20;
  collector::FaultOptions faults;
  std::string portFile;
  bool quiet = false;
};

// The exit statuses at the end are written as literals in RunServe and in main's parse handlers,
// so they have to be changed together.
constexpr const char* kFooter = R"(
Every request to the nine endpoints (/v2/user, /v2/open/init, /v2/open, /v2/data/session,
/v2/data/progression, /v2/data/event, /v2/data/monitoring, /v2/data/revenue, /v2/data/transaction)
must carry "x-app-id" equal to --app-id and "x-authorization" equal to the HMAC-SHA256 of the exact
body bytes, keyed with the application secret, as 64 lower-case hex digits; otherwise it is refused
with 401. Bodies over --max-body are refused with 413, bodies that are not a JSON object with 400.
Accepted payloads are stored in --db with their kind, arrival time and sequence number.
/v2/user and /v2/open/init are answered from --config; everything else with {}.

The secret is read from the environment variable named by --secret-env, else from --secret-file,
else the development default is used (with a warning). The secret is never printed.

Fault injection counts the data posts (/v2/data/*) that pass the checks: with --fail-every N every
N-th is answered with --fail-status, with --drop-every N every N-th gets its connection closed
without an answer (drop wins when both hit). Faulted posts are not stored. --delay-ms delays every
answer of the nine endpoints.

Exit status: 0 after SIGINT/SIGTERM, 1 when the service cannot start, 2 for bad options or config.)";

// Written whole under a temporary name first, so a script polling for the file never reads half of it.
bool WritePortFile(const fs::path& file, int port) {
  // Placed next to the target, and so normally on the same file system, which rename needs in
  // order to replace the file in one step.
  const fs::path temp = file.string() + ".tmp";
  {
    // The enclosing block closes the stream before the rename.
    std::ofstream out(temp, std::ios::trunc);
    out << port << '\n';
    // Flushing here brings out write errors such as a full disk; left to the destructor they would
    // go unnoticed. A failed open also ends here, because the stream stays in its failed state.
    if (!out.flush()) return false;
  }
  std::error_code ec;
  fs::rename(temp, file, ec);
  return !ec;
}

// Start-up runs from cheap checks to held resources: the secret and config come first and fail
// with 2, then the database, the listening socket and the port file, which fail with 1. Thus a bad
// config is reported before the database is opened.
int RunServe(const ServeArgs& args) {
  collector::SecretChoice secret;
  try {
    // An empty path means --secret-file was not given and is passed on as nullopt rather than as a
    // path.
    secret = collector::ResolveSecret(args.secretEnv,
                                      args.secretFile.empty() ? std::nullopt : std::optional<fs::path>(args.secretFile));
  } catch (const collector::SecretError& e) {
    std::cerr << "boltdrift-collector: " << e.what() << '\n';
    return 2;
  }

  collector::CollectorConfig config;
  try {
    // A file named on the command line goes to FromFile even if it does not exist, so it fails
    // there with status 2. Only the default path is tested first, and its absence leaves the empty
    // config in place.
    if (args.configGiven || fs::exists(args.config)) {
      config = collector::CollectorConfig::FromFile(args.config);
    } else {
      std::cerr << "boltdrift-collector: no config at " << args.config << ", answering with empty responses\n";
    }
  } catch (const collector::ConfigError& e) {
    std::cerr << "boltdrift-collector: " << e.what() << '\n';
    return 2;
  }

  // Block the stop signals before any thread starts, so every thread inherits the mask and only
  // sigwait below receives them.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

  try {
    // Declared before the server that is handed it, so it is destroyed after the server.
    collector::Store store(args.db);
    // Baseline for the closing message: a database that starts with 40 payloads and ends with 55
    // reports 15 for this run.
    const int64_t before = store.Count();
    collector::ServerOptions options;
    options.appId = args.appId;
    options.secret = secret.secret;
    options.maxBodyBytes = args.maxBody;
    options.faults = args.faults;
    options.config = std::move(config);
    if (!args.quiet) {
      options.log = [](std::string_view line) {
        // The precision bounds the output because a string_view need not be terminated. The flush
        // makes each line appear at once even when stdout is a pipe or file, where output is
        // otherwise held in a large buffer.
        std::printf("%.*s\n", static_cast<int>(line.size()), line.data());
        std::fflush(stdout);
      };
    }
    collector::Server server(std::move(options), store);
    if (!server.Start(args.port)) {
      std::cerr << "boltdrift-collector: cannot listen on 127.0.0.1:" << args.port
                << " (is another collector running?)\n";
      return 1;
    }
    // Port() is used instead of args.port because with --port 0 the number is known only after
    // Start. Writing the file after Start also means a script that sees it finds the port already
    // listening.
    if (!args.portFile.empty() && !WritePortFile(args.portFile, server.Port())) {
      std::cerr << "boltdrift-collector: cannot write port file " << args.portFile << '\n';
      return 1;
    }
    if (secret.isDevelopmentDefault) {
      std::cerr << "boltdrift-collector: warning: using the development secret; set " << args.secretEnv
                << " for anything else\n";
    }
    std::printf("boltdrift-collector listening on http://127.0.0.1:%d (app id %s, secret from %s, db %s)\n",
                server.Port(), args.appId.c_str(), secret.source.c_str(), args.db.c_str());
    std::fflush(stdout);

    int received = 0;
    // Holds the main thread until a stop signal is pending. The signals must already be blocked:
    // with their default action they would end the process, and neither Stop nor the closing count
    // would run.
    sigwait(&stopSignals, &received);
    server.Stop();
    std::printf("boltdrift-collector stopped: %lld payloads stored this run\n",
                static_cast<long long>(store.Count() - before));
  } catch (const collector::StoreError& e) {
    std::cerr << "boltdrift-collector: " << e.what() << '\n';
    return 1;
  }
  return 0;
}

int RunReport(const std::string& db, bool json) {
  try {
    const collector::Report report = collector::ReadReport(db);
    if (json) {
      // Indents by 2. With the default error handler a body that is not valid UTF-8 would throw a
      // JSON exception, which the catch below does not take; replace puts U+FFFD in its place.
      std::cout << collector::ReportToJson(report).dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
    } else {
      std::cout << collector::FormatReportTable(report);
    }
  } catch (const collector::StoreError& e) {
    std::cerr << "boltdrift-collector: " << e.what() << '\n';
    return 1;
  }
  return 0;
}

}  // namespace

// Service options are registered on the app itself, so they work with or without "serve", while DB
// and --json belong to "report" alone. Parsing fills the locals, and the subcommand then decides
// which of the two run functions gets them.
int main(int argc, char** argv) {
  CLI::App app{"Local stand-in for the Bolt Drift collection service: checks, stores and answers the "
               "game's signed analytics posts on 127.0.0.1.",
               "boltdrift-collector"};
  app.footer(kFooter);
  ServeArgs args;
  // Range checks like this one run during parsing, so --port 70000 ends in the ParseError handler
  // with status 2 before a file or socket is opened.
  app.add_option("--port", args.port, "TCP port on 127.0.0.1; 0 picks a free one (see --port-file)")
      ->check(CLI::Range(0, 65535))
      ->capture_default_str();
  app.add_option("--db", args.db, "SQLite database of accepted payloads (created if absent)")->capture_default_str();
  app.add_option("--app-id", args.appId, "application id required in \"x-app-id\"")->capture_default_str();
  app.add_option("--secret-env", args.secretEnv, "environment variable holding the application secret")
      ->capture_default_str();
  app.add_option("--secret-file", args.secretFile, "file holding the application secret, if the variable is unset");
  // The option is kept for its count() after parsing: args.config already holds a default, so its
  // value cannot show whether --config was given.
  auto* configOption =
      app.add_option("--config", args.config, "JSON file with the user and init responses")->capture_default_str();
  app.add_option("--max-body", args.maxBody, "largest accepted body in bytes (larger: 413)")
      ->check(CLI::PositiveNumber)
      ->capture_default_str();
  app.add_option("--fail-every", args.faults.failEvery, "answer --fail-status to every N-th data post; 0 = never")
      ->check(CLI::NonNegativeNumber)
      ->capture_default_str();
  app.add_option("--fail-status", args.faults.failStatus, "HTTP status of injected failures")
      ->check(CLI::Range(100, 599))
      ->capture_default_str();
  app.add_option("--drop-every", args.faults.dropEvery,
                 "close the connection without an answer on every N-th data post; 0 = never")
      ->check(CLI::NonNegativeNumber)
      ->capture_default_str();
  app.add_option("--delay-ms", args.faults.delayMs, "delay every answer by this many milliseconds")
      ->check(CLI::NonNegativeNumber)
      ->capture_default_str();
  app.add_option("--port-file", args.portFile, "write the port listened on to this file once listening");
  app.add_flag("--quiet", args.quiet, "do not print a line per request");

  auto* serve = app.add_subcommand("serve", "run the service (the default when no command is given)");
  serve->fallthrough();  // options may come before or after "serve"

  std::string reportDb;
  bool reportJson = false;
  auto* report = app.add_subcommand("report", "print what arrived in a collector database and exit");
  report->add_option("DB", reportDb, "the database written by the service")->required();
  report->add_flag("--json", reportJson, "print JSON instead of a table");
  // Having no subcommand is allowed and means "serve", since the dispatch below tests only for
  // "report".
  app.require_subcommand(0, 1);

  // The help and version requests are themselves ParseErrors, so their handlers must come first;
  // otherwise --help would be reported as a bad option with status 2. For them app.exit prints the
  // requested text and returns 0.
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    return app.exit(e);
  } catch (const CLI::CallForAllHelp& e) {
    return app.exit(e);
  } catch (const CLI::CallForVersion& e) {
    return app.exit(e);
  } catch (const CLI::ParseError& e) {
    // One line with the program's name and the status the help promises for bad options.
    std::cerr << "boltdrift-collector: " << e.what() << " (see --help)\n";
    return 2;
  }
  // An App converts to true when it was selected on the command line.
  if (*report) return RunReport(reportDb, reportJson);
  args.configGiven = configOption->count() > 0;
  return RunServe(args);
}
