#!/bin/sh
# Installs what building, running and testing Orvane needs on Debian.
set -eu
packages="build-essential cmake clang libclang-rt-dev libgtest-dev libgmock-dev libbenchmark-dev
  libncurses-dev libvterm-dev libtelnet-dev libssh-dev libssl-dev libsdl2-dev lrzsz tmux python3
  pkg-config man-db dpkg-dev file lintian inetutils-telnetd vim-tiny openssh-server openssl socat"
missing=""
for p in $packages; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing="$missing $p"
done
if [ -n "$missing" ]; then
  echo "Installing:$missing"
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO=sudo
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq $missing
fi
