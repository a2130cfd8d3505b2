#!/bin/sh
# Installs every system package the project needs (idempotent; Debian 12, apt-get).
# One line per subsystem, so each can be read (and changed) on its own.
set -e
PKGS="build-essential cmake pkg-config libgc-dev zlib1g-dev libssl-dev libstb-dev"
PKGS="$PKGS libgtk-3-dev xvfb xauth xdotool imagemagick x11-apps"   # Vezo windows and dialogs; GUI tests under Xvfb
PKGS="$PKGS libgtest-dev libgmock-dev python3 lua5.4 time"   # tests and benchmarks
PKGS="$PKGS libcurl4-openssl-dev curl openssl python3-pyftpdlib python3-aiosmtpd dovecot-pop3d dovecot-imapd"   # Internet schemes, their test servers and bench
PKGS="$PKGS tmux"   # console tests: the screen a terminal user sees
PKGS="$PKGS libffi-dev libsdl2-dev"   # native-library calls, sound playback
PKGS="$PKGS libjpeg62-turbo-dev"   # image decoding: JPEG (libjpeg-turbo)
PKGS="$PKGS clang libclang-rt-14-dev llvm"   # fuzz targets and sanitizer builds
missing=""
for p in $PKGS; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
[ -z "$missing" ] && exit 0
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO=sudo
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q $missing
