#!/usr/bin/env python3
"""Checks the boltdrift-collector executable from outside, with Python's standard library only.

Usage: collector_check.py PATH_TO_BOLTDRIFT_COLLECTOR

Starts the real executable on a free port (--port 0 --port-file), posts payloads signed with
Python's hmac module, checks the answers, stops it with SIGTERM, and reads `report --json`.
Exits non-zero with a message on the first failed check.
"""

import hashlib
import hmac
import json
import os
import signal
import subprocess
import sys
import tempfile
import time
import urllib.error
import urllib.request

SECRET = "python-check-secret"
APP_ID = "com.boltdrift.check"


def fail(message):
    print("FAIL: " + message, file=sys.stderr)
    sys.exit(1)


def check(condition, message):
    if not condition:
        fail(message)


def post(port, path, body, secret=SECRET, app_id=APP_ID):
    data = body.encode("utf-8")
    request = urllib.request.Request(
        "http://127.0.0.1:%d%s" % (port, path),
        data=data,
        method="POST",
        headers={
            "Content-Type": "application/json",
            "x-authorization": hmac.new(secret.encode("utf-8"), data, hashlib.sha256).hexdigest(),
            "x-app-id": app_id,
        },
    )
    try:
        with urllib.request.urlopen(request, timeout=10) as response:
            return response.status, response.read().decode("utf-8")
    except urllib.error.HTTPError as error:
        return error.code, error.read().decode("utf-8")


def wait_for_file(path, process, seconds):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        if process.poll() is not None:
            fail("collector exited early with %s: %s" % (process.returncode, process.stderr.read()))
        if os.path.exists(path):
            with open(path) as f:
                text = f.read().strip()
            if text:
                return int(text)
        time.sleep(0.02)
    fail("collector did not write its port file within %d s" % seconds)


def main():
    exe = sys.argv[1]
    with tempfile.TemporaryDirectory() as folder:
        db = os.path.join(folder, "check.db")
        port_file = os.path.join(folder, "port")
        config = os.path.join(folder, "config.json")
        with open(config, "w") as f:
            json.dump({"user": {"user_id": "py-user", "country_code": "NL"},
                       "init": {"configs": [{"key": "k", "value": "v"}], "user_tag": "PY"}}, f)

        help_run = subprocess.run([exe, "--help"], capture_output=True, text=True, timeout=30)
        check(help_run.returncode == 0 and "--fail-every" in help_run.stdout, "--help does not explain the options")
        bad = subprocess.run([exe, "--port", "0", "--db", db, "--config", os.path.join(folder, "missing.json")],
                             capture_output=True, text=True, timeout=30)
        check(bad.returncode == 2, "a missing --config should exit 2, got %d" % bad.returncode)
        for options in (["--bogus"], ["--port", "99999"], ["--fail-every", "x"]):
            bad = subprocess.run([exe] + options, capture_output=True, text=True, timeout=30)
            check(bad.returncode == 2, "%s should exit 2 as the help says, got %d" % (options, bad.returncode))
            lines = bad.stderr.strip().splitlines()
            check(len(lines) == 1 and lines[0].startswith("boltdrift-collector: "),
                  "%s: expected one line naming the program, got %r" % (options, bad.stderr))

        env = dict(os.environ, BOLTDRIFT_APP_SECRET=SECRET)
        process = subprocess.Popen(
            [exe, "serve", "--port", "0", "--port-file", port_file, "--db", db, "--app-id", APP_ID,
             "--config", config, "--fail-every", "2", "--fail-status", "502"],
            env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        try:
            port = wait_for_file(port_file, process, 30)

            status, body = post(port, "/v2/user", '{"idfv":"py-device","platform":"android"}')
            check(status == 200, "USER answered %d" % status)
            user = json.loads(body)
            check(user["user_id"] == "py-user" and user["country_code"] == "NL", "USER answer: " + body)
            check(user["is_first_open"] is True, "first USER should be a first open: " + body)

            status, body = post(port, "/v2/open/init", '{"is_first_open":true}')
            check(status == 200 and json.loads(body)["user_tag"] == "PY", "INIT answer: %d %s" % (status, body))
            check(json.loads(body)["configs"] == [{"key": "k", "value": "v"}], "INIT configs: " + body)

            statuses = [post(port, "/v2/data/event", '{"n":%d}' % n)[0] for n in range(1, 5)]
            check(statuses == [200, 502, 200, 502], "fail-every 2 pattern: %s" % statuses)

            check(post(port, "/v2/data/event", "{}", secret="wrong")[0] == 401, "wrong secret accepted")
            check(post(port, "/v2/data/event", "{}", app_id="com.other")[0] == 401, "wrong app id accepted")
            check(post(port, "/v2/data/event", "{not json")[0] == 400, "invalid JSON accepted")
        finally:
            process.send_signal(signal.SIGTERM)
            try:
                out, err = process.communicate(timeout=30)
            except subprocess.TimeoutExpired:
                process.kill()
                fail("collector did not stop on SIGTERM")
        check(process.returncode == 0, "collector exited %d: %s" % (process.returncode, err))
        check(SECRET not in out and SECRET not in err, "the secret appeared in the collector's output")

        report = subprocess.run([exe, "report", db, "--json"], capture_output=True, text=True, timeout=30)
        check(report.returncode == 0, "report failed: " + report.stderr)
        summary = json.loads(report.stdout)
        counts = {k["kind"]: k["count"] for k in summary["kinds"]}
        check(counts == {"USER": 1, "INIT": 1, "EVENT": 2}, "stored kinds: %s" % counts)
        check(summary["total"] == 4, "total: %s" % summary["total"])
        events = [k for k in summary["kinds"] if k["kind"] == "EVENT"][0]
        check(events["last"] == '{"n":3}', "last EVENT: " + events["last"])

        table = subprocess.run([exe, "report", db], capture_output=True, text=True, timeout=30)
        check(table.returncode == 0 and "TOTAL" in table.stdout and "EVENT" in table.stdout, "report table:\n" +
              table.stdout)
    print("collector check passed")


if __name__ == "__main__":
    main()
