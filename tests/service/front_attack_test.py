#!/usr/bin/env python3
"""What one hostile client on the open internet can try against the maker's service, run
against the service as scripts/service deploys it (nginx in front of the application), on
loopback only: at most 64 connections, 60 s and 20,000 requests per attack. While each attack
lasts, a normal update check from another address is answered within 2 s; afterwards the
memory of nginx and the application together is within 64 MB of where it started.

usage: front_attack_test.py SCRIPTS_SERVICE APPLICATION
"""

import os
import socket
import sqlite3
import ssl
import stat
import subprocess
import sys
import tempfile
import threading
import time
import unittest

SERVICE_SCRIPT, APPLICATION = sys.argv[1], sys.argv[2]
# The attacker's address; normal checks come from 127.0.0.1, so a limit per address that
# the attacker meets says nothing about them.
ATTACKER = "127.0.0.2"
# Two more, so that no attack finds the limits per address used up by another.
FLOODER = "127.0.0.3"
HOLDER = "127.0.0.4"
CHECK_FORM = b"cmd=check&appname=A&version=2.0&os=Linux&local=xx&guid=g&howmany=1"
MEMORY_SLACK = 64 * 1024 * 1024


class Service:
    """scripts/service in a folder of its own, stopped with SIGTERM."""

    def __init__(self):
        self.folder = tempfile.TemporaryDirectory(prefix="volumetta-front-")
        self.data = os.path.join(self.folder.name, "service")
        self.process = subprocess.Popen(
            [SERVICE_SCRIPT, "--http-port", "0", "--https-port", "0", "--data", self.data,
             "--app", APPLICATION],
            stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        lines = []
        for line in self.process.stdout:
            lines.append(line.rstrip("\n"))
            if lines[-1] == "ready":
                break
        else:
            raise RuntimeError("the service did not start:\n" + "\n".join(lines))
        # What it says later stays out of the way.
        threading.Thread(target=self.process.stdout.read, daemon=True).start()
        ports = dict(line.split(" 127.0.0.1:") for line in lines if " 127.0.0.1:" in line)
        self.http = int(ports["http"])
        self.https = int(ports["https"])
        self.ca_file = os.path.join(self.data, "tls", "authority.crt.pem")
        self.database = os.path.join(self.data, "volumetta-service.sqlite")

    def stop(self):
        self.process.terminate()
        self.process.wait(timeout=20)
        self.process.stdout.close()
        self.folder.cleanup()

    def processes(self):
        """The pids of everything the script started: nginx's master and workers, the app."""
        children = {}
        for entry in os.listdir("/proc"):
            if entry.isdigit():
                try:
                    with open(f"/proc/{entry}/stat") as f:
                        parent = int(f.read().rsplit(")", 1)[1].split()[1])
                except OSError:
                    continue
                children.setdefault(parent, []).append(int(entry))
        found, todo = [], [self.process.pid]
        while todo:
            pid = todo.pop()
            for child in children.get(pid, []):
                found.append(child)
                todo.append(child)
        return found

    def memory(self):
        """The resident memory of nginx and the application together, in bytes."""
        total = 0
        for pid in self.processes():
            try:
                with open(f"/proc/{pid}/status") as f:
                    name = f.readline().split()[1]
                    if name not in ("nginx", "volumetta-servi"):
                        continue
                    for line in f:
                        if line.startswith("VmRSS:"):
                            total += int(line.split()[1]) * 1024
            except OSError:
                pass
        return total

    def rows(self, sql):
        with sqlite3.connect(f"file:{self.database}?mode=ro", uri=True) as db:
            return db.execute(sql).fetchall()


def read_file(path):
    with open(path, "rb") as f:
        return f.read()


def connect(port, source=ATTACKER, timeout=5.0):
    s = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    s.settimeout(timeout)
    s.bind((source, 0))
    s.connect(("127.0.0.1", port))
    return s


def request(body=CHECK_FORM, path=b"/php/check2.php", extra=b""):
    return (b"POST " + path + b" HTTP/1.1\r\nHost: 127.0.0.1\r\n"
            b"Content-Type: application/x-www-form-urlencoded\r\n" + extra +
            b"Content-Length: " + str(len(body)).encode() + b"\r\n\r\n" + body)


def read_answer(s):
    """Everything the server sends until it closes or goes quiet."""
    data = b""
    try:
        while True:
            piece = s.recv(65536)
            if not piece:
                break
            data += piece
    except (socket.timeout, ConnectionResetError):
        pass
    return data


def closed(s, within):
    """True when the server ends the connection within `within` seconds."""
    s.settimeout(within)
    try:
        while s.recv(65536):
            pass
        return True
    except socket.timeout:
        return False
    except OSError:
        return True


class FrontTest(unittest.TestCase):
    slowest_check = 0.0

    @classmethod
    def setUpClass(cls):
        cls.service = Service()
        cls.tls = ssl.create_default_context(cafile=cls.service.ca_file)

    @classmethod
    def tearDownClass(cls):
        cls.service.stop()
        print(f"the slowest normal check took {cls.slowest_check * 1000:.0f} ms")

    def setUp(self):
        self.normal_check()  # warmed up: the first answer loads what every later one needs
        self.memory_before = self.service.memory()

    def tearDown(self):
        grown = self.service.memory() - self.memory_before
        self.assertLess(grown, MEMORY_SLACK, f"nginx and the application grew by {grown} bytes")
        self.normal_check()

    def normal_check(self):
        """A normal update check over HTTPS from 127.0.0.1: answered within 2 s."""
        start = time.monotonic()
        with socket.create_connection(("127.0.0.1", self.service.https), timeout=2) as raw:
            with self.tls.wrap_socket(raw, server_hostname="127.0.0.1") as s:
                s.sendall(request(extra=b"Connection: close\r\n"))
                answer = read_answer(s)
        elapsed = time.monotonic() - start
        FrontTest.slowest_check = max(FrontTest.slowest_check, elapsed)
        self.assertIn(b"<version>2.1</version>", answer)
        self.assertLess(elapsed, 2.0, "a normal check took too long")

    def during(self, attack, seconds):
        """Runs `attack` on a thread for about `seconds`, checking normally once a second."""
        stop = threading.Event()
        errors = []

        def run():
            try:
                attack(stop)
            except Exception as e:  # reported on the test's own thread
                errors.append(e)

        thread = threading.Thread(target=run)
        thread.start()
        deadline = time.monotonic() + seconds
        try:
            while time.monotonic() < deadline and thread.is_alive():
                self.normal_check()
                time.sleep(1)
        finally:
            stop.set()
            thread.join(60)
        if errors:
            raise errors[0]

    def overflow(self, port, head, filler, megabytes, source):
        """Sends `head` and then `filler` up to `megabytes` MiB on one connection, and returns
        the first line of the answer, read while it sends."""
        s = connect(port, source, timeout=10)
        secure = port == self.service.https
        if secure:
            s = self.tls.wrap_socket(s, server_hostname="127.0.0.1")
        chunk = filler * (2**20 // len(filler))

        def send():
            try:
                s.sendall(head)
                for _ in range(megabytes):
                    s.sendall(chunk)
            except OSError:
                pass

        if secure:  # one TLS connection is not to be read and written at once
            send()
            answer = read_answer(s)
        else:
            sender = threading.Thread(target=send)
            sender.start()
            answer = read_answer(s)
            s.shutdown(socket.SHUT_RDWR)
            sender.join()
        s.close()
        return answer.split(b"\r\n")[0]

    def test_a_head_without_line_break_is_refused(self):
        # 'GET /' and then a request line, or one header line, that never ends: two of each on
        # each port, 64 MiB each in clear and 4 MiB each over TLS. The front answers once it
        # has read 8 KiB of one line and never holds more.
        cases = [(b"GET /", rb"414"),
                 (b"GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Long: ", rb"400|494")]
        answers = []

        def attack(stop):
            threads = [threading.Thread(target=lambda p=port, h=head, m=megabytes, e=expected:
                                        answers.append((self.overflow(p, h, b"A", m, ATTACKER), e)))
                       for port, megabytes in ((self.service.http, 64), (self.service.https, 4))
                       for head, expected in cases for _ in range(2)]
            for t in threads:
                t.start()
            for t in threads:
                t.join()

        self.during(attack, 5)
        self.assertEqual(len(answers), 8)
        for first_line, expected in answers:
            self.assertRegex(first_line, rb"^HTTP/1\.1 (" + expected + rb") ")

    def test_a_million_headers_are_refused(self):
        head = b"POST /php/check2.php HTTP/1.1\r\nHost: 127.0.0.1\r\n"
        answers = []

        def attack(stop):
            # A million lines of 29 bytes: 28 MiB.
            answers.append(self.overflow(self.service.http, head, b"X-Filler-Header: some value\r\n",
                                         28, ATTACKER))

        self.during(attack, 3)
        self.assertRegex(answers[0], rb"^HTTP/1\.1 (400|431|494) ")
        self.assertEqual(self.service.rows("SELECT COUNT(*) FROM checks WHERE guid = 'evil'"),
                         [(0,)])

    def test_slow_heads_hold_nobody_up_and_are_cut_off(self):
        # 64 connections, half on each port, each sending one byte of its head a second (on
        # the HTTPS port the first bytes of a handshake). The whole head has a deadline of
        # 10 s, so the front closes each of them although every one keeps sending.
        http = b"POST /php/check2.php HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: " + b"s" * 64
        hello = b"\x16\x03\x01\x02\x00\x01\x00\x01\xfc\x03\x03" + b"\x00" * 64
        connections = [(connect(self.service.http), http) for _ in range(32)]
        connections += [(connect(self.service.https), hello) for _ in range(32)]
        cut_off = {}
        started = time.monotonic()

        def attack(stop):
            at = 0
            while not stop.is_set() and len(cut_off) < len(connections):
                for i, (s, text) in enumerate(connections):
                    if i in cut_off:
                        continue
                    try:
                        s.send(text[at % len(text):at % len(text) + 1])
                    except OSError:
                        cut_off[i] = time.monotonic() - started
                at += 1
                stop.wait(1)

        self.during(attack, 20)
        for i, (s, _) in enumerate(connections):
            if i not in cut_off and closed(s, 0.1):
                cut_off[i] = time.monotonic() - started
            s.close()
        self.assertEqual(len(cut_off), len(connections),
                         "slow clients were still connected after 20 s")
        self.assertLess(max(cut_off.values()), 20)

    def test_ambiguous_framing_is_refused_and_the_connection_closed(self):
        body = b"cmd=check&appname=A&version=2.0&os=Linux&local=xx&guid=evil&howmany=1"
        head = (b"POST /php/check2.php HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                b"Content-Type: application/x-www-form-urlencoded\r\n")
        length = b"Content-Length: " + str(len(body)).encode() + b"\r\n"
        cases = {
            "Content-Length with Transfer-Encoding":
                head + length + b"Transfer-Encoding: chunked\r\n\r\n" + body,
            "two different Content-Lengths": head + length + b"Content-Length: 5\r\n\r\n" + body,
            "the same Content-Length twice": head + length + length + b"\r\n" + body,
            "Content-Length: 49abc": head + b"Content-Length: 49abc\r\n\r\n" + body,
            "Content-Length without a colon": head + b"Content-Length\r\n\r\n" + body,
            "a space before the colon": head + b"Content-Length : 5\r\n\r\n" + body,
            "NUL in a header value": head + b"X-Note: a\x00b\r\n" + length + b"\r\n" + body,
            "NUL in a header name": head + b"X-\x00Note: b\r\n" + length + b"\r\n" + body,
            "a transfer coding it does not know":
                head + b"Transfer-Encoding: gzip, chunked\r\n\r\n0\r\n\r\n",
        }
        for name, text in cases.items():
            with self.subTest(name):
                s = connect(self.service.http)
                s.sendall(text)
                answer = read_answer(s)
                self.assertRegex(answer.split(b"\r\n")[0], rb"^HTTP/1\.1 (400|501) ", answer[:200])
                # The connection ends with the refusal: nothing after it can be taken as a
                # second request.
                self.assertTrue(closed(s, 2))
                s.close()
        # A line without a colon that names no framing header reaches the application only as
        # a header with an empty value: the request it stands in is answered once.
        s = connect(self.service.http)
        s.sendall(request(body=body, extra=b"NoColonHere\r\nConnection: close\r\n"))
        self.assertEqual(read_answer(s).count(b"HTTP/1.1 "), 1)
        s.close()
        self.assertEqual(self.service.rows("SELECT COUNT(*) FROM checks WHERE guid = 'evil'"),
                         [(1,)])

    def test_a_flood_from_one_address_is_held_to_its_rate(self):
        # 16 connections send 1,000 requests each, one after another, as fast as the front
        # answers; most are refused with 429 and cost the application nothing.
        statuses = []
        before = self.service.rows("SELECT COUNT(*) FROM checks")[0][0]
        flood_form = CHECK_FORM.replace(b"guid=g", b"guid=flood")

        def flood(stop):
            s = connect(self.service.http, FLOODER)
            buffer = b""
            count = 0
            try:
                while count < 1000 and not stop.is_set():
                    s.sendall(request(body=flood_form))
                    while b"\r\n\r\n" not in buffer:
                        piece = s.recv(65536)
                        if not piece:
                            raise ConnectionError
                        buffer += piece
                    head, _, buffer = buffer.partition(b"\r\n\r\n")
                    # Every answer here has its length (the test stops at anything else).
                    size = int(head.lower().split(b"content-length: ")[1].split(b"\r\n")[0])
                    while len(buffer) < size:
                        buffer += s.recv(65536)
                    buffer = buffer[size:]
                    statuses.append(int(head.split()[1]))
                    count += 1
            except OSError:
                pass
            s.close()

        def attack(stop):
            threads = [threading.Thread(target=flood, args=(stop,)) for _ in range(16)]
            for t in threads:
                t.start()
            for t in threads:
                t.join()

        started = time.monotonic()
        self.during(attack, 60)
        elapsed = time.monotonic() - started
        self.assertGreater(len(statuses), 1000)
        self.assertIn(429, statuses)
        stored = self.service.rows("SELECT COUNT(*) FROM checks WHERE guid = 'flood'")[0][0]
        # 10 a second and a burst of 40, with a second of slack.
        self.assertLessEqual(stored, 40 + 10 * (elapsed + 1))
        self.assertGreater(self.service.rows("SELECT COUNT(*) FROM checks")[0][0], before)

    def test_requests_in_progress_are_limited_per_address(self):
        # Heads sent whole, bodies not yet: each is a request in progress. Past 16 from one
        # address the front refuses at once.
        body_size = 1000
        head = request(body=b"x" * body_size)[:-body_size]
        held = [connect(self.service.http, HOLDER) for _ in range(24)]
        answers = []
        for s in held:
            s.sendall(head)
        for s in held:
            s.settimeout(0.5)
            try:
                answers.append(s.recv(200).split(b"\r\n")[0])
            except socket.timeout:
                answers.append(b"")
        self.normal_check()
        for s in held:
            s.close()
        self.assertEqual(answers.count(b""), 16, answers)
        self.assertEqual(sum(a.startswith(b"HTTP/1.1 429 ") for a in answers), 8, answers)

    def test_the_certificate_is_a_leaf_of_the_runs_own_authority(self):
        tls = os.path.join(self.service.data, "tls")
        for key in ("authority.key.pem", "server.key.pem"):
            self.assertEqual(stat.S_IMODE(os.stat(os.path.join(tls, key)).st_mode), 0o600, key)

        def extensions(certificate):
            return subprocess.run(
                ["openssl", "x509", "-noout", "-ext", "basicConstraints,subjectAltName"],
                input=certificate, capture_output=True, check=True).stdout

        with socket.create_connection(("127.0.0.1", self.service.https), timeout=2) as raw:
            with self.tls.wrap_socket(raw, server_hostname="localhost") as s:
                served = ssl.DER_cert_to_PEM_cert(s.getpeercert(binary_form=True)).encode()
        served_extensions = extensions(served)
        self.assertIn(b"CA:FALSE", served_extensions)
        self.assertIn(b"IP Address:127.0.0.1", served_extensions)
        self.assertIn(b"DNS:localhost", served_extensions)
        self.assertIn(b"CA:TRUE", extensions(read_file(self.service.ca_file)))

        # Whoever holds the key the server uses cannot issue a certificate for another host
        # that the clients accept: the leaf may not sign.
        with tempfile.TemporaryDirectory() as folder:
            key = os.path.join(folder, "forged.key.pem")
            forged = os.path.join(folder, "forged.crt.pem")
            subprocess.run(["openssl", "req", "-new", "-newkey", "ec", "-pkeyopt",
                            "ec_paramgen_curve:P-256", "-nodes", "-keyout", key, "-subj",
                            "/CN=attacker.example", "-out", os.path.join(folder, "forged.csr")],
                           check=True, capture_output=True)
            subprocess.run(["openssl", "x509", "-req", "-in", os.path.join(folder, "forged.csr"),
                            "-CA", os.path.join(tls, "server.crt.pem"), "-CAkey",
                            os.path.join(tls, "server.key.pem"), "-set_serial", "7", "-days", "2",
                            "-out", forged, "-extfile", "/dev/stdin"],
                           input=b"subjectAltName = DNS:attacker.example, IP:127.0.0.1\n",
                           check=True, capture_output=True)
            chain = os.path.join(folder, "chain.pem")
            with open(chain, "wb") as f:
                f.write(read_file(forged) + read_file(os.path.join(tls, "server.crt.pem")))
            verified = subprocess.run(
                ["openssl", "verify", "-CAfile", self.service.ca_file, "-untrusted", chain,
                 "-purpose", "sslserver", forged], capture_output=True)
            self.assertNotEqual(verified.returncode, 0, verified.stdout + verified.stderr)


class ServiceScriptTest(unittest.TestCase):
    """scripts/service leaves nothing running behind it."""

    def running(self, pids):
        alive = []
        for pid in pids:
            try:
                with open(f"/proc/{pid}/stat") as f:
                    if f.read().rsplit(")", 1)[1].split()[0] != "Z":
                        alive.append(pid)
            except OSError:
                pass
        return alive

    def test_sigterm_stops_nginx_and_the_application(self):
        service = Service()
        pids = service.processes()
        self.assertEqual(len(pids), 3, "nginx's master and worker and the application")
        self.assertTrue(os.path.exists(os.path.join(service.data, "nginx", "nginx.pid")))
        service.stop()
        self.assertEqual(self.running(pids), [])

    def test_the_application_ending_ends_nginx_and_the_script(self):
        service = Service()
        pids = service.processes()
        application = [pid for pid in pids
                       if read_file(f"/proc/{pid}/comm").strip() == b"volumetta-servi"]
        self.assertEqual(len(application), 1)
        os.kill(application[0], 9)
        self.assertNotEqual(service.process.wait(timeout=10), 0)
        self.assertEqual(self.running(pids), [])
        service.stop()


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
