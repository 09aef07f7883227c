#!/usr/bin/python3
# Run by window-and-conversion as an ordinary user, on a virtual X server
# with a session bus, in a network where the program's hosts are loopback:
# serves the converter's stand-in on port 80, starts the installed program
# under a window manager with the accessibility bus on (as a screen reader
# turns it on), reads the window's Chinese captions through AT-SPI, presses
# 卢布等世界货币互换 and then 人民币->卢布 as a screen reader presses a
# button, and checks that the service was asked, that the result is said,
# that the page processes run in the engine's sandbox, and that a close from
# the window manager ends the program with status 0.
#   window-and-conversion.py CONVERTER_PAGE
import http.server
import os
import queue
import subprocess
import sys
import threading
import time
import warnings

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, Gio, GLib  # noqa: E402

TITLE = "Valquora1.0"
WAIT = 60  # seconds: the bound of every wait for a sign below


def say(text):
    print(text, flush=True)


def fail(text):
    say("FAIL: " + text)
    sys.exit(1)


def wait_for(what, found):
    """Asks found() again until it gives something, for at most WAIT seconds."""
    deadline = time.monotonic() + WAIT
    while time.monotonic() < deadline:
        result = found()
        if result:
            return result
        time.sleep(0.1)
    fail("no sign of " + what + " within %d s" % WAIT)


# The stand-in: the converter's sample page for a conversion, a plain page
# for anything else (the maker's page at start); each request is noted.
page = open(sys.argv[1], "rb").read()
asked = queue.Queue()


class StandIn(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        asked.put((self.headers.get("Host", ""), self.path))
        converting = self.path.startswith("/ucc/convert.cgi?")
        body = page if converting else "<html><body>别处的页面</body></html>".encode()
        self.send_response(200)
        self.send_header("Content-Type", "text/html; charset=utf-8")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, *args):
        pass


server = http.server.ThreadingHTTPServer(("127.0.0.1", 80), StandIn)
threading.Thread(target=server.serve_forever, daemon=True).start()
say("stand-in serving on 127.0.0.1:80")

