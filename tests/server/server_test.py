#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-2.0-or-later
"""koyomi-server against a real database on a loopback port.

server_test.py SERVER sqlite|postgresql SHARE_DIR
With postgresql, a throwaway cluster is made with Debian's initdb and pg_ctl (as the postgres
user when run as root) on a Unix socket in a temporary folder.
"""
import glob
import http.client
import json
import os
import pwd
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import threading
import time
import unittest

SERVER, KIND, SHARE = sys.argv[1], sys.argv[2], sys.argv[3]
del sys.argv[1:4]
CRLF = "\r\n"
ITEMS = 257
DAY = 24 * 3600


def lines(*values):
    return "".join(str(v) + CRLF for v in values).encode()


SETTINGS = lines(1, 0, 0, 1, 2, 0, 1, 0)
HEADER = b"taro\r\n22\r\n" + "日本史年表".encode("cp932") + b"\r\njnenpyo.dat\r\narabc.rec\r\nbrabc.rec\r\ncrabc.rec\r\n"
RESULT = lines(*(["3 1"] + ["0 0"] * (ITEMS - 1)))


class Postgres:
    def __init__(self):
        bins = sorted(glob.glob("/usr/lib/postgresql/*/bin/initdb"))
        if not bins:
            raise SystemExit("postgresql is not installed (Debian package postgresql)")
        self.bin = os.path.dirname(bins[-1])
        self.dir = tempfile.mkdtemp(prefix="koyomi-pg-")
        self.as_user = []
        if os.getuid() == 0:
            os.chown(self.dir, pwd.getpwnam("postgres").pw_uid, -1)
            self.as_user = ["runuser", "-u", "postgres", "--"]
        data = os.path.join(self.dir, "data")
        self.run("initdb", "-D", data, "-U", "postgres", "--auth=trust", "-E", "UTF8")
        self.run("pg_ctl", "-D", data, "-w", "-l", os.path.join(self.dir, "log"), "-o",
                 f"-k {self.dir} -c listen_addresses='' -c fsync=on", "start")
        self.data = data
        self.url = f"postgresql:///postgres?host={self.dir}&user=postgres"

    def run(self, tool, *args):
        subprocess.run(self.as_user + [os.path.join(self.bin, tool), *args], check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, cwd=self.dir)

    def stop(self):
        self.run("pg_ctl", "-D", self.data, "-m", "immediate", "stop")
        shutil.rmtree(self.dir, ignore_errors=True)


class Server:
    def __init__(self, db, clock, site):
        self.db, self.clock, self.site = db, clock, site
        self.proc = None

    def start(self):
        env = dict(os.environ, KOYOMI_SERVER_CLOCK=self.clock)
        if getattr(self, "log", None):
            self.log.close()
        self.log = tempfile.TemporaryFile()
        self.proc = subprocess.Popen([SERVER, "serve", "--listen", "127.0.0.1:0", "--db", self.db, "--site",
                                      self.site], stdout=subprocess.PIPE, stderr=self.log, env=env)
        line = self.proc.stdout.readline().decode()
        assert line.startswith("listening on http://127.0.0.1:"), line
        self.port = int(line.strip().rsplit(":", 1)[1])

    def kill(self):
        self.proc.kill()
        return self.ended()

    def stop(self):
        self.proc.send_signal(signal.SIGTERM)
        return self.ended()

    def ended(self):
        code = self.proc.wait(timeout=30)
        self.proc.stdout.close()
        return code

    def logged(self):
        self.log.seek(0)
        return self.log.read().decode(errors="replace")


class Client:
    """One browser: its cookies, its address."""

    def __init__(self, server):
        self.server = server
        self.cookies = {}

    def request(self, method, path, body=None, headers=None, csrf=True):
        h = dict(headers or {})
        if csrf and method not in ("GET", "HEAD"):
            h.setdefault("X-Koyomi", "1")
        if isinstance(body, (dict, list)):
            body = json.dumps(body).encode()
            h.setdefault("Content-Type", "application/json")
        if self.cookies:
            h["Cookie"] = "; ".join(f"{k}={v}" for k, v in self.cookies.items())
        conn = http.client.HTTPConnection("127.0.0.1", self.server.port, timeout=30)
        conn.request(method, path, body=body, headers=h)
        r = conn.getresponse()
        data = r.read()
        for k, v in r.getheaders():
            if k.lower() == "set-cookie":
                name, value = v.split(";", 1)[0].split("=", 1)
                if value:
                    self.cookies[name] = value
                else:
                    self.cookies.pop(name, None)
        conn.close()
        r.data = data
        try:
            r.json = json.loads(data) if data and r.getheader("Content-Type", "").startswith("application/json") else None
        except ValueError:
            r.json = None
        return r


