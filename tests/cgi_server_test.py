#!/usr/bin/env python3
"""Runs voral32 as a CGI program under a real web server and drives it with curl.

lighttpd is started on 127.0.0.1 and a free port, with mod_cgi running every .v file of a
scratch folder through voral32. That folder holds the example application of examples/cgi/ and
a few scripts of this test. Checked: a GET with a query string and a POST with a body reach the
form page decoded; the chart comes back as a BMP picture; a failing script gives a 500 response
and its error line in the server's log; a body of Lisp forms never runs; a body of 1 MiB is read
whole by readin, 1024 bytes at a time; ten requests at once are all answered correctly.

Needs no root. Exits 77 (skipped) when lighttpd or curl is not installed.
    python3 cgi_server_test.py --voral build/voral32 [-k NAME]
"""
import argparse
import concurrent.futures
import os
import random
import shutil
import socket
import struct
import subprocess
import sys
import tempfile
import time

SKIP = 77
HERE = os.path.dirname(os.path.abspath(__file__))
EXAMPLE = os.path.join(os.path.dirname(HERE), "examples", "cgi")
REQUEST_TIMEOUT = 300  # seconds for one request: sanitizer builds start slowly
LOG_WAIT = 10.0

# Scripts of this test, beside the example's.
SCRIPTS = {
    # Fails before writing anything.
    "fail.v": "(car 'x)\n(princ \"Content-Type: text/plain\\n\\nnever\\n\")\n",
    # Answers without reading its body: the body is left on standard input.
    "quiet.v": "(princ \"Content-Type: text/plain\\n\\nquiet\\n\")\n",
    # Sends its body back, read with readin in pieces of 1024 bytes; a short piece is an error.
    "echo.v": """(princ "Content-Type: application/octet-stream\\r\\n\\r\\n")
(setq left (stringToNumber (getenv CONTENT_LENGTH "0")))
(while (> left 0)
 (setq want (min left 1024))
 (setq piece (readin want))
 (cond ((/= (strlen piece) want) (error 'echo "short piece" (strlen piece))))
 (princ piece)
 (setq left (- left 1024)))
""",
}

WHITE, RED = (255, 255, 255), (255, 0, 0)


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


def find_program(name):
    path = os.environ.get("PATH", "") + os.pathsep + "/usr/sbin" + os.pathsep + "/sbin"
    return shutil.which(name, path=path)


