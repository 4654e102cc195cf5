"""OpenSSH's sshd on 127.0.0.1 for the system tests, started in a folder of
the test's own: its own host key, and an authorized_keys holding the key it
makes in a home folder that stands for the caller's (ORVANE_TEST_HOME)."""
import os
import random
import shutil
import socket
import subprocess
import time

SSHD = shutil.which("sshd") or "/usr/sbin/sshd"


def sshd_present():
    """sshd and ssh-keygen are there, and the privilege separation folder
    sshd wants, which its service makes (as root the tests make it)."""
    if not os.access(SSHD, os.X_OK) or shutil.which("ssh-keygen") is None:
        return False
    if os.geteuid() == 0:
        os.makedirs("/run/sshd", mode=0o755, exist_ok=True)
    return os.path.isdir("/run/sshd")


def _keygen(*args):
    subprocess.run(["ssh-keygen", "-q"] + list(args), check=True, stdout=subprocess.DEVNULL)


def _free_port():
    """A port sshd can bind a moment later: below the system's range for
    outgoing connections and port 0, where a listener or a connection of a
    test running beside this one could be given it meanwhile."""
    try:
        with open("/proc/sys/net/ipv4/ip_local_port_range") as f:
            lowest = int(f.read().split()[0])
    except (OSError, ValueError, IndexError):
        lowest = 32768
    for _ in range(100):
        port = random.randrange(10000, max(10001, lowest))
        with socket.socket() as s:
            try:
                s.bind(("127.0.0.1", port))
            except OSError:
                continue
            return port
    raise RuntimeError("no free port below %d" % lowest)


class Sshd:
    def __init__(self, folder, log_level="INFO"):
        """log_level DEBUG1 logs the channel requests that come (and puts a
        line of sshd's own before the shell's first)."""
        self.folder = folder
        self.home = os.path.join(folder, "home")
        os.makedirs(os.path.join(self.home, ".ssh"), mode=0o700)
        key = os.path.join(self.home, ".ssh", "id_ed25519")
        _keygen("-t", "ed25519", "-N", "", "-C", "test", "-f", key)
        shutil.copy(key + ".pub", os.path.join(folder, "authorized_keys"))
        host_key = os.path.join(folder, "host_key")
        _keygen("-t", "ed25519", "-N", "", "-f", host_key)
        out = subprocess.run(["ssh-keygen", "-l", "-E", "sha256", "-f", host_key + ".pub"],
                             check=True, capture_output=True, text=True).stdout
        self.fingerprint = out.split()[1]
        with open(host_key + ".pub") as f:
            self.host_key = " ".join(f.read().split()[:2])
        self.port = _free_port()
        config = os.path.join(folder, "sshd_config")
        with open(config, "w") as f:
            f.write("Port %d\nListenAddress 127.0.0.1\nHostKey %s\nAuthorizedKeysFile %s\n"
                    "StrictModes no\nPidFile none\nUsePAM no\nPasswordAuthentication no\n"
                    "KbdInteractiveAuthentication no\nPermitRootLogin prohibit-password\n"
                    "LogLevel %s\n"
                    % (self.port, host_key, os.path.join(folder, "authorized_keys"), log_level))
        self.log = open(os.path.join(folder, "sshd.log"), "wb")
        self.process = subprocess.Popen([SSHD, "-D", "-e", "-f", config],
                                        stdout=self.log, stderr=self.log)
        end = time.time() + 5
        while time.time() < end:
            try:
                socket.create_connection(("127.0.0.1", self.port), 0.5).close()
                return
            except OSError:
                time.sleep(0.02)
        self.close()
        raise RuntimeError("sshd did not start")

    def remember_host(self):
        """The caller's ~/.ssh/known_hosts holds this server's key, so that a
        call asks nothing about it."""
        with open(os.path.join(self.home, ".ssh", "known_hosts"), "w") as f:
            f.write("[127.0.0.1]:%d %s\n" % (self.port, self.host_key))

    def logged(self):
        self.log.flush()
        with open(os.path.join(self.folder, "sshd.log"), "rb") as f:
            return f.read().decode("utf-8", "replace")

    def close(self):
        if self.process.poll() is None:
            self.process.terminate()
            self.process.wait(5)
        self.log.close()