def teacher_add(db, name):
    out = subprocess.run([SERVER, "teacher", "add", name, "--db", db], check=True, capture_output=True, text=True)
    return out.stdout.strip().splitlines()[-1]


class ServerTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.mkdtemp(prefix="koyomi-server-test-")
        cls.pg = None
        if KIND == "postgresql":
            cls.pg = Postgres()
            cls.db = cls.pg.url
        else:
            cls.db = "sqlite:" + os.path.join(cls.tmp, "k.db")
        cls.clock = os.path.join(cls.tmp, "clock")
        cls.now = 1_800_000_000
        cls.set_clock(0)
        site = os.path.join(cls.tmp, "site")
        os.makedirs(os.path.join(site, "teacher"))
        with open(os.path.join(site, "index.html"), "w") as f:
            f.write("<!doctype html><title>koyomi</title>")
        with open(os.path.join(site, "koyomi.wasm"), "wb") as f:
            f.write(b"\0asm\1\0\0\0")
        with open(os.path.join(site, ".secret"), "w") as f:
            f.write("hidden")
        with open(os.path.join(site, "teacher", "index.html"), "w") as f:
            f.write("teacher")
        with open(os.path.join(SHARE, "jnenpyo.dat"), "rb") as f:
            cls.shipped = f.read()
        cls.passwords = {n: teacher_add(cls.db, n) for n in ("tanaka", "sato")}
        cls.server = Server(cls.db, cls.clock, site)
        cls.server.start()
        cls.teachers = {}
        for name, once in cls.passwords.items():
            t = Client(cls.server)
            r = t.request("POST", "/api/v1/teacher/login", {"name": name, "password": once})
            assert r.status == 200 and r.json["must_change_password"], r.data
            assert t.request("GET", "/api/v1/classes").status == 403
            r = t.request("POST", "/api/v1/teacher/password", {"old_password": once, "new_password": name + "-pass-1"})
            assert r.status == 204, r.data
            cls.teachers[name] = t
        cls.class_a = cls.teachers["tanaka"].request("POST", "/api/v1/classes", {"name": "1年A組"}).json["code"]
        cls.class_b = cls.teachers["sato"].request("POST", "/api/v1/classes", {"name": "2年B組"}).json["code"]

    @classmethod
    def tearDownClass(cls):
        if cls.server.proc and cls.server.proc.poll() is None:
            cls.server.kill()
        cls.server.log.close()
        if cls.pg:
            cls.pg.stop()
        shutil.rmtree(cls.tmp, ignore_errors=True)

    @classmethod
    def set_clock(cls, seconds_on):
        cls.now += seconds_on
        with open(cls.clock, "w") as f:
            f.write(str(cls.now))

    def setUp(self):
        # Each test starts after every sign-in failure of the tests before it has run out, with
        # the teachers signed in afresh (an earlier test may have let days go by).
        self.set_clock(16 * 60)
        for name, t in self.teachers.items():
            r = t.request("POST", "/api/v1/teacher/login", {"name": name, "password": name + "-pass-1"})
            self.assertEqual(r.status, 200)

    def join(self, number, code=None, password="secret1", name="生徒"):
        c = Client(self.server)
        r = c.request("POST", "/api/v1/join",
                      {"class_code": code or self.class_a, "number": number, "name": name, "password": password})
        self.assertEqual(r.status, 201, r.data)
        return c

    def put(self, c, name, body, version=None):
        h = {"If-Match": f'"{version}"'} if version else {"If-None-Match": "*"}
        return c.request("PUT", "/api/v1/files/" + name, body, h)

    def files(self, c):
        return {f["name"]: f["version"] for f in c.request("GET", "/api/v1/files").json["files"]}

    # ---- access control

    def test_access_is_refused_without_the_right_session_and_nothing_changes(self):
        a1, a2 = self.join(11), self.join(12)
        v = self.put(a1, "jnp.sys", SETTINGS).json["version"]
        self.assertEqual(self.put(a1, "arabc.rec", RESULT).status, 201)
        conflict = a1.request("POST", "/api/v1/files/jnp.sys/conflict", SETTINGS).json["id"]
        ca, n = self.class_a, 11
        student = [
            ("GET", "/api/v1/me", None),
            ("POST", "/api/v1/password", {"old_password": "secret1", "new_password": "changed1"}),
            ("GET", "/api/v1/files", None),
            ("GET", "/api/v1/files/jnp.sys", None),
            ("PUT", "/api/v1/files/jnp.sys", SETTINGS),
            ("POST", "/api/v1/files/jnp.sys/conflict", SETTINGS),
        ]
        teacher = [
            ("GET", "/api/v1/teacher/me", None),
            ("POST", "/api/v1/teacher/password", {"old_password": "tanaka-pass-1", "new_password": "whatever-9"}),
            ("GET", "/api/v1/classes", None),
            ("POST", "/api/v1/classes", {"name": "x"}),
            ("GET", f"/api/v1/classes/{ca}/students", None),
            ("POST", f"/api/v1/classes/{ca}/students/{n}/reset", None),
            ("DELETE", f"/api/v1/classes/{ca}/students/{n}", None),
            ("GET", f"/api/v1/classes/{ca}/students/{n}/conflicts", None),
            ("GET", f"/api/v1/classes/{ca}/students/{n}/conflicts/{conflict}", None),
            ("POST", f"/api/v1/classes/{ca}/students/{n}/conflicts/{conflict}/restore", None),
            ("GET", f"/api/v1/classes/{ca}/chronology", None),
            ("PUT", f"/api/v1/classes/{ca}/chronology", self.shipped),
            ("DELETE", f"/api/v1/classes/{ca}/chronology", None),
        ]
        # Teacher endpoints that name no class: another teacher may use them on their own.
        own_only = {"/api/v1/teacher/me", "/api/v1/classes", "/api/v1/teacher/password"}

        def state():
            t = self.teachers["tanaka"]
            students = t.request("GET", f"/api/v1/classes/{ca}/students").json
            conflicts = t.request("GET", f"/api/v1/classes/{ca}/students/{n}/conflicts").json
            classes = [c["code"] for c in t.request("GET", "/api/v1/classes").json["classes"]]
            return students, conflicts, classes, self.files(a1), a1.request("GET", "/api/v1/me").status

        before = state()
        nobody = Client(self.server)
        other_teacher = self.teachers["sato"]
        cases = []
        for method, path, body in student + teacher:
            is_teacher = (method, path, body) in teacher
            changes = method != "GET"
            cases.append(("no session", nobody, method, path, body, {}, True, 401))
            if changes:
                owner = self.teachers["tanaka"] if is_teacher else a1
                cases.append(("no X-Koyomi", owner, method, path, body, {"X-Koyomi": ""}, False, 403))
                cases.append(("foreign Origin", owner, method, path, body, {"Origin": "http://evil.example"}, True, 403))
            if is_teacher:
                cases.append(("a student", a1, method, path, body, {}, True, 401))
                if path not in own_only:
                    cases.append(("another teacher", other_teacher, method, path, body, {}, True, 404))
        for label, who, method, path, body, headers, csrf, want in cases:
            h = {k: v for k, v in headers.items() if v}
            r = who.request(method, path, body, h, csrf=csrf)
            self.assertEqual(r.status, want, f"{label}: {method} {path}: {r.data[:200]}")
            self.assertIn("error", r.json or {}, f"{label}: {method} {path}")
        self.assertEqual(state(), before)
        # Another student's session reaches only that student's own files.
        self.assertNotIn("jnp.sys", self.files(a2))
        self.assertEqual(a2.request("GET", "/api/v1/files/arabc.rec").status, 404)
        self.assertEqual(self.put(a2, "jnp.sys", lines(0, 0, 0, 0, 0, 0, 0, 0)).status, 201)
        self.assertEqual(a1.request("GET", "/api/v1/files/jnp.sys").data, SETTINGS)
        self.assertEqual(self.files(a1)["jnp.sys"], v)

    def test_sessions_end_after_their_time_unused_and_at_sign_out(self):
        s = self.join(21)
        t = Client(self.server)
        t.request("POST", "/api/v1/teacher/login", {"name": "tanaka", "password": "tanaka-pass-1"})
        self.set_clock(11 * 3600)
        self.assertEqual(t.request("GET", "/api/v1/classes").status, 200)
        self.set_clock(11 * 3600)  # used 11 hours ago: still alive
        self.assertEqual(t.request("GET", "/api/v1/classes").status, 200)
        self.set_clock(13 * 3600)
        self.assertEqual(t.request("GET", "/api/v1/classes").status, 401)
        self.assertEqual(s.request("GET", "/api/v1/me").status, 200)
        self.set_clock(29 * DAY)
        self.assertEqual(s.request("GET", "/api/v1/me").status, 200)
        self.set_clock(31 * DAY)
        self.assertEqual(s.request("GET", "/api/v1/me").status, 401)
        s2 = Client(self.server)
        self.assertEqual(s2.request("POST", "/api/v1/login", {"class_code": self.class_a, "number": 21,
                                                              "password": "secret1"}).status, 200)
        token = s2.cookies["koyomi_student"]
        self.assertEqual(s2.request("POST", "/api/v1/logout").status, 204)
        s2.cookies["koyomi_student"] = token
        self.assertEqual(s2.request("GET", "/api/v1/me").status, 401)

    # ---- sign-in

    def test_the_eleventh_failure_is_refused_even_with_the_right_password(self):
        self.join(31, password="right-one")
        c = Client(self.server)
        login = {"class_code": self.class_a, "number": 31}
        for _ in range(10):
            self.assertEqual(c.request("POST", "/api/v1/login", dict(login, password="wrong!!")).status, 401)
        r = c.request("POST", "/api/v1/login", dict(login, password="right-one"))
        self.assertEqual(r.status, 429)
        self.assertGreater(int(r.getheader("Retry-After")), 0)
        self.assertNotIn("koyomi_student", c.cookies)
        self.set_clock(16 * 60)
        self.assertEqual(c.request("POST", "/api/v1/login", dict(login, password="right-one")).status, 200)

    def test_failures_from_one_address_are_limited_across_accounts(self):
        c = Client(self.server)
        for k in range(10):
            r = c.request("POST", "/api/v1/teacher/login", {"name": f"nobody{k}", "password": "wrong-pass"})
            self.assertEqual(r.status, 401)
        r = c.request("POST", "/api/v1/teacher/login", {"name": "tanaka", "password": "tanaka-pass-1"})
        self.assertEqual(r.status, 429)
        self.assertEqual(c.request("POST", "/api/v1/join", {"class_code": self.class_a, "number": 40, "name": "x",
                                                            "password": "secret1"}).status, 429)

    def test_join_takes_the_code_as_typed_and_refuses_what_it_must(self):
        code = self.class_a
        typed = (code[:4] + "-" + code[4:]).lower()
        c = self.join(51, code=typed)
        self.assertEqual(c.request("GET", "/api/v1/me").json["class_code"], code)
        cases = [
            ({"class_code": code, "number": 51, "name": "y", "password": "secret1"}, 409),
            ({"class_code": "ZZZZZZZZ", "number": 52, "name": "y", "password": "secret1"}, 404),
            ({"class_code": code, "number": 52, "name": "y", "password": "short"}, 400),
            ({"class_code": code, "number": 0, "name": "y", "password": "secret1"}, 400),
            ({"class_code": code, "number": 52, "name": "", "password": "secret1"}, 400),
            ({"class_code": code, "number": 52, "name": "a\u0007b", "password": "secret1"}, 400),
        ]
        for body, want in cases:
            self.assertEqual(Client(self.server).request("POST", "/api/v1/join", body).status, want, body)
        bad = Client(self.server).request("POST", "/api/v1/login", {"class_code": code, "number": 51,
                                                                    "password": "nope-nope"})
        self.assertEqual((bad.status, bad.json["error"]), (401, "bad_login"))

    # ---- files

    def test_versions_conflicts_and_restore(self):
        dev_a = self.join(61)
        dev_b = Client(self.server)
        dev_b.request("POST", "/api/v1/login", {"class_code": self.class_a, "number": 61, "password": "secret1"})
        r = self.put(dev_a, "arabc.rec", RESULT)
        self.assertEqual(r.status, 201)
        v1 = r.json["version"]
        self.assertEqual(r.getheader("ETag"), f'"{v1}"')
        self.assertEqual(self.put(dev_b, "arabc.rec", RESULT).status, 412)  # exists already
        newer = RESULT.replace(b"3 1", b"4 2", 1)
        r = self.put(dev_a, "arabc.rec", newer, v1)
        self.assertEqual(r.status, 200)
        v2 = r.json["version"]
        other = RESULT.replace(b"3 1", b"4 0", 1)
        r = self.put(dev_b, "arabc.rec", other, v1)
        self.assertEqual((r.status, r.json["version"]), (412, v2))
        self.assertEqual(self.put(dev_b, "arabc.rec", other).status, 412)
        self.assertEqual(dev_b.request("PUT", "/api/v1/files/arabc.rec", other).status, 428)
        self.assertEqual(dev_b.request("GET", "/api/v1/files/arabc.rec").data, newer)
        self.assertEqual(dev_b.request("GET", "/api/v1/files/arabc.rec", headers={"If-None-Match": f'"{v2}"'}).status,
                         304)
        kept = dev_b.request("POST", "/api/v1/files/arabc.rec/conflict", other)
        self.assertEqual(kept.status, 201)
        t = self.teachers["tanaka"]
        base = f"/api/v1/classes/{self.class_a}/students/61"
        listed = t.request("GET", base + "/conflicts").json["conflicts"]
        self.assertEqual([(k["id"], k["name"], k["restored"]) for k in listed], [(kept.json["id"], "arabc.rec", None)])
        row = [s for s in t.request("GET", f"/api/v1/classes/{self.class_a}/students").json["students"]
               if s["number"] == 61][0]
        self.assertEqual((row["files"], row["conflicts"]), (1, 1))
        self.assertEqual(t.request("GET", f"{base}/conflicts/{kept.json['id']}").data, other)
        r = t.request("POST", f"{base}/conflicts/{kept.json['id']}/restore")
        self.assertEqual(r.status, 200)
        self.assertEqual(dev_a.request("GET", "/api/v1/files/arabc.rec").data, other)
        self.assertEqual(self.files(dev_a)["arabc.rec"], r.json["version"])
        self.assertIsNotNone(t.request("GET", base + "/conflicts").json["conflicts"][0]["restored"])

    def test_files_the_program_would_not_write_are_refused_with_the_reason(self):
        c = self.join(71)
        result = RESULT.decode().split(CRLF)[:-1]

        def res(rows):
            return "".join(r + CRLF for r in rows).encode()

        cases = [
            ("jnp.sys", SETTINGS.replace(b"\r\n", b"\n"), "CR LF"),
            ("jnp.sys", lines(1, 0, 0, 1, 2, 0, 1), "8 行"),
            ("jnp.sys", lines(1, 0, 0, 1, 3, 0, 1, 0), "設問形式"),
            ("jnp.sys", lines(1, 0, "x", 1, 2, 0, 1, 0), "3 行目"),
            ("jnp.sys", lines(1, 0, 40000, 1, 2, 0, 1, 0), "3 行目"),
            ("jnp.sys", lines(1, 0, "01", 1, 2, 0, 1, 0), "3 行目"),
            ("jnp.sys", SETTINGS[:-2], "行末"),
            ("recabc.rec", HEADER.replace(b"arabc.rec", b"arxyz.rec"), "arabc.rec"),
            ("recabc.rec", HEADER.replace(b"jnenpyo.dat", b"jnp.sys"), "jnenpyo.dat"),
            ("recabc.rec", HEADER.replace(b"taro", b"ta ro"), "名前"),
            ("recabc.rec", HEADER.replace(b"22\r\n", b""), "7 行"),
            ("recxyz.rec", HEADER, "arxyz.rec"),
            ("arabc.rec", res(result[:-1]), "257 行"),
            ("brabc.rec", res(result + ["0 0"]), "257 行"),
            ("crabc.rec", res(["1 3"] + result[1:]), "1 行目"),
            ("arabc.rec", res(["1 2"] + result[1:]), "1 行目"),
            ("arabc.rec", res(["-1 0"] + result[1:]), "1 行目"),
            ("arabc.rec", res(["1  0"] + result[1:]), "1 行目"),
            ("arabc.rec", res(result[:5] + ["1"] + result[6:]), "6 行目"),
        ]
        for name, body, reason in cases:
            r = self.put(c, name, body)
            self.assertEqual(r.status, 400, (name, body[:40]))
            self.assertEqual(r.json["error"], "invalid_file")
            self.assertIn(reason, r.json["message"], name)
        self.assertEqual(self.files(c), {"jnenpyo.dat": self.files(c)["jnenpyo.dat"]})
        for name, body in (("jnp.sys", SETTINGS), ("recabc.rec", HEADER), ("RECabc.REC", HEADER),
                           ("arabc.rec", RESULT), ("cr_-9.rec", RESULT)):
            self.assertEqual(self.put(c, name, body).status, 201, name)

    def test_names_outside_the_programs_own_are_refused(self):
        c = self.join(72)
        for name in ("notes.txt", "recabcd.rec", "rec.rec", "ar%24%25.rec", "..%2Fjnp.sys", "dr1.rec", "jnp.sys.bak"):
            r = self.put(c, name, SETTINGS)
            self.assertEqual(r.status, 404, name)
            self.assertEqual(c.request("GET", "/api/v1/files/" + name).status, 404, name)
        r = self.put(c, "jnenpyo.dat", self.shipped)
        self.assertEqual(r.status, 403)
        got = c.request("GET", "/api/v1/files/jnenpyo.dat")
        self.assertEqual((got.status, got.data), (200, self.shipped))

    def test_bodies_over_their_limit_are_refused(self):
        c = self.join(73)
        self.assertEqual(self.put(c, "jnp.sys", b"0\r\n" * 30000).status, 413)
        self.assertEqual(self.put(c, "jnp.sys", b"0" * (64 * 1024 + 1)).status, 413)
        self.assertEqual(c.request("POST", "/api/v1/login", {"x": "y" * 20000}).status, 413)
        t = self.teachers["tanaka"]
        self.assertEqual(t.request("PUT", f"/api/v1/classes/{self.class_a}/chronology", b"x" * (600 * 1024)).status,
                         413)
        self.assertEqual(self.put(c, "jnp.sys", SETTINGS).status, 201)

    def test_a_class_chronology_is_checked_and_sets_the_item_count(self):
        t = self.teachers["tanaka"]
        code = t.request("POST", "/api/v1/classes", {"name": "年表の組"}).json["code"]
        path = f"/api/v1/classes/{code}/chronology"
        bad = t.request("PUT", path, self.shipped.replace(b"\r\n", b"\n"))
        self.assertEqual((bad.status, bad.json["error"]), (400, "invalid_chronology"))
        self.assertTrue(bad.json["faults"] and bad.json["message"])
        self.assertRegex(bad.json["faults"][0]["message"], "[\u3040-\u30ff\u4e00-\u9fff]")  # Japanese
        cut = self.shipped[: self.shipped.rfind(b"\r\n", 0, len(self.shipped) - 2) + 2]
        self.assertEqual(t.request("PUT", path, cut).status, 400)
        ok = t.request("PUT", path, self.shipped)
        self.assertEqual((ok.status, ok.json["chronology"]["kind"], ok.json["chronology"]["items"]),
                         (200, "uploaded", ITEMS))
        s = self.join(1, code=code)
        self.assertEqual(s.request("GET", "/api/v1/files/jnenpyo.dat").data, self.shipped)
        self.assertEqual(t.request("DELETE", path).json["chronology"]["kind"], "shipped")

    def test_reset_and_remove_a_student(self):
        s = self.join(81)
        self.put(s, "jnp.sys", SETTINGS)
        t = self.teachers["tanaka"]
        base = f"/api/v1/classes/{self.class_a}/students/81"
        once = t.request("POST", base + "/reset").json["password"]
        self.assertEqual(s.request("GET", "/api/v1/me").status, 401)
        again = Client(self.server)
        self.assertEqual(again.request("POST", "/api/v1/login", {"class_code": self.class_a, "number": 81,
                                                                 "password": "secret1"}).status, 401)
        r = again.request("POST", "/api/v1/login", {"class_code": self.class_a, "number": 81, "password": once})
        self.assertTrue(r.json["must_change_password"])
        self.assertEqual(again.request("POST", "/api/v1/password", {"old_password": once,
                                                                     "new_password": "mine-now"}).status, 204)
        self.assertFalse(again.request("GET", "/api/v1/me").json["must_change_password"])
        self.assertEqual(t.request("DELETE", base).status, 204)
        self.assertEqual(again.request("GET", "/api/v1/me").status, 401)
        self.assertEqual(t.request("DELETE", base).status, 404)
        self.join(81)  # the number is free again, with nothing of the old files
        self.assertEqual(self.files(self.join(82)).keys(), {"jnenpyo.dat"})

    # ---- the site and the headers

    def test_site_files_headers_and_log(self):
        c = Client(self.server)
        r = c.request("GET", "/")
        self.assertEqual((r.status, r.getheader("Content-Type")), (200, "text/html; charset=utf-8"))
        for h, v in (("X-Content-Type-Options", "nosniff"), ("Referrer-Policy", "same-origin")):
            self.assertEqual(r.getheader(h), v)
        csp = r.getheader("Content-Security-Policy")
        for part in ("default-src 'self'", "'wasm-unsafe-eval'", "frame-ancestors 'none'"):
            self.assertIn(part, csp)
        self.assertEqual(c.request("GET", "/koyomi.wasm").getheader("Content-Type"), "application/wasm")
        self.assertEqual(c.request("GET", "/", headers={"If-None-Match": r.getheader("ETag")}).status, 304)
        self.assertEqual(c.request("GET", "/", headers={"If-Modified-Since": r.getheader("Last-Modified")}).status, 304)
        self.assertEqual(c.request("GET", "/teacher").status, 301)
        self.assertEqual(c.request("GET", "/teacher/").data, b"teacher")
        for path in ("/.secret", "/%2e%2e/k.db", "/../k.db", "/nothing.html"):
            self.assertEqual(c.request("GET", path).status, 404, path)
        self.assertIn("X-Content-Type-Options", dict(c.request("GET", "/api/v1/me").getheaders()))
        self.assertEqual(c.request("GET", "/healthz").data, b"ok")
        self.assertEqual(c.request("GET", "/api/v1/nothing").status, 404)
        self.assertEqual(c.request("DELETE", "/api/v1/me").status, 405)
        s = self.join(91, password="do-not-log-me")
        s.request("GET", "/api/v1/files?token=abc")
        log = self.server.logged()
        self.assertIn("GET /api/v1/files 200", log)
        self.assertNotIn("do-not-log-me", log)
        self.assertNotIn(s.cookies["koyomi_student"], log)
        self.assertNotIn("token=abc", log)

    # ---- durability (last: these restart the server)

    def test_history_kept_one_row_an_item_reads_as_one_row_a_save(self):
        # A database from a server that kept each changed item as a row of its own.
        if KIND != "sqlite":
            self.skipTest("the rows are rewritten with Python's sqlite3")
        import sqlite3
        import struct
        c = self.join(140, code=self.class_b)
        v = self.put(c, "arhis.rec", RESULT).json["version"]
        self.set_clock(6 * 3600)  # a later set, within the teacher's session
        second = lines(*(["4 2", "1 0"] + ["0 0"] * (ITEMS - 2)))
        self.assertEqual(self.put(c, "arhis.rec", second, v).status, 200)
        teacher = self.teachers["sato"]
        path = f"/api/v1/classes/{self.class_b}/report"
        kept = teacher.request("GET", path).json
        student = [s for s in kept["students"] if s["number"] == 140][0]
        self.assertGreater(sum(student["sets_per_day"]), 0)
        self.server.stop()
        try:
            db = sqlite3.connect(self.db[len("sqlite:"):])
            with db:
                saves = db.execute("SELECT student_id, record_key, format, version_id, at, changes "
                                   "FROM result_saves ORDER BY id").fetchall()
                for student_id, key, fmt, version, at, changes in saves:
                    for pos, *counts in struct.iter_unpack("<5i", changes):
                        db.execute("INSERT INTO result_changes (student_id, record_key, format, version_id, at, "
                                   "pos, asked_before, streak_before, asked_after, streak_after) "
                                   "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                                   (student_id, key, fmt, version, at, pos, *counts))
                db.execute("DELETE FROM result_saves")
            db.close()
        finally:
            self.server.start()
        self.assertEqual(teacher.request("GET", path).json, kept)

    def test_z_answered_writes_survive_a_kill(self):
        clients = [self.join(100 + k) for k in range(4)]
        for c in clients:
            self.assertEqual(self.put(c, "arabc.rec", RESULT).status, 201)
        answered = {}
        stop = threading.Event()

        def writer(k, c):
            version = self.files(c)["arabc.rec"]
            n = 0
            while not stop.is_set():
                n += 1
                body = RESULT.replace(b"3 1", f"{n} 0".encode(), 1)
                try:
                    r = self.put(c, "arabc.rec", body, version)
                except (OSError, http.client.HTTPException):
                    return
                if r.status != 200:
                    return
                version = r.json["version"]
                answered[k] = body

        threads = [threading.Thread(target=writer, args=(k, c)) for k, c in enumerate(clients)]
        for t in threads:
            t.start()
        time.sleep(1.0)
        self.server.kill()  # at once, writes under way
        stop.set()
        for t in threads:
            t.join()
        self.server.start()
        for k, c in enumerate(clients):
            got = c.request("GET", "/api/v1/files/arabc.rec").data
            # The last answered write is there, or one that was under way when the server died.
            n_answered = int(answered[k].split(b" ")[0])
            n_got = int(got.split(b" ")[0])
            self.assertIn(n_got, (n_answered, n_answered + 1), k)
        # One write answered, the server killed the instant after the answer.
        c = clients[0]
        body = RESULT.replace(b"3 1", b"999 2", 1)
        r = self.put(c, "arabc.rec", body, self.files(c)["arabc.rec"])
        self.assertEqual(r.status, 200)
        self.server.kill()
        self.server.start()
        self.assertEqual(c.request("GET", "/api/v1/files/arabc.rec").data, body)

    def test_z_sigterm_ends_the_server_cleanly(self):
        c = self.join(120)
        self.assertEqual(self.put(c, "jnp.sys", SETTINGS).status, 201)
        self.assertEqual(self.server.stop(), 0)
        self.server.start()
        self.assertEqual(c.request("GET", "/api/v1/files/jnp.sys").data, SETTINGS)

    def test_z_sigterm_does_not_wait_for_a_client_that_stalls(self):
        # A request whose body never comes, then the stop: the server ends within its grace.
        stalled = socket.create_connection(("127.0.0.1", self.server.port))
        try:
            stalled.sendall(b"PUT /api/v1/files/jnp.sys HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Koyomi: 1\r\n"
                            b"Content-Length: 100\r\n\r\nabc")
            time.sleep(0.5)
            started = time.monotonic()
            self.assertEqual(self.server.stop(), 0)
            self.assertLess(time.monotonic() - started, 15)
        finally:
            stalled.close()
        self.server.start()

    def test_z_two_servers_share_one_database(self):
        if KIND != "postgresql":
            self.skipTest("SQLite is one process's")
        second = Server(self.db, self.clock, self.server.site)
        second.start()
        try:
            c = self.join(130)
            v = self.put(c, "jnp.sys", SETTINGS).json["version"]
            c.server = second  # the same browser, its next request on the other process
            self.assertEqual(c.request("GET", "/api/v1/files/jnp.sys").data, SETTINGS)
            self.assertEqual(self.put(c, "jnp.sys", SETTINGS).status, 412)
            self.assertEqual(self.put(c, "jnp.sys", lines(0, 0, 0, 0, 0, 0, 0, 0), v).status, 200)
        finally:
            second.stop()


if __name__ == "__main__":
    unittest.main(verbosity=1)
