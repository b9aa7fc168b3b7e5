#!/usr/bin/env python3
"""The site in a real browser: Debian's Chromium, headless, loads a smoke page
served beside a copy of the site by scripts/serve-site.py's handler, with the
cross-origin isolation headers (the threaded engine) or without them (the
single-thread one). The page reports what it found to the server; a page
that never reports (an engine that hangs) fails the test after a minute.

    site-smoke.py SITE SMOKE_PAGE SOURCE_DIR (--isolated | --not-isolated)
"""
import importlib.util
import os
import queue
import shutil
import subprocess
import sys
import tempfile
import threading
import urllib.parse
import http.server

site, smoke_page, source_dir, mode = sys.argv[1:5]
isolated = mode == '--isolated'

spec = importlib.util.spec_from_file_location('serve_site', os.path.join(source_dir, 'scripts', 'serve-site.py'))
serve_site = importlib.util.module_from_spec(spec)
spec.loader.exec_module(serve_site)

reports = queue.Queue()


class SmokeHandler(serve_site.SiteRequestHandler):
    isolated = isolated

    def do_GET(self):
        if self.path.startswith('/smoke-report?'):
            reports.put(dict(urllib.parse.parse_qsl(self.path.split('?', 1)[1])))
            self.send_response(204)
            self.end_headers()
            return
        super().do_GET()


with tempfile.TemporaryDirectory() as work:
    served = os.path.join(work, 'site')
    shutil.copytree(site, served)
    shutil.copy(smoke_page, os.path.join(served, 'engine-smoke.html'))
    server = http.server.ThreadingHTTPServer(
        ('localhost', 0), lambda *a, **k: SmokeHandler(*a, directory=served, **k))
    threading.Thread(target=server.serve_forever, daemon=True).start()
    url = f'http://localhost:{server.server_address[1]}/engine-smoke.html'
    browser = subprocess.Popen(
        ['chromium', '--headless=new', '--no-sandbox', '--disable-gpu', '--no-first-run',
         f'--user-data-dir={os.path.join(work, "profile")}', url],
        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        report = reports.get(timeout=60)
    except queue.Empty:
        sys.exit(f'site-smoke: the page never reported in a minute ({url})')
    finally:
        browser.kill()
        browser.wait()
        server.shutdown()

files = len(os.listdir(site)) - 1  # the service worker keeps all but itself, and './'
expected = {'threads': 'on' if isolated else 'off', 'cached': str(files + 1)}
problems = [f'{key} is {report.get(key)!r}, not {value!r}' for key, value in expected.items() if report.get(key) != value]
if 'error' in report:
    problems.append('the engine failed to load: ' + report['error'])
else:
    workers = int(report['workers'])
    if (workers > 1) != isolated:
        problems.append(f'{workers} workers with threads {expected["threads"]}')
    for run in ('first', 'second'):
        if float(report[run]) < 0:
            problems.append(f'the {run} script stopped at line {-float(report[run]):.0f}')
print('site-smoke:', ', '.join(f'{key}={value}' for key, value in sorted(report.items())))
if problems:
    sys.exit('site-smoke: ' + '; '.join(problems))
