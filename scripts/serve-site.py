#!/usr/bin/env python3
"""Serves the web edition's site folder (build-web/site/) on localhost.

    scripts/serve-site.py [FOLDER] [--port N] [--no-isolation]

Every response carries the two headers that make the page cross-origin
isolated, so that it may share memory between threads and loads the engine
built with threads; --no-isolation leaves them out, as a plain static host
would, and the page loads the engine built without. .wasm files go out as
application/wasm, which WebAssembly's streaming compilation requires. Port 0
takes a free port; the address is printed either way.
"""
import argparse
import functools
import http.server
import os
import sys


class SiteRequestHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {
        **http.server.SimpleHTTPRequestHandler.extensions_map,
        '.wasm': 'application/wasm',
        '.js': 'text/javascript',
        '.mjs': 'text/javascript',
        '.json': 'application/json',
        '.html': 'text/html; charset=utf-8',
        '.css': 'text/css',
    }
    isolated = True

    def end_headers(self):
        if self.isolated:
            self.send_header('Cross-Origin-Opener-Policy', 'same-origin')
            self.send_header('Cross-Origin-Embedder-Policy', 'require-corp')
        # The page asks again each time; offline, its service worker answers.
        self.send_header('Cache-Control', 'no-cache')
        super().end_headers()

    def log_message(self, format, *args):
        pass


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument('folder', nargs='?', default='build-web/site')
    parser.add_argument('--port', type=int, default=8080)
    parser.add_argument('--no-isolation', action='store_true',
                        help='leave out the cross-origin isolation headers (the page runs one thread)')
    args = parser.parse_args()
    if not os.path.isfile(os.path.join(args.folder, 'index.html')):
        sys.exit(f'serve-site: no site in {args.folder} (build it with scripts/build-web.sh)')
    handler = functools.partial(SiteRequestHandler, directory=args.folder)
    SiteRequestHandler.isolated = not args.no_isolation
    server = http.server.ThreadingHTTPServer(('localhost', args.port), handler)
    port = server.server_address[1]
    threads = 'threads on' if SiteRequestHandler.isolated else 'one thread, no isolation headers'
    print(f'Serving {args.folder} at http://localhost:{port}/ ({threads}); Ctrl+C stops', flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == '__main__':
    main()