def free_port():
    with socket.socket(socket.AF_INET, socket.SOCK_STREAM) as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class Server:
    """lighttpd on 127.0.0.1 serving a scratch folder, with voral32 for .v files."""

    def __init__(self, lighttpd, voral):
        self.folder = tempfile.mkdtemp(prefix="voral-cgi-")
        self.www = os.path.join(self.folder, "www")
        self.scratch = os.path.join(self.folder, "tmp")  # TMPDIR of the scripts
        self.uploads = os.path.join(self.folder, "uploads")
        for d in (self.www, self.scratch, self.uploads):
            os.mkdir(d)
        for name in os.listdir(EXAMPLE):
            if name.endswith(".v"):
                shutil.copy(os.path.join(EXAMPLE, name), self.www)
        for name, text in SCRIPTS.items():
            with open(os.path.join(self.www, name), "w") as f:
                f.write(text)
        self.log = os.path.join(self.folder, "cgi.log")
        self.process = None
        for _ in range(3):  # another program may take the free port first
            self.port = free_port()
            self.start(lighttpd, voral)
            if self.process is not None:
                return
        self.stop()
        raise Failure("lighttpd did not start:\n" + self.read_file("error.log"))

    def start(self, lighttpd, voral):
        conf = os.path.join(self.folder, "lighttpd.conf")
        with open(conf, "w") as f:
            f.write(f"""server.document-root = "{self.www}"
server.bind = "127.0.0.1"
server.port = {self.port}
server.modules = ("mod_cgi", "mod_setenv")
server.errorlog = "{os.path.join(self.folder, 'error.log')}"
server.breakagelog = "{self.log}"
server.upload-dirs = ("{self.uploads}")
server.max-request-size = 4096
server.pid-file = "{os.path.join(self.folder, 'lighttpd.pid')}"
cgi.assign = (".v" => "{voral}")
setenv.add-environment = ("TMPDIR" => "{self.scratch}")
""")
        process = subprocess.Popen([lighttpd, "-D", "-f", conf], stdin=subprocess.DEVNULL,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        deadline = time.monotonic() + 10
        while time.monotonic() < deadline and process.poll() is None:
            try:
                socket.create_connection(("127.0.0.1", self.port), timeout=1).close()
                self.process = process
                return
            except OSError:
                time.sleep(0.05)
        if process.poll() is None:
            process.kill()
        process.wait()

    def stop(self):
        if self.process is not None:
            self.process.terminate()
            try:
                self.process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
            self.process = None
        shutil.rmtree(self.folder, ignore_errors=True)

    def read_file(self, name):
        try:
            with open(os.path.join(self.folder, name), encoding="latin-1") as f:
                return f.read()
        except OSError:
            return ""

    def url(self, path):
        return f"http://127.0.0.1:{self.port}/{path}"


class Response:
    def __init__(self, raw):
        head, sep, self.body = raw.partition(b"\r\n\r\n")
        check(sep, f"no complete response: {raw[:200]!r}")
        lines = head.decode("latin-1").split("\r\n")
        self.status = int(lines[0].split()[1])
        self.headers = {}
        for line in lines[1:]:
            key, _, value = line.partition(":")
            self.headers[key.strip().lower()] = value.strip()

    def text(self):
        return self.body.decode("utf-8")


def request(server, path, body=None):
    """One request with curl: a GET, or a POST of body (bytes) as a form."""
    command = ["curl", "-sS", "-i", "--max-time", str(REQUEST_TIMEOUT), server.url(path)]
    data = None
    if body is not None:
        command[-1:-1] = ["-H", "Expect:", "--data-binary", "@-"]
        data = body
    proc = subprocess.run(command, input=data, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                          timeout=REQUEST_TIMEOUT + 30)
    check(proc.returncode == 0, f"curl failed for {path}: {proc.stderr.decode(errors='replace')}")
    return Response(proc.stdout)


def expect_page(response):
    check(response.status == 200, f"status {response.status}")
    check(response.headers.get("content-type") == "text/html; charset=utf-8",
          f"content type {response.headers.get('content-type')}")
    text = response.text()
    check(text.startswith("<!DOCTYPE html>") and text.endswith("</body></html>\n"),
          "not a whole page:\n" + text)
    return text


def expect_in(text, *parts):
    missing = [p for p in parts if p not in text]
    check(not missing, f"missing {missing} in:\n{text}")


def bmp_pixels(data):
    """(width, height, pixel(x, y)) of a bottom-up 24-bit BMP."""
    check(data[:2] == b"BM", f"not a BMP: {data[:16]!r}")
    offset = struct.unpack_from("<I", data, 10)[0]
    width, height, _planes, bits = struct.unpack_from("<iiHH", data, 18)
    check(bits == 24, f"{bits} bits")
    stride = (3 * width + 3) & ~3
    check(len(data) == offset + stride * height, f"file size {len(data)}")

    def pixel(x, y):
        at = offset + (height - 1 - y) * stride + 3 * x
        b, g, r = data[at:at + 3]
        return (r, g, b)
    return width, height, pixel


# ---------------------------------------------------------------------------------------------

def test_get_with_a_query_string(server):
    text = expect_page(request(server, "form.v?name=Ada+L%C3%B6we&values=3%2C1%2C4&x=%3Cb%3E%26"))
    expect_in(text, "<p>Hello, <b>Ada Löwe</b>!</p>",
              "<h2>Parameters of this request (GET)</h2>",
              "<tr><td>query</td><td>name</td><td>Ada Löwe</td></tr>",
              "<tr><td>query</td><td>values</td><td>3,1,4</td></tr>",
              "<tr><td>query</td><td>x</td><td>&lt;b&gt;&amp;</td></tr>",
              'src="chart.v?values=3,1,4&amp;color=blue"')
    check("# " not in text and "=> " not in text, "console lines in the page:\n" + text)


def test_post_with_a_body(server):
    text = expect_page(request(server, "form.v?sent=form",
                               b"name=Bob+%26+Co&values=5%2C2&color=red&note=1%2B1%3D2"))
    expect_in(text, "<p>Hello, <b>Bob &amp; Co</b>!</p>",
              "<h2>Parameters of this request (POST)</h2>",
              "<tr><td>query</td><td>sent</td><td>form</td></tr>",
              "<tr><td>body</td><td>name</td><td>Bob &amp; Co</td></tr>",
              "<tr><td>body</td><td>note</td><td>1+1=2</td></tr>",
              "<option selected>red</option>",
              'src="chart.v?values=5,2&amp;color=red"')


def test_chart_is_a_bmp_picture(server):
    response = request(server, "chart.v?values=2,4&color=red")
    check(response.status == 200, f"status {response.status}")
    check(response.headers.get("content-type") == "image/bmp",
          f"content type {response.headers.get('content-type')}")
    width, height, pixel = bmp_pixels(response.body)
    check((width, height) == (320, 200), f"picture is {width} x {height}")
    # Two bars over the axis at row 176: the second one twice as tall, reaching row 44.
    check(pixel(100, 170) == RED and pixel(100, 100) == WHITE, "first bar wrong")
    check(pixel(240, 170) == RED and pixel(240, 50) == RED and pixel(240, 40) == WHITE,
          "second bar wrong")
    check(pixel(300, 190) == WHITE, "background is not white")
    check(os.listdir(server.scratch) == [], f"files left behind: {os.listdir(server.scratch)}")


def wait_for_log(server, text):
    deadline = time.monotonic() + LOG_WAIT
    while time.monotonic() < deadline:
        if text in server.read_file(server.log):
            return
        time.sleep(0.05)
    raise Failure(f"{text!r} not in the log:\n{server.read_file(server.log)}")


def test_failing_script_gives_500_and_logs_its_error(server):
    response = request(server, "fail.v")
    check(response.status == 500, f"status {response.status}")
    check(b"never" not in response.body, "the script went on after its error")
    wait_for_log(server, "ERROR, car: list expected: x")


def test_body_of_lisp_forms_never_runs(server):
    marker = os.path.join(server.folder, "body-ran")
    body = (f'(system "touch {marker}")\n'
            f'system "touch {marker}"\n'
            f'(eval (read))\n(system "touch {marker}")\n').encode()
    for script, status in (("quiet.v", 200), ("fail.v", 500), ("form.v", 200)):
        response = request(server, script, body)
        check(response.status == status, f"{script}: status {response.status}")
    check(not os.path.exists(marker), "a form of a request body was evaluated")


def test_large_body_is_read_whole(server):
    rng = random.Random(19)
    body = bytes(rng.randrange(1, 256) for _ in range(1 << 20))  # readin stops at a zero byte
    response = request(server, "echo.v", body)
    check(response.status == 200, f"status {response.status}")
    check(len(response.body) == len(body), f"{len(response.body)} bytes came back")
    check(response.body == body, "the body came back changed")


def test_ten_requests_at_once(server):
    def one(i):
        if i % 2 == 0:
            text = expect_page(request(server, f"form.v?name=visitor{i}&values={i},{i + 1}"))
            expect_in(text, f"<p>Hello, <b>visitor{i}</b>!</p>",
                      f'src="chart.v?values={i},{i + 1}&amp;color=blue"')
        else:
            response = request(server, f"chart.v?values={i}&color=green")
            width, height, pixel = bmp_pixels(response.body)
            check((width, height) == (320, 200), f"chart {i}: {width} x {height}")
            check(pixel(170, 100) == (0, 255, 0), f"chart {i}: no green bar")
        return i

    with concurrent.futures.ThreadPoolExecutor(max_workers=10) as pool:
        done = list(pool.map(one, range(10)))
    check(done == list(range(10)), f"answered: {done}")
    check(os.listdir(server.scratch) == [], f"files left behind: {os.listdir(server.scratch)}")


TESTS = [
    test_get_with_a_query_string,
    test_post_with_a_body,
    test_chart_is_a_bmp_picture,
    test_failing_script_gives_500_and_logs_its_error,
    test_body_of_lisp_forms_never_runs,
    test_large_body_is_read_whole,
    test_ten_requests_at_once,
]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--voral", required=True)
    parser.add_argument("-k", help="run only tests whose name contains this")
    options = parser.parse_args()
    lighttpd = find_program("lighttpd")
    if lighttpd is None or find_program("curl") is None:
        print("lighttpd or curl is not installed: skipped")
        return SKIP
    try:
        server = Server(lighttpd, os.path.abspath(options.voral))
    except Failure as e:
        print(f"FAIL starting the server\n  {e}")
        print("0 passed, 1 failed")
        return 1
    passed = failed = 0
    try:
        for test in TESTS:
            if options.k and options.k not in test.__name__:
                continue
            try:
                test(server)
                passed += 1
            except (Failure, subprocess.TimeoutExpired) as e:
                failed += 1
                print(f"FAIL {test.__name__}")
                print("  " + str(e).replace("\n", "\n  "))
    finally:
        server.stop()
    print(f"{passed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
