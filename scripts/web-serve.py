#!/usr/bin/env python3
"""Serves the browser build (scripts/web): a folder over HTTP, uncached, printing its address."""
import argparse
import functools
import http.server
import socket
import subprocess
import sys


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".webmanifest": "application/manifest+json",
                      ".data": "application/octet-stream", ".js": "text/javascript"}

    def end_headers(self):
        # A rebuilt game must reach the next reload.
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def log_message(self, fmt, *args):
        pass


def lan_addresses():
    try:
        out = subprocess.run(["hostname", "-I"], capture_output=True, text=True, check=False).stdout
    except OSError:
        return []
    return [a for a in out.split() if ":" not in a]


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--bind", default="127.0.0.1")
    ap.add_argument("--port", type=int, default=0)
    ap.add_argument("folder")
    a = ap.parse_args()
    handler = functools.partial(Handler, directory=a.folder)
    with http.server.ThreadingHTTPServer((a.bind, a.port), handler) as server:
        port = server.server_address[1]
        hosts = lan_addresses() if a.bind == "0.0.0.0" else [a.bind]
        for h in hosts or [socket.gethostname()]:
            print(f"scripts/web: serving the game at http://{h}:{port}/", flush=True)
        print("scripts/web: Ctrl+C stops", flush=True)
        try:
            server.serve_forever()
        except KeyboardInterrupt:
            return 0
    return 0


if __name__ == "__main__":
    sys.exit(main())
