#!/usr/bin/env python3
"""The demo operator site: a login page, the game page and a customer-service page.

    serve.py [--port 18080] [--log FILE]

Serves 127.0.0.1 only (port 0: any free port, printed as "port N" on standard error). The login form posts to /login, which answers with a redirect to
the game page on an address that carries the client's keyword (gameClient=pc); the game
page's title names the server the player entered. Every request is written to the log
(standard output by default) as one line: method, path and, for posts, the field names; a
request that asks past every cache (a browser's complete reload: "Pragma: no-cache" or
"Cache-Control: no-cache") ends in " no-cache".
"""
import argparse
import datetime
import html
import http.server
import os
import sys
import urllib.parse

PAGES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "pages")
# The second name is longer, so that a title bar showing the page title visibly changes when
# the player switches servers.
SERVERS = {"1": "一区 天枢", "2": "二区 天璇·新服"}
KEYWORD = "gameClient=pc"

GAME_PAGE = """<!DOCTYPE html>
<html>
<head>
<meta charset="utf-8">
<title>星河征途 - {server}</title>
</head>
<body bgcolor="#e6d9b8">
<h1>星河征途 · {server}</h1>
<marquee>舰队集结中…… 欢迎 {account} 进入 {server}</marquee>
<p>星图加载完成。第 {turn} 回合，敌方舰队正在接近。</p>
<p><a href="/game.html?server={other}&amp;{keyword}">切换到 {other_name}</a></p>
</body>
</html>
"""


class DemoHandler(http.server.BaseHTTPRequestHandler):
    server_version = "DemoOperator/1.0"
    log_file = sys.stdout

    def log_message(self, fmt, *args):  # the request line is logged by do_* below
        pass

    def record(self, extra=""):
        stamp = datetime.datetime.now().strftime("%H:%M:%S.%f")[:-3]
        caching = (self.headers.get("Pragma", "") + "," + self.headers.get("Cache-Control", "")).lower()
        if "no-cache" in caching:
            extra += " no-cache"
        self.log_file.write("%s %s %s%s\n" % (stamp, self.command, self.path, extra))
        self.log_file.flush()

    def send_page(self, body, status=200):
        data = body.encode("utf-8")
        self.send_response(status)
        self.send_header("Content-Type", "text/html; charset=utf-8")
        self.send_header("Content-Length", str(len(data)))
        self.send_header("Cache-Control", "no-store")
        self.end_headers()
        self.wfile.write(data)

    def send_file(self, name):
        with open(os.path.join(PAGES, name), encoding="utf-8") as page:
            self.send_page(page.read())

    def do_GET(self):
        self.record()
        address = urllib.parse.urlsplit(self.path)
        query = urllib.parse.parse_qs(address.query)
        if address.path in ("/", "/login.html"):
            self.send_file("login.html")
        elif address.path == "/service.html":
            self.send_file("service.html")
        elif address.path == "/game.html":
            server = query.get("server", ["1"])[0]
            server = server if server in SERVERS else "1"
            other = "2" if server == "1" else "1"
            account = query.get("account", ["指挥官"])[0][:32]
            self.send_page(GAME_PAGE.format(
                server=SERVERS[server], other=other, other_name=SERVERS[other],
                account=html.escape(account), keyword=KEYWORD,
                turn=datetime.datetime.now().second + 1))
        else:
            self.send_page("<html><body><h1>404</h1><p>没有这个页面。</p></body></html>", 404)

    def do_POST(self):
        length = min(int(self.headers.get("Content-Length") or 0), 64 * 1024)
        fields = urllib.parse.parse_qs(self.rfile.read(length).decode("utf-8", "replace"))
        # The password is never written to the log.
        self.record(" fields=%s" % ",".join(sorted(fields)))
        if urllib.parse.urlsplit(self.path).path != "/login":
            self.send_page("<html><body><h1>404</h1></body></html>", 404)
            return
        account = fields.get("account", [""])[0].strip()
        if not account:
            self.send_file("login.html")
            return
        target = "/game.html?server=1&account=%s&%s" % (urllib.parse.quote(account[:32]), KEYWORD)
        self.send_response(302)
        self.send_header("Location", target)
        self.send_header("Content-Length", "0")
        self.end_headers()


def make_server(port, log_file=None):
    """A server of the demo site on 127.0.0.1:port; its requests go to log_file when given
    (anything with write and flush), else to the handler's default log."""
    handler = DemoHandler
    if log_file is not None:
        handler = type("LoggingDemoHandler", (DemoHandler,), {"log_file": log_file})
    return http.server.ThreadingHTTPServer(("127.0.0.1", port), handler)


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--port", type=int, default=18080)
    parser.add_argument("--log", help="write the request log here instead of standard output")
    options = parser.parse_args(argv)
    if options.log:
        DemoHandler.log_file = open(options.log, "a", encoding="utf-8")
    httpd = make_server(options.port)
    print("port %d" % httpd.server_address[1], file=sys.stderr, flush=True)
    try:
        httpd.serve_forever()
    except KeyboardInterrupt:
        pass
    finally:
        httpd.server_close()
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