window_manager = subprocess.Popen(["openbox"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
wait_for("the window manager", lambda: subprocess.run(["wmctrl", "-m"], capture_output=True).returncode == 0)

# What a screen reader does as it starts: the accessibility bus's switch on.
session = Gio.bus_get_sync(Gio.BusType.SESSION, None)
session.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.freedesktop.DBus.Properties", "Set",
                  GLib.Variant("(ssv)", ("org.a11y.Status", "IsEnabled", GLib.Variant("b", True))),
                  None, Gio.DBusCallFlags.NONE, -1, None)
Atspi.init()

log = open(os.path.join(os.environ["HOME"], "quorvane.log"), "w+")
program = subprocess.Popen(["quorvane"], stdout=log, stderr=subprocess.STDOUT)


def tree(node):
    """Every accessible object under node, node first."""
    yield node
    for i in range(node.get_child_count()):
        child = node.get_child_at_index(i)
        if child is not None:
            yield from tree(child)


def main_window():
    desktop = Atspi.get_desktop(0)
    for i in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(i)
        for j in range(app.get_child_count() if app else 0):
            window = app.get_child_at_index(j)
            if window is not None and (window.get_name() or "").startswith(TITLE):
                return window
    return None


def shown(node):
    return node.get_state_set().contains(Atspi.StateType.SHOWING)


def find(window, role, name):
    for node in tree(window):
        if node.get_role() == role and node.get_name() == name and shown(node):
            return node
    return None


def press(window, name):
    button = find(window, Atspi.Role.PUSH_BUTTON, name)
    if button is None:
        fail("no button " + name)
    with warnings.catch_warnings():
        # Deprecated for a get_name that this version of the bindings lacks.
        warnings.simplefilter("ignore", DeprecationWarning)
        actions = [button.get_action_name(i) for i in range(button.get_n_actions())]
    if "Press" not in actions:
        fail("the button %s offers no Press, only %s" % (name, actions))
    button.do_action(actions.index("Press"))
    say("pressed " + name)


window = wait_for("the window in the accessibility tree", main_window)
say("the window: " + window.get_name())


def expect(role, names):
    for name in names:
        if find(window, role, name) is None:
            roles = [n.get_role().value_nick for n in tree(window) if n.get_name() == name]
            wait_for("%s %s (named so: %s)" % (role.value_nick, name, roles),
                     lambda: find(window, role, name))
        say("shown: %s %s" % (role.value_nick, name))


expect(Atspi.Role.PUSH_BUTTON, ["查询当日外汇排价", "卢布等世界货币互换", "计算器"])
press(window, "卢布等世界货币互换")
expect(Atspi.Role.PUSH_BUTTON,
       ["选好币种点这里开始转换", "人民币->卢布", "人民币->美元", "卢布->人民币", "美元->人民币"])
expect(Atspi.Role.LABEL, ["请在下面文本框输入金额：", "快速定位源货币", "快速定位目标货币"])
expect(Atspi.Role.PANEL, ["快速转换通道"])
expect(Atspi.Role.LIST, ["源货币", "目标货币"])
expect(Atspi.Role.TEXT, ["金额", "快速定位源货币", "快速定位目标货币"])

press(window, "人民币->卢布")
while True:
    try:
        host, path = asked.get(timeout=WAIT)
    except queue.Empty:
        fail("the converter's stand-in was not asked within %d s" % WAIT)
    say("the stand-in was asked: http://%s%s" % (host, path))
    if path.startswith("/ucc/"):
        break
if host != "www.xe.com" or path != "/ucc/convert.cgi?template=zh&Amount=100&From=CNY&To=RUB":
    fail("not the conversion of 100 yuan into roubles")


def result_said():
    for node in tree(window):
        name = node.get_name() or ""
        if node.get_role() == Atspi.Role.NOTIFICATION and name.startswith("换算结果："):
            return name
    return None


said = wait_for("the result told to a screen reader", result_said)
say("said: " + said)
if "445.137 RUB" not in said or "Mirelko专用货币换算器" not in said:
    fail("the result is not the stand-in's, rewritten")


def page_processes():
    found = []
    for pid in os.listdir("/proc"):
        try:
            # A page process may write its title over its arguments, which
            # then stand in one string.
            with open("/proc/%s/cmdline" % pid, "rb") as f:
                command = f.read().replace(b"\0", b" ").split()
            with open("/proc/%s/status" % pid) as f:
                status = dict(line.split(":", 1) for line in f if ":" in line)
        except (OSError, ValueError):
            continue
        found.append((pid, command, {k: v.split() for k, v in status.items()}))
    # The program's own, of all on the machine.
    parents = {pid: status.get("PPid", [""])[0] for pid, command, status in found}
    ours = {str(program.pid)}
    while True:
        more = {pid for pid, parent in parents.items() if parent in ours} - ours
        if not more:
            break
        ours |= more
    return [p for p in found
            if p[0] in ours and p[1] and p[1][0].endswith(b"QtWebEngineProcess")]


# The engine's sandbox: no process of it has --no-sandbox, and the page
# (renderer) processes run in a PID namespace of their own under a seccomp
# filter.
processes = page_processes()
renderers = [p for p in processes if b"--type=renderer" in p[1]]
if not renderers:
    fail("no page process of the web engine")
for pid, command, status in processes:
    if b"--no-sandbox" in command:
        fail("process %s runs without the sandbox: %s" % (pid, command))
for pid, command, status in renderers:
    if len(status.get("NSpid", [])) < 2 or status.get("Seccomp") != ["2"]:
        fail("page process %s is not sandboxed: NSpid %s, Seccomp %s"
             % (pid, status.get("NSpid"), status.get("Seccomp")))
say("the sandbox is on: %d page processes, each in its own PID namespace under seccomp"
    % len(renderers))

subprocess.run(["wmctrl", "-c", TITLE], check=True)
try:
    code = program.wait(timeout=WAIT)
except subprocess.TimeoutExpired:
    fail("the program did not end within %d s of the close" % WAIT)
window_manager.terminate()
log.seek(0)
printed = log.read()
if printed:
    say("the program printed:\n" + printed)
if code != 0:
    fail("the program ended with status %d" % code)
say("the window manager's close ended the program with status 0")
