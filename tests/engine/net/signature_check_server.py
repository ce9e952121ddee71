#!/usr/bin/env python3
"""A tiny signing-aware HTTP server written only with Python's standard library.

It checks what our C++ client sends without sharing any code with it: for every POST it
verifies the three headers and the HMAC-SHA256 signature of the exact body bytes, and answers
with a JSON verdict. Usage: signature_check_server.py SECRET APP_ID. It listens on a free port of
127.0.0.1 and prints "PORT <n>" on stdout once it accepts connections.
"""

import hashlib
import hmac
import http.server
import json
import sys

SECRET = sys.argv[1].encode("utf-8")
APP_ID = sys.argv[2]
WATCHED = ("content-type", "x-authorization", "x-app-id")


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def do_POST(self):  # noqa: N802 (name fixed by http.server)
        length = int(self.headers.get("Content-Length", "0"))
        body = self.rfile.read(length)
        expected = hmac.new(SECRET, body, hashlib.sha256).hexdigest()
        signature = self.headers.get("x-authorization", "")
        verdict = {
            "content_type_ok": self.headers.get("Content-Type") == "application/json",
            "app_id_ok": self.headers.get("x-app-id") == APP_ID,
            "signature_ok": hmac.compare_digest(signature, expected),
            # Order of our three headers as they arrived on the wire.
            "order": [k.lower() for k in self.headers.keys() if k.lower() in WATCHED],
            "body_length": len(body),
            "path": self.path,
        }
        verdict["ok"] = verdict["content_type_ok"] and verdict["app_id_ok"] and verdict["signature_ok"]
        answer = json.dumps(verdict).encode("utf-8")
        self.send_response(200 if verdict["ok"] else 401)
        self.send_header("Content-Type", "application/json")
        self.send_header("Content-Length", str(len(answer)))
        self.end_headers()
        self.wfile.write(answer)

    def log_message(self, format, *args):  # keep the test output quiet
        pass


def main():
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    print("PORT %d" % server.server_address[1], flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
