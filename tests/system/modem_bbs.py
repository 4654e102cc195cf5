"""A small telnet BBS on 127.0.0.1 for system tests of the virtual modem.

It takes one call, negotiates binary mode, suppress-go-ahead, echo, terminal
type and window size, draws an ANSI welcome screen and echoes what the caller
types. "D" sends a file with Zmodem (sz), "U" receives one (rz); lrzsz runs
with its data passed through the telnet layer (IAC doubled and undoubled)."""
import os
import select
import socket
import subprocess
import threading
import time

IAC, DONT, DO, WONT, WILL, SB, SE = 255, 254, 253, 252, 251, 250, 240
BINARY, ECHO, SGA, TTYPE, NAWS = 0, 1, 3, 24, 31
WELCOME = (b"\x1b[2J\x1b[3;1H\x1b[1;33mWelcome to the Test BBS\x1b[0m\r\n"
           b"\x1b[36mD\x1b[0m download, \x1b[36mU\x1b[0m upload\r\n")


class TelnetBbs:
    def __init__(self, folder, download_name=None, welcome=WELCOME):
        self.folder = folder  # files to send and files received
        self.download_name = download_name
        self.welcome = welcome  # the data sent once the options are offered
        self.listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        self.listener.bind(("127.0.0.1", 0))
        self.listener.listen(1)
        self.port = self.listener.getsockname()[1]
        self.received = b""       # the caller's data, decoded
        self.terminal_type = None
        self.window = None
        self.closed_by_caller = False
        self.transfers = 0
        self.lock = threading.Lock()
        self.stop = False
        self.thread = threading.Thread(target=self.run, daemon=True)
        self.thread.start()

    def close(self):
        self.stop = True
        self.thread.join(5)
        self.listener.close()

    # The telnet layer.
    def reset_parser(self):
        self.state = "data"
        self.sub = b""
        self.option_cmd = 0

    def decode(self, data):
        """Data bytes out of what the caller sent; answers options on the way."""
        out = bytearray()
        for b in data:
            if self.state == "data":
                if b == IAC:
                    self.state = "iac"
                else:
                    out.append(b)
            elif self.state == "iac":
                if b == IAC:
                    out.append(IAC)
                    self.state = "data"
                elif b in (WILL, WONT, DO, DONT):
                    self.option_cmd = b
                    self.state = "option"
                elif b == SB:
                    self.sub = b""
                    self.state = "sb"
                else:
                    self.state = "data"
            elif self.state == "option":
                self.option(self.option_cmd, b)
                self.state = "data"
            elif self.state == "sb":
                if b == IAC:
                    self.state = "sb-iac"
                else:
                    self.sub += bytes([b])
            elif self.state == "sb-iac":
                if b == SE:
                    self.subnegotiation(self.sub)
                    self.state = "data"
                else:
                    self.sub += bytes([b])
                    self.state = "sb"
        return bytes(out)

    def option(self, cmd, opt):
        # Answer each request once; our own offers were sent at the start.
        if cmd == WILL:
            if opt in (BINARY, SGA, TTYPE, NAWS):
                if opt not in self.him:
                    self.him.add(opt)
                    if opt not in self.asked_him:
                        self.send_raw(bytes([IAC, DO, opt]))
                if opt == TTYPE:
                    self.send_raw(bytes([IAC, SB, TTYPE, 1, IAC, SE]))
            else:
                self.send_raw(bytes([IAC, DONT, opt]))
        elif cmd == DO:
            if opt in (BINARY, SGA, ECHO):
                if opt not in self.us:
                    self.us.add(opt)
                    if opt not in self.offered:
                        self.send_raw(bytes([IAC, WILL, opt]))
            else:
                self.send_raw(bytes([IAC, WONT, opt]))

    def subnegotiation(self, data):
        with self.lock:
            if data[:2] == bytes([TTYPE, 0]):
                self.terminal_type = data[2:].decode("latin-1")
            elif data[:1] == bytes([NAWS]) and len(data) == 5:
                self.window = (data[1] * 256 + data[2], data[3] * 256 + data[4])

    def send_raw(self, data):
        self.connection.sendall(data)

    def send(self, data):
        self.send_raw(data.replace(b"\xff", b"\xff\xff"))

    # The call.
    def run(self):
        self.listener.settimeout(0.1)
        while not self.stop:
            try:
                self.connection, _ = self.listener.accept()
                break
            except socket.timeout:
                continue
        else:
            return
        self.reset_parser()
        self.us, self.him = set(), set()
        self.offered = {ECHO, SGA, BINARY}
        self.asked_him = {BINARY, TTYPE, NAWS}
        self.send_raw(bytes([IAC, WILL, ECHO, IAC, WILL, SGA, IAC, WILL, BINARY, IAC, DO, BINARY,
                             IAC, DO, TTYPE, IAC, DO, NAWS]))
        self.send(self.welcome)
        while not self.stop:
            ready, _, _ = select.select([self.connection], [], [], 0.1)
            if not ready:
                continue
            data = self.connection.recv(65536)
            if not data:
                with self.lock:
                    self.closed_by_caller = True
                break
            text = self.decode(data)
            with self.lock:
                self.received += text
            if text == b"D" and self.download_name:
                self.transfer(["sz", "-q", self.download_name])
            elif text == b"U":
                self.transfer(["rz", "-q"])
            elif text:
                self.send(text)
        self.connection.close()

    def transfer(self, argv):
        """Runs lrzsz with the call as its line, through the telnet layer."""
        process = subprocess.Popen(argv, cwd=self.folder, stdin=subprocess.PIPE,
                                   stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        out = process.stdout.fileno()
        end = time.time() + 30
        while time.time() < end and not self.stop:
            ready, _, _ = select.select([self.connection, out], [], [], 0.1)
            if out in ready:
                data = os.read(out, 65536)
                if not data:
                    break
                self.send(data)
            if self.connection in ready:
                data = self.connection.recv(65536)
                if not data:
                    with self.lock:
                        self.closed_by_caller = True
                    break
                try:
                    process.stdin.write(self.decode(data))
                    process.stdin.flush()
                except BrokenPipeError:
                    pass
        process.stdin.close()
        process.wait(10)
        process.stdout.close()
        with self.lock:
            self.transfers += 1
        self.send(b"\r\nTransfer done\r\n")

    def wait(self, test, timeout=10.0, what=""):
        end = time.time() + timeout
        while time.time() < end:
            with self.lock:
                if test(self):
                    return
            time.sleep(0.02)
        raise AssertionError("the BBS never saw %s; it received %r" % (what, self.received[-200:]))
